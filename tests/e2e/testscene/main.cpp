// The engine's own test scene: two states, a button made in code, a text field, a sound, the
// Back key on ARM. The end-to-end tests drive it through scripts.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/audio/SoundManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/TextField.hpp"
#include "engine/runtime/Keys.hpp"
#include "engine/runtime/Main.hpp"
#include "engine/storage/Record.hpp"
#include "engine/text/TextLayout.hpp"

namespace {

using namespace engine;

// A rounded terracotta button face with a dark brown rim, at the asset scale.
TexturePtr makeButtonTexture(int scale) {
    // At scale 2 this gives a 240 x 96 pixel face with a corner radius of 24 and a rim of 4. The
    // scale goes to Texture::fromSheet along with the pixels.
    const int w = 120 * scale, h = 48 * scale, r = 12 * scale, rim = 2 * scale;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Without a surface the button still gets a texture of the same name, with its size given
    // unscaled, so the scene can go on.
    if (!s) return Texture::empty(120, 48, "goButtonUp");
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    const std::uint32_t face = SDL_MapRGBA(s->format, 0xD0, 0x6A, 0x3E, 0xFF);
    const std::uint32_t edge = SDL_MapRGBA(s->format, 0x4A, 0x2C, 0x17, 0xFF);
    const std::uint32_t clear = SDL_MapRGBA(s->format, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle shrunk by r.
            double dx = std::max({double(r - x), double(x - (w - 1 - r)), 0.0});
            double dy = std::max({double(r - y), double(y - (h - 1 - r)), 0.0});
            // At scale 1, pixel (0, 0) has dx = dy = 12 and d of about 17, beyond the radius 12,
            // so it is clear. Pixel (0, 24) has d = 12 and falls in the rim, and pixel (2, 24) has
            // d = 10 and is face.
            double d = std::sqrt(dx * dx + dy * dy);
            std::uint32_t c = d > r ? clear : d > r - rim ? edge : face;
            if (d <= r && (x < rim || y < rim || x >= w - rim || y >= h - rim)) c = edge;
            // The pitch is in bytes and may include row padding, so the row step in pixels is
            // pitch / 4 and not w.
            px[y * (s->pitch / 4) + x] = c;
        }
    }
    return Texture::fromSheet(std::make_shared<TextureSheet>(s), scale, "goButtonUp");
}

// 60 ms of a soft 880 Hz blip as a WAV in memory.
std::vector<std::uint8_t> blipWav() {
    // 22050 * 60 / 1000 is exactly 1323 samples, so the finished WAV is 44 + 2646 = 2690 bytes.
    const int rate = 22050, n = rate * 60 / 1000;
    std::vector<std::uint8_t> b;
    b.reserve(44 + n * 2);
    // RIFF numbers are little-endian, so the lowest byte goes first whatever the byte order of the
    // machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out the tag and the size field itself: 36 more header bytes plus 2646
    // of samples make 2682.
    u32(36 + n * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, for one channel of 2-byte samples. It has to agree with the rate above and
    // with the block size and bit depth below.
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(n * 2);
    for (int i = 0; i < n; ++i) {
        // The envelope falls in a straight line from 1 to nearly 0, so the tone fades out instead
        // of being cut off with a click.
        double env = 1.0 - double(i) / n;
        // Going through int16_t first keeps the two's complement bits of negative samples;
        // converting a negative double straight to an unsigned type is undefined.
        u16(std::uint16_t(std::int16_t(6000 * env * std::sin(2 * M_PI * 880 * i / rate))));
    }
    return b;
}

class SecondState : public State {
public:
    void initialize() override {
        State::initialize();
        Application::instance()->setStageSize(320, 480);
        addChild(std::make_shared<Quad>(320, 480, 0x8DA34A));  // olive
        auto label = std::make_shared<TextField>(320, 40, "Second", "Arial", 24, 0xFFFFFF, true);
        label->setName("secondLabel");
        label->setY(220);
        addChild(label);
        log("second state ready");
        // A save point: the visit is counted in the record.
        auto record = Record::open("testscene_data");
        // A record with no stored count yields 0, so the first visit writes 1 and later visits add
        // one to what was saved.
        record->set("visits", record->number("visits").value_or(0) + 1);
        record->flush();
    }
};

class FirstState : public State {
public:
    void initialize() override {
        State::initialize();
        Application& app = *Application::instance();
        app.setStageSize(320, 480);
        addChild(std::make_shared<Quad>(320, 480, 0x7EC8E3));  // sky blue
        auto title = std::make_shared<TextField>(300, 40, "Engine test scene", "Arial", 20,
                                                 0x4A2C17, true);
        title->setName("title");
        title->setPosition(10, 60);
        addChild(title);
        auto go = std::make_shared<Button>(makeButtonTexture(app.scaleFactor()), "Go");
        go->setName("goButton");
        go->setFontColor(0xFFFFFF);
        go->setFontSize(18);
        // The face is 120 units wide, so x = 100 centres it on the 320 wide stage: 100 + 60 = 160.
        go->setPosition(100, 300);
        addChild(go);
        // The listener captures nothing and asks for the application again when it runs, so it
        // does not depend on locals of initialize, which has long returned by then.
        go->addEventListener(events::kTriggered, [](Event&) {
            Application& a = *Application::instance();
            if (a.soundManager()) a.soundManager()->play("GoSfx");
            a.setState(std::make_shared<SecondState>());
        });
    }
};

class TestSceneRoot : public AppRoot {
public:
    void initialize() override {
        Application& app = *Application::instance();
        // Back quits, as a game does it: only where the architecture is ARM.
        if (app.platform().processorArchitecture() == "ARM") {
            app.addEventListener(events::kKeyDown, [](Event& e) {
                if (e.keyCode == keys::kBack) Application::instance()->exitNow();
            });
            app.addEventListener(events::kActivate,
                                 [](Event&) { Application::instance()->platform().keepAwake(); });
        }
    }
    void displayReady(Application& app) override {
        // The sound is registered before the first state is set, so its button finds GoSfx from
        // the first press. Without a sound manager the scene runs silently.
        if (auto* sm = app.soundManager())
            sm->registerSound("GoSfx", SoundAsset::fromMemory(blipWav(), "GoSfx.wav"), 0.8, "SFX");
        app.setState(std::make_shared<FirstState>());
    }
};

}  // namespace

int main(int argc, char** argv) {
    AppInfo info;
    info.name = "engine_testscene";
    info.needsAssets = false;
    return runMain(argc, argv, info, [](Application& app) -> std::shared_ptr<AppRoot> {
        std::error_code ec;
        const auto fonts = std::filesystem::path(app.assetsDir()) / "fonts";
        // The error_code overload reports a missing or unreadable folder as false instead of
        // throwing, so such cases end up with the system fonts too.
        if (app.assetsDir().empty() || !std::filesystem::is_directory(fonts, ec))
            text::registerSystemFonts();
        return std::make_shared<TestSceneRoot>();
    });
}
