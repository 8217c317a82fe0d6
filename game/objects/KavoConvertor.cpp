/*
 * Turns a packaged zip of animations into named clips. A caller may start the slow part early with
 * prefetchBundle; convertBundle then either takes that work over or reads the file itself and
 * passes the bytes to convertBundleBytes. The converter reports back by events: completion
 * registers the bundle in the global clip registry and sets ratio to 1, while failure is only
 * logged. getMC draws on that registry, so it can give a bundle's clips only after registration.
 */
#include "game/objects/KavoConvertor.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/ReadFile.hpp"
#include "engine/runtime/Application.hpp"
#include "engine/timeline/BundleConverter.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "game/ZelvoAndroidApp.hpp"

namespace objects {
namespace {

std::string describe(const engine::Clip* clip) {
    return clip ? "[Clip " + clip->assetId() + "]" : std::string("null");
}

}  // namespace

KavoConvertor::KavoConvertor() : contentScaleFactor(ZelvoAndroidApp::scaleFactorGlobal) {}

KavoConvertor::~KavoConvertor() = default;

namespace {
// Without an application, or with an empty asset folder, the entry's file name is used as it
// stands; otherwise folder "data" and file "a.zip" give "data/a.zip".
std::string bundlePath(const engine::AssetEntry& entry) {
    std::string folder;
    if (auto* app = engine::Application::instance()) folder = app->assetsDir();
    return folder.empty() ? std::string(entry.file) : folder + "/" + std::string(entry.file);
}
}  // namespace

void KavoConvertor::prefetchBundle(const engine::AssetEntry& Clip) {
    const std::string path = bundlePath(Clip);
    std::vector<std::uint8_t> bytes;
    if (engine::readFile(path, bytes) != engine::ReadStatus::Ok || bytes.empty()) return;
    prefetch_ = engine::BundleConverter::prefetch(std::move(bytes), path);
    // The path is the key by which convertBundle recognises this work. A later successful prefetch
    // replaces both members, a failed one leaves them alone.
    prefetchPath_ = path;
}

void KavoConvertor::convertBundle(const engine::AssetEntry& Clip, const std::string& bundleName) {
    const std::string path = bundlePath(Clip);
    if (prefetch_ && prefetchPath_ == path) {
        engine::log("converting...");
        _bundleName = bundleName;
        converter_ = std::make_unique<engine::BundleConverter>();
        converter_->start(std::move(prefetch_));
        // Clears the member whatever start did with it, so one prefetch serves one conversion and
        // a repeated call reads the file again.
        prefetch_.reset();
        converter_->addEventListener(engine::events::kComplete, [this](engine::Event&) { onConverted(); });
        converter_->addEventListener(engine::events::kError, [this](engine::Event& e) { onError(e); });
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (engine::readFile(path, bytes, &error) == engine::ReadStatus::Ok && bytes.empty())
        error = path + " is empty";
    // A failed read brings its error text from readFile, an empty file gets the text above; both
    // go straight to onError, with no new converter made.
    if (bytes.empty()) {
        engine::log("converting...");
        _bundleName = bundleName;
        engine::Event e(engine::events::kError);
        e.text = error;
        onError(e);
        return;
    }
    convertBundleBytes(std::move(bytes), bundleName);
}

void KavoConvertor::convertBundleBytes(std::vector<std::uint8_t> zipBytes, const std::string& bundleName) {
    engine::log("converting...");
    _bundleName = bundleName;
    // A converter replaced here is never inside its own handler: handlers only run on the clock.
    converter_ = std::make_unique<engine::BundleConverter>();
    converter_->start(std::move(zipBytes));
    converter_->addEventListener(engine::events::kComplete, [this](engine::Event&) { onConverted(); });
    converter_->addEventListener(engine::events::kError, [this](engine::Event& e) { onError(e); });
}

// Registration comes before ratio turns 1, so whoever waits for the 1 can ask for clips at once.
// The converter is kept here, because this runs inside its own handler.
void KavoConvertor::onConverted() {
    engine::BundlePtr bundle = converter_ ? converter_->bundle() : nullptr;
    // The player lays a 2x bundle's clips out in its pixels (twice the logical size); getMC
    // halves them again.
    if (!bundle || !engine::ClipRegistry::global().registerBundle(_bundleName, bundle)) {
        engine::Event e(engine::events::kError);
        e.text = "the bundle " + _bundleName + " could not be registered";
        onError(e);
        return;
    }
    ratio = 1;
    engine::log("converted");
}

void KavoConvertor::onError(engine::Event& event) {
    engine::log("Erorr is: " + event.text);
    engine::log("retry");
}

std::shared_ptr<engine::Clip> KavoConvertor::getMC(const std::string& Name) const {
    std::shared_ptr<engine::Clip> mc = engine::ClipRegistry::global().createClip(Name);
    engine::log("mc " + describe(mc.get()));
    // Multiplying respects a scale the clip already has: 1 becomes 0.5, and a mirrored -1 becomes
    // -0.5.
    if (mc && contentScaleFactor == 2) {
        mc->setScaleX(mc->scaleX() * 0.5);
        mc->setScaleY(mc->scaleY() * 0.5);
    }
    return mc;
}

void KavoConvertor::_dispose(const std::string& BundleName) {
    engine::log("Dispose...");
    engine::ClipRegistry::global().removeBundle(BundleName);
}

}  // namespace objects
