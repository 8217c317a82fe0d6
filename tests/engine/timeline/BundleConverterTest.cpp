/*
 * Exercises the conversion of an in-memory zip into a Bundle, and the registry that makes clips
 * from registered bundles. Most conversion tests zip the fixture's good files, sometimes with one
 * file altered, and hand the bytes to a converter that works step by step as a FrameClock is
 * advanced. The same bytes also go through a prefetch or the synchronous convertNow, and the
 * routes must agree on the bundle or on the error text. The registry tests take finished bundles
 * from convertNow and check ownership of names, content scale and the lifetime of decoded sheets.
 * The clock has to outlive the converters and clips that sit on it, so it is declared before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <SDL.h>

#include "BundleFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/timeline/BundleConverter.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "tests/support/LogCapture.hpp"

using namespace engine;

namespace {

// Counts rather than flags, so that a second report of the same event would show. A frameOfEvent
// of -1 means that nothing was reported.
struct Outcome {
    int completes = 0, errors = 0;
    std::string text;
    int frameOfEvent = -1;
};

// Runs a conversion on its own clock until it reports (or 100 frames pass); from a prefetch of
// the bytes when asked.
Outcome convert(BundleConverter& conv, FrameClock& clock, const fixture::Bytes& bytes,
                bool prefetched = false) {
    // Both listeners refer to locals of this call and stay registered on the converter after it
    // returns. Pass a fresh converter each time, and don't let it report again afterwards.
    Outcome o;
    int frame = 0;
    conv.addEventListener(events::kComplete, [&](Event&) { ++o.completes; o.frameOfEvent = frame; });
    conv.addEventListener(events::kError, [&](Event& e) { ++o.errors; o.text = e.text; o.frameOfEvent = frame; });
    if (prefetched)
        conv.start(BundleConverter::prefetch(bytes));
    else
        conv.start(bytes);
    EXPECT_EQ(o.completes + o.errors, 0) << "nothing may be reported inside start()";
    // The frame number is set before each advance, and the listeners read it by reference, so an
    // event during the first advance is recorded as frame 1. The loop's last increment comes after
    // that and does not change the record.
    for (frame = 1; frame <= 100 && o.completes + o.errors == 0; ++frame) clock.advance();
    // A few more frames: the report comes once only.
    for (int i = 0; i < 5; ++i) clock.advance();
    return o;
}

TEST(BundleConverter, CompletesOnALaterFrameWithTexturesAndClips) {
    FrameClock clock;
    BundleConverter conv(clock);
    std::vector<double> progress;
    // Samples the progress from inside the event. The later comparison with a single 1.0 thus
    // checks both that progress is already full when listeners run and that the event came once.
    conv.addEventListener(events::kComplete, [&](Event&) { progress.push_back(conv.progress()); });
    EXPECT_EQ(conv.progress(), 0);
    auto bytes = fixture::zipBytes(fixture::goodFiles());
    conv.start(bytes);
    EXPECT_FALSE(conv.completed());
    EXPECT_EQ(conv.progress(), 0);
    int frames = 0;
    double last = 0;
    // The limit of 100 frames turns a conversion that never ends into a failed assertion instead
    // of a hanging test.
    while (!conv.completed() && frames < 100) {
        clock.advance();
        ++frames;
        // Progress may stand still between frames but must not go back.
        EXPECT_GE(conv.progress(), last);
        last = conv.progress();
    }
    ASSERT_TRUE(conv.completed()) << conv.errorText();
    EXPECT_GE(frames, 2);  // read, parse, finish: never in one go
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_FALSE(conv.running());
    EXPECT_EQ(clock.callCount(), 0u) << "the converter leaves nothing on the clock";

    const Bundle& b = *conv.bundle();
    EXPECT_EQ(b.scale, 2);
    // bundle.json lists spinner, long, holder; the names are expected in alphabetical order
    // instead.
    EXPECT_EQ(b.clipNames(), (std::vector<std::string>{"holder", "long", "spinner"}));
    ASSERT_TRUE(b.texture("blue"));
    // Logical size = sheet pixels / the bundle's scale.
    EXPECT_EQ(b.texture("blue")->width(), 2);
    EXPECT_EQ(b.texture("blue")->height(), 2);
    // The region stays in sheet pixels while width() is logical: "blue" starts at pixel 4 of the 8
    // pixel wide sheet, and its 4 pixels at scale 2 measure 2.
    EXPECT_EQ(b.texture("blue")->region.x, 4);
    EXPECT_EQ(b.texture("blue")->sheet->pixelWidth(), 8);
    const ClipData& holder = *b.clip("holder");
    EXPECT_EQ(holder.fps, 30);
    EXPECT_EQ(holder.frames, 30);
    EXPECT_EQ(holder.labels.at("walk"), 10);
    // The action is written as "gotoAndPlay:walk"; conversion has already turned the label into
    // its frame, 10.
    EXPECT_EQ(holder.actionAt(19)->targetFrame, 10);
    // Layer 1 is "nest", whose first element names the spinner. The reference must be the very
    // ClipData object the bundle holds, not an equal copy.
    EXPECT_EQ(holder.layers[1].keyframes[0].elements[0].clipRef, b.clip("spinner"));
}

TEST(BundleConverter, TheSameBundleTakesTheSameNumberOfFrames) {
    auto bytes = fixture::zipBytes(fixture::goodFiles());
    // One clock per converter, so the two frame counts can't influence each other.
    FrameClock c1, c2;
    BundleConverter a(c1), b(c2);
    Outcome oa = convert(a, c1, bytes), ob = convert(b, c2, bytes);
    EXPECT_EQ(oa.completes, 1);
    EXPECT_EQ(oa.frameOfEvent, ob.frameOfEvent);
}

// One way to spoil the good bundle. The change edits the file map before zipping. The cases "not a
// zip", "empty" and "truncated zip" change nothing there: the test body spoils their bytes,
// choosing by the text in what, so renaming one of them also means changing the comparison there.
struct BadCase {
    const char* what;
    std::function<void(fixture::Files&)> change;
    const char* expected;  // part of the error text
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
    // messages rather than the raw bytes of the struct.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }
};

class BrokenBundle : public ::testing::TestWithParam<BadCase> {};

// A damaged clip description kept from fuzzing, put in place of clips/long.json.
std::function<void(fixture::Files&)> damagedClip(const char* file) {
    return [file](fixture::Files& f) {
        std::ifstream in(std::string(ZELVO_SOURCE_DIR) + "/tests/engine/timeline/bad/" + file);
        std::stringstream ss;
        ss << in.rdbuf();
        // A file that can't be opened reads as an empty string. Without this check the case would
        // go on with an empty clip description, a different kind of damage from the one it is
        // meant to try.
        ASSERT_FALSE(ss.str().empty()) << file;
        f["clips/long.json"] = ss.str();
    };
}

TEST_P(BrokenBundle, ReportsErrorWithTextOnALaterFrame) {
    const BadCase& c = GetParam();
    fixture::Files files = fixture::goodFiles();
    c.change(files);
    fixture::Bytes bytes = fixture::zipBytes(files);
    if (std::string(c.what) == "not a zip") bytes = {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'};
    if (std::string(c.what) == "empty") bytes.clear();
    // A zip keeps its directory of entries at the end, so cutting the second half takes the
    // directory away while the start still looks like an archive.
    if (std::string(c.what) == "truncated zip") bytes.resize(bytes.size() / 2);

    FrameClock clock;
    BundleConverter conv(clock);
    Outcome o = convert(conv, clock, bytes);
    EXPECT_EQ(o.completes, 0);
    // Fatal, because the checks below compare against the text of this one error.
    ASSERT_EQ(o.errors, 1);
    // Frame 0 would mean inside start(); 1 is the first advance of the clock.
    EXPECT_GE(o.frameOfEvent, 1);
    EXPECT_NE(o.text.find(c.expected), std::string::npos) << "error text: " << o.text;
    EXPECT_TRUE(conv.failed());
    EXPECT_EQ(conv.errorText(), o.text);
    EXPECT_FALSE(conv.bundle());
    EXPECT_EQ(clock.callCount(), 0u);

    // From a prefetch: the same one error, on the first frame.
    FrameClock pclock;
    // A second converter and clock, since the listeners added by the first convert() call still
    // refer to that call's locals.
    BundleConverter pconv(pclock);
    Outcome p = convert(pconv, pclock, bytes, true);
    EXPECT_EQ(p.completes, 0);
    EXPECT_EQ(p.errors, 1);
    EXPECT_EQ(p.frameOfEvent, 1);
    EXPECT_EQ(p.text, o.text);
    EXPECT_EQ(pclock.callCount(), 0u);

    std::string syncError;
    // In the "empty" case the size is 0 and data() may be null, so convertNow has to cope with
    // that pair as well.
    EXPECT_FALSE(BundleConverter::convertNow(bytes.data(), bytes.size(), &syncError));
    // Clock-driven, prefetched and synchronous conversion must word the same damage identically.
    EXPECT_EQ(syncError, o.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBundle,
    ::testing::Values(
        BadCase{"not a zip", [](fixture::Files&) {}, "not a zip archive"},
        BadCase{"empty", [](fixture::Files&) {}, "not a zip archive"},
        BadCase{"truncated zip", [](fixture::Files&) {}, "zip"},
        BadCase{"no atlas picture", [](fixture::Files& f) { f.erase("atlas.png"); }, "missing atlas.png"},
        BadCase{"no atlas description", [](fixture::Files& f) { f.erase("atlas.xml"); }, "missing atlas.xml"},
        BadCase{"no bundle.json", [](fixture::Files& f) { f.erase("bundle.json"); }, "missing bundle.json"},
        BadCase{"bad scale", [](fixture::Files& f) { f["bundle.json"] = R"({"scale": 0})"; }, "\"scale\""},
        BadCase{"listed clip missing", [](fixture::Files& f) { f.erase("clips/long.json"); },
                "clips/long.json is missing"},
        BadCase{"picture not a png", [](fixture::Files& f) { f["atlas.png"] = "garbage"; }, "atlas.png: cannot decode"},
        BadCase{"atlas xml malformed", [](fixture::Files& f) { f["atlas.xml"] = "<TextureAtlas><SubTexture"; },
                "atlas.xml: malformed XML"},
        BadCase{"region outside sheet",
                [](fixture::Files& f) {
                    // The region begins at x 6 and is 4 wide, so it would end at 10, beyond the 8
                    // pixels of the sheet.
                    f["atlas.xml"] = R"(<TextureAtlas><SubTexture name="red" x="6" y="0" width="4" height="4"/></TextureAtlas>)";
                },
                "outside atlas.png"},
        BadCase{"malformed clip json", [](fixture::Files& f) { f["clips/long.json"] = "{ \"fps\": 24, "; },
                "clips/long.json: clip long: malformed JSON"},
        BadCase{"frames missing", [](fixture::Files& f) { f["clips/long.json"] = R"({"fps": 24})"; },
                "\"frames\" is missing"},
        BadCase{"unknown texture",
                [](fixture::Files& f) {
                    // The atlas of the good files has only "red" and "blue", so "green" can't be
                    // resolved.
                    f["clips/long.json"] = R"({"frames": 2, "layers": [{"keyframes": [{"frame": 1,
                        "elements": [{"id": "x", "texture": "green"}]}]}]})";
                },
                "clip long: unknown texture \"green\""},
        BadCase{"unknown label in an action",
                [](fixture::Files& f) { f["clips/long.json"] = R"({"frames": 9, "actions": {"5": "gotoAndPlay:nowhere"}})"; },
                "unknown label \"nowhere\""},
        BadCase{"unknown action", [](fixture::Files& f) { f["clips/long.json"] = R"({"frames": 9, "actions": {"5": "jump"}})"; },
                "unknown action \"jump\""},
        BadCase{"unknown nested clip",
                [](fixture::Files& f) {
                    f["clips/long.json"] = R"({"frames": 2, "layers": [{"keyframes": [{"frame": 1,
                        "elements": [{"id": "x", "clip": "ghost"}]}]}]})";
                },
                "clip long: unknown clip \"ghost\""},
        BadCase{"clip nesting itself",
                [](fixture::Files& f) {
                    // The loop goes through two clips: holder shows spinner, and spinner now shows
                    // holder. The offending element stands on frame 2, so looking at first frames
                    // alone would not find it.
                    f["clips/spinner.json"] = R"({"frames": 2, "layers": [{"keyframes": [{"frame": 2,
                        "elements": [{"id": "x", "clip": "holder"}]}]}]})";
                },
                "nests itself"},
        BadCase{"label outside the clip", [](fixture::Files& f) { f["clips/long.json"] = R"({"frames": 9, "labels": {"a": 10}})"; },
                "label \"a\" is on frame 10"},
        BadCase{"element with texture and clip",
                [](fixture::Files& f) {
                    // Both names exist in the bundle, so the only thing wrong is that one element
                    // gives both.
                    f["clips/long.json"] = R"({"frames": 2, "layers": [{"keyframes": [{"frame": 1,
                        "elements": [{"id": "x", "clip": "spinner", "texture": "red"}]}]}]})";
                },
                "exactly one of"},
        // Transforms no clip needs: they overflowed the drawing or made it cut millions of cells.
        BadCase{"huge scale", damagedClip("huge-scale.json"),
                "clips/long.json: clip long: layer \"pic\" keyframe 1 element \"x\": \"scaleX\" 2.5e+28 is "
                "beyond 1000 either way"},
        BadCase{"wide turned picture", damagedClip("wide-turned.json"),
                "element \"x\": \"scaleX\" 100000 is beyond 1000 either way"},
        BadCase{"overflowing x", damagedClip("overflowing-x.json"), "number overflow parsing '1e400'"},
        BadCase{"far pivot", damagedClip("far-pivot.json"),
                "element \"x\": \"pivotY\" -3e+09 is beyond 1e+06 either way"},
        BadCase{"spun", damagedClip("spun.json"), "element \"x\": \"rotation\" 1e+17 is beyond 10000 either way"}),
    [](const auto& info) {
        std::string n = info.param.what;
        // GoogleTest doesn't accept spaces or punctuation in a case name, so "no bundle.json"
        // becomes "no_bundle_json". Two cases must not become equal this way. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Names in a bundle may hold control characters; its error stays one line all the same (a zip
// entry named with a newline, found by fuzzing, and a clip listed with one).
TEST(BundleConverter, AnErrorIsOneLineWhateverTheNamesHold) {
    std::ifstream in(std::string(ZELVO_SOURCE_DIR) + "/tests/engine/timeline/bad-bundles/entry-name-with-newline.zip",
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    fixture::Files files = fixture::goodFiles();
    // In a raw string the \n and \r stay as two characters each, so they are JSON escapes that
    // become control characters only when the JSON is parsed. The expected text shows each as a
    // question mark: "lo?ng?".
    files["bundle.json"] = R"({ "scale": 2, "clips": ["spinner", "lo\nng\r", "holder"] })";
    // Kept in a variable because str() returns a new string on each call, and begin() and end()
    // below must belong to the same one.
    const std::string listed = ss.str();
    const fixture::Bytes listedWithNewline = fixture::zipBytes(files);
    const struct {
        fixture::Bytes bytes;
        const char* says;
    } cases[] = {
        {fixture::Bytes(listed.begin(), listed.end()), "s/holder.json"},
        {listedWithNewline, "clips/lo?ng?.json is missing"},
    };
    for (const auto& c : cases) {
        // Catches a zip that could not be read from disk, which would otherwise be converted as
        // empty input.
        ASSERT_FALSE(c.bytes.empty());
        std::string error;
        EXPECT_FALSE(BundleConverter::convertNow(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find_first_of("\n\r"), std::string::npos) << error;
        FrameClock clock;
        BundleConverter conv(clock);
        Outcome o = convert(conv, clock, c.bytes);
        // The text must be cleaned the same way on both routes, not just in the synchronous one.
        EXPECT_EQ(o.text, error);
    }
}

// Read, decoded and parsed on workers beforehand: the same bundle, reported on the first frame
// (the game prefetches while its other files load, and starts the conversion after them).
TEST(BundleConverter, APrefetchedConversionGivesTheSameBundleOnItsFirstFrame) {
    auto bytes = fixture::zipBytes(fixture::goodFiles());
    FrameClock c1, c2;
    BundleConverter plain(c1), pre(c2);
    Outcome op = convert(plain, c1, bytes), oq = convert(pre, c2, bytes, true);
    ASSERT_EQ(oq.completes, 1) << oq.text;
    EXPECT_EQ(oq.errors, 0);
    EXPECT_EQ(oq.frameOfEvent, 1);
    // Shows that the prefetch makes a difference: without it the same bytes need more than one
    // frame.
    EXPECT_GT(op.frameOfEvent, 1);
    EXPECT_EQ(pre.progress(), 1);
    EXPECT_FALSE(pre.running());
    EXPECT_EQ(c2.callCount(), 0u);
    const Bundle &a = *plain.bundle(), &b = *pre.bundle();
    EXPECT_EQ(b.clipNames(), a.clipNames());
    EXPECT_EQ(b.scale, a.scale);
    // With equal sizes, and at() throwing for a name that isn't there, the loop proves that both
    // bundles have exactly the same texture names.
    ASSERT_EQ(b.textures.size(), a.textures.size());
    for (const auto& [name, t] : a.textures) {
        const TexturePtr& u = b.textures.at(name);
        EXPECT_EQ(u->region.x, t->region.x) << name;
        EXPECT_EQ(u->region.width, t->region.width) << name;
        // The next lines read the surface's fields, so a missing sheet or a failed decode has to
        // end the test here.
        ASSERT_TRUE(u->sheet && u->sheet->surface()) << name;
        const SDL_Surface *sa = t->sheet->surface(), *sb = u->sheet->surface();
        // Height times pitch is the length compared below. If it differed, memcmp could read past
        // the end of the shorter surface.
        ASSERT_EQ(sa->h * sa->pitch, sb->h * sb->pitch);
        EXPECT_EQ(std::memcmp(sa->pixels, sb->pixels, size_t(sa->h) * sa->pitch), 0) << name;
    }
    EXPECT_EQ(b.clip("holder")->layers[1].keyframes[0].elements[0].clipRef, b.clip("spinner"));
}

TEST(BundleConverter, AConverterDroppedBeforeItCollectsItsPrefetchLeavesNothingBehind) {
    FrameClock clock;
    {
        BundleConverter conv(clock);
        // The clock is not advanced before the scope ends, so the converter is destroyed with its
        // prefetch still uncollected.
        conv.start(BundleConverter::prefetch(fixture::zipBytes(fixture::goodFiles())));
        EXPECT_TRUE(conv.running());
    }
    EXPECT_EQ(clock.callCount(), 0u);
    // A call left on the clock would now run into the destroyed converter.
    clock.advance();
}

TEST(BundleConverter, ConvertNowGivesTheSameBundle) {
    auto bytes = fixture::zipBytes(fixture::goodFiles());
    std::string error;
    BundlePtr b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->clipNames().size(), 3u);
    EXPECT_EQ(b->texture("red")->width(), 2);
}

TEST(BundleConverter, SeveralAtlasesAndTrimFrames) {
    fixture::Files f = fixture::goodFiles();
    // Scale 1 makes logical sizes equal sheet pixels, so the numbers below can be read straight
    // from the XML.
    f["bundle.json"] = R"({ "scale": 1, "atlases": ["atlas", "more"] })";
    f["more.png"] = fixture::pngRedBlue(4, 2);
    f["more.xml"] = R"(<TextureAtlas imagePath="more.png">
        <SubTexture name="trimmed" x="0" y="0" width="2" height="2" frameX="-1" frameY="-3" frameWidth="6" frameHeight="8"/>
      </TextureAtlas>)";
    auto bytes = fixture::zipBytes(f);
    std::string error;
    BundlePtr b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(b) << error;
    ASSERT_TRUE(b->texture("trimmed"));
    EXPECT_EQ(b->texture("red")->width(), 4);  // scale 1 now
    const Texture& t = *b->texture("trimmed");
    // The sign is turned around: frameX="-1" in the XML becomes 1, and frameY="-3" becomes 3.
    // Width and height are those of the whole frame, 6 x 8, not of the 2 x 2 region.
    EXPECT_EQ(t.frameX, 1);
    EXPECT_EQ(t.frameY, 3);
    EXPECT_EQ(t.width(), 6);
    EXPECT_EQ(t.height(), 8);

    // "red" is already in the first atlas. The second one must not silently replace it.
    f["more.xml"] = R"(<TextureAtlas><SubTexture name="red" x="0" y="0" width="2" height="2"/></TextureAtlas>)";
    bytes = fixture::zipBytes(f);
    EXPECT_FALSE(BundleConverter::convertNow(bytes.data(), bytes.size(), &error));
    EXPECT_NE(error.find("\"red\" is in two atlases"), std::string::npos) << error;
}

TEST(BundleConverter, RestartingAbandonsTheFirstConversion) {
    FrameClock clock;
    BundleConverter conv(clock);
    int completes = 0, errors = 0;
    conv.addEventListener(events::kComplete, [&](Event&) { ++completes; });
    conv.addEventListener(events::kError, [&](Event&) { ++errors; });
    // A single byte is not an archive, so this conversion would end in an error if it were carried
    // on. The second start comes before any frame, and no error may be reported for the first.
    conv.start(fixture::Bytes{'x'});
    conv.start(fixture::zipBytes(fixture::goodFiles()));
    for (int i = 0; i < 50; ++i) clock.advance();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(errors, 0);
}

TEST(BundleConverter, DestroyedWhileRunningLeavesNothingBehind) {
    FrameClock clock;
    {
        BundleConverter conv(clock);
        conv.start(fixture::zipBytes(fixture::goodFiles()));
        // One frame has passed, so the converter is destroyed in the middle of its work rather
        // than before it began.
        clock.advance();  // the picture is being decoded now
    }
    EXPECT_EQ(clock.callCount(), 0u);
    clock.advance();
}

// The registry, fed by a conversion.
BundlePtr goodBundle() {
    auto bytes = fixture::zipBytes(fixture::goodFiles());
    std::string error;
    auto b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failure
    // callers get a null bundle, which the registry refuses.
    EXPECT_TRUE(b) << error;
    return b;
}

using testsupport::captureLog;

TEST(ClipRegistry, MakesClipsOfRegisteredAssetsAndNullOtherwise) {
    FrameClock clock;
    ClipRegistry reg(&clock);
    // Asking before anything is registered gives null, like an unknown id.
    EXPECT_FALSE(reg.createClip("long"));
    ASSERT_TRUE(reg.registerBundle("startScreen", goodBundle()));
    EXPECT_TRUE(reg.hasBundle("startScreen"));
    EXPECT_TRUE(reg.hasClip("holder"));
    auto clip = reg.createClip("long");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->assetId(), "long");
    EXPECT_TRUE(clock.contains(clip.get()));
    // Ids are case-sensitive: "long" is registered, "Long" is not.
    EXPECT_FALSE(reg.createClip("Long"));
    EXPECT_FALSE(reg.createClip("missing"));
    EXPECT_FALSE(reg.createClip(""));
}

TEST(ClipRegistry, RefusesADuplicateBundleNameOrAssetId) {
    FrameClock clock;
    ClipRegistry reg(&clock);
    ASSERT_TRUE(reg.registerBundle("startScreen", goodBundle()));
    // The second bundle is also converted inside the capture, so the single line expected below
    // means that a good conversion logs nothing itself.
    std::vector<std::string> lines = captureLog([&] { EXPECT_FALSE(reg.registerBundle("startScreen", goodBundle())); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("startScreen"), std::string::npos);

    // Another name, but one of its assets is taken: nothing of it is registered.
    auto other = std::make_shared<Bundle>();
    // "extra" is free and "long" is taken. The refusal must therefore leave out the free one too,
    // which the hasClip check below confirms.
    auto extra = ClipData::parse("extra", R"({"frames": 1})", nullptr);
    auto dup = ClipData::parse("long", R"({"frames": 1})", nullptr);
    other->clips["extra"] = extra;
    other->clips["long"] = dup;
    lines = captureLog([&] { EXPECT_FALSE(reg.registerBundle("second", other)); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"long\""), std::string::npos);
    EXPECT_FALSE(reg.hasBundle("second"));
    EXPECT_FALSE(reg.hasClip("extra"));
    // The good "long" has 100 frames and the duplicate only 1, so the frame count tells whose
    // description is used.
    EXPECT_EQ(reg.createClip("long")->totalFrames(), 100) << "the first bundle still owns the id";
    EXPECT_FALSE(reg.registerBundle("null", nullptr));
}

TEST(ClipRegistry, RemovingABundleForgetsItsAssetsButNotLiveClips) {
    FrameClock clock;
    ClipRegistry reg(&clock);
    ASSERT_TRUE(reg.registerBundle("a", goodBundle()));
    auto clip = reg.createClip("spinner");
    EXPECT_TRUE(reg.removeBundle("a"));
    EXPECT_FALSE(reg.removeBundle("a"));
    EXPECT_FALSE(reg.createClip("spinner"));
    // The live clip goes on without its bundle in the registry: at 60 fps three ticks take it from
    // frame 1 to 4.
    clip->play();
    for (int i = 0; i < 3; ++i) clock.advance();
    EXPECT_EQ(clip->currentFrame(), 4);
    // Its asset ids are free again.
    EXPECT_TRUE(reg.registerBundle("b", goodBundle()));
    EXPECT_TRUE(reg.createClip("spinner"));
}

}  // namespace

namespace {

// Pictures of a scale-2 bundle are drawn at twice the pixel size: its clips measure like the
// pictures' pixels, nested ones included once (not twice).
TEST(ClipRegistry, RootClipsMeasureInTheBundlesPixels) {
    FrameClock clock;
    ClipRegistry reg(&clock);
    auto bundle = goodBundle();
    ASSERT_EQ(bundle->scale, 2);
    ASSERT_TRUE(reg.registerBundle("startScreen", bundle));
    auto spinner = reg.createClip("spinner");
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->contentScale(), 2);
    EXPECT_DOUBLE_EQ(spinner->width(), 4) << "a 2 x 2 logical texture is 4 pixels wide";
    EXPECT_DOUBLE_EQ(spinner->scaleX(), 1) << "the clip's own scale stays the caller's";

    // Made directly from the description, without the registry, so the bundle's scale isn't
    // applied and the width stays at 2 logical units.
    auto plain = Clip::create(bundle->clip("spinner"), &clock);
    EXPECT_DOUBLE_EQ(plain->width(), 2);

    auto holder = reg.createClip("holder");
    auto nested = Clip::create(bundle->clip("holder"), &clock);
    ASSERT_TRUE(holder && nested);
    // On frame 1 the holder reaches from 0 to 7: a 2 wide picture at 0 and the spinner at x 5. The
    // registry's clip must measure 14. Were the nested spinner doubled once more, it would reach 9
    // and the total would be 18.
    EXPECT_DOUBLE_EQ(holder->width(), 2 * nested->width());
}

}  // namespace

// Sheet lifetime: what live clips and held textures use stays; the rest is released, and decodes
// to the same pixels when needed again.
TEST(ClipRegistry, SheetsInUseAreThoseOfLiveClipsAndHeldTexturesOnly) {
    fixture::Files f = fixture::goodFiles();
    f["bundle.json"] = R"({ "scale": 1, "atlases": ["atlas", "more"] })";
    f["more.png"] = fixture::pngRedBlue(4, 2);
    f["more.xml"] = R"(<TextureAtlas imagePath="more.png">
        <SubTexture name="green" x="0" y="0" width="2" height="2"/></TextureAtlas>)";
    // bundle.json has no "clips" list here, yet this clip can be created below, so descriptions
    // under clips/ are taken up without being listed.
    f["clips/onMore.json"] = R"({ "fps": 24, "frames": 1, "layers": [ { "name": "l", "keyframes": [
        { "frame": 1, "elements": [ { "id": "g", "texture": "green" } ] } ] } ] })";
    auto bytes = fixture::zipBytes(f);
    std::string error;
    BundlePtr b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(b) << error;
    // Raw pointers on purpose: a held TexturePtr counts as use of its sheet, as the end of this
    // test shows. They stay valid because the bundle is kept for the whole test.
    TextureSheet* atlas = b->textures.at("red")->sheet.get();
    TextureSheet* more = b->textures.at("green")->sheet.get();
    ASSERT_TRUE(atlas->isDeferred() && more->isDeferred());
    EXPECT_FALSE(atlas->resident() || more->resident()) << "nothing decoded before a clip needs it";

    ClipRegistry reg(nullptr);
    ASSERT_TRUE(reg.registerBundle("b", b));
    // Starts from a fresh set on each call, so sheets found earlier don't linger in the result.
    auto inUse = [&] {
        std::set<const TextureSheet*> s;
        reg.collectSheetsInUse(s);
        return s;
    };
    EXPECT_TRUE(inUse().empty());

    auto onMore = reg.createClip("onMore");
    EXPECT_TRUE(more->resident()) << "making a clip starts decoding its sheets";
    EXPECT_FALSE(atlas->resident());
    // A copy, because the surface's own pixels go when the sheet is released. The length is 4 x 2
    // pixels of 4 bytes, 32 in all.
    const std::vector<Uint8> morePixels(static_cast<const Uint8*>(more->surface()->pixels),
                                        static_cast<const Uint8*>(more->surface()->pixels) + 4 * 2 * 4);
    EXPECT_EQ(inUse(), (std::set<const TextureSheet*>{more}));

    auto holder = reg.createClip("holder");  // blue, and the nested spinner's red and blue
    EXPECT_EQ(inUse(), (std::set<const TextureSheet*>{atlas, more}));
    // This was the only reference to the clip, so it dies here and its sheet is no longer in use.
    // Being out of use doesn't free it yet; the release below does.
    onMore.reset();
    EXPECT_EQ(inUse(), (std::set<const TextureSheet*>{atlas}));
    reg.releaseSheetsExcept(inUse());
    EXPECT_FALSE(more->resident()) << "no live clip shows it";
    EXPECT_TRUE(atlas->resident());

    holder.reset();
    TexturePtr held = b->texture("green");  // a texture kept by a screen for later
    EXPECT_EQ(inUse(), (std::set<const TextureSheet*>{more}));
    held.reset();
    EXPECT_TRUE(inUse().empty());
    reg.releaseSheetsExcept(inUse());
    EXPECT_FALSE(atlas->resident() || more->resident());

    // Asking a released sheet for its surface decodes it again.
    ASSERT_NE(more->surface(), nullptr);
    EXPECT_EQ(std::vector<Uint8>(static_cast<const Uint8*>(more->surface()->pixels),
                                 static_cast<const Uint8*>(more->surface()->pixels) + 4 * 2 * 4),
              morePixels)
        << "decoded again, the same pixels";
}

// In a window with the software renderer a clip's sheets decode straight into their textures:
// a clip made while they still decode draws on its first frame what the upload path draws, and
// again after its sheets were released and decoded anew.
TEST(ClipRegistry, AClipMadeWhileItsSheetsDecodeIntoTexturesDrawsAsUploadedOnItsFirstFrame) {
    auto bytes = fixture::zipBytes(fixture::goodFiles());
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r) << SDL_GetError();
    // Makes a new clip for each call and draws it at once, so nothing waits for decoding in
    // between. The clip dies on return, which leaves its sheet free to be released.
    auto frame = [&](ClipRegistry& reg) {
        auto clip = reg.createClip("holder");  // blue, and the nested spinner's red and blue
        EXPECT_TRUE(clip);
        if (!clip) return std::vector<Uint8>{};
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        // At 1.7 pixels a unit, x 2.5 lands on 4.25, so edges fall between output pixels and
        // differences in sampling would show.
        clip->setPosition(2.5, 3.25);
        RenderContext ctx(r, 1.7, 1.7, 2);
        clip->render(ctx, clip->localMatrix(), 1);
        // Two flushes, in this order: the context hands its collected quads to SDL, then SDL
        // carries out its queued commands. Only after that do the target's pixels hold the
        // picture.
        ctx.flush();
        SDL_RenderFlush(r);
        const auto* p = static_cast<const Uint8*>(target->pixels);
        return std::vector<Uint8>(p, p + static_cast<size_t>(target->h) * target->pitch);
    };
    std::vector<Uint8> uploaded;
    // The upload path goes first, because its picture is the reference for the streamed one.
    for (bool streamed : {false, true}) {
        std::string error;
        BundlePtr b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(b) << error;
        TextureSheet* atlas = b->textures.at("red")->sheet.get();
        ClipRegistry reg(nullptr);
        ASSERT_TRUE(reg.registerBundle("b", b));
        // Has to be set before the clip is made, since making a clip starts decoding its sheets.
        TextureSheet::setStreamTarget(streamed ? r : nullptr);
        const std::vector<Uint8> first = frame(reg);
        if (!streamed) {
            uploaded = first;
            // Counts zero bytes. Opaque black is 0, 0, 0, 255, so an empty 48 x 48 frame has 6912
            // zeros among 9216 bytes, and adding a quarter (2304) gives exactly the total. A red
            // or blue pixel has one zero fewer, which makes the sum smaller.
            const size_t black = static_cast<size_t>(std::count(first.begin(), first.end(), Uint8(0)));
            EXPECT_LT(black + first.size() / 4, first.size()) << "the clip draws something";
            continue;
        }
        EXPECT_EQ(first, uploaded) << "the first frame, while the sheet decoded into its texture";
        // For the 8 x 4 sheet that is 128 bytes; keeping decoded pixels next to the texture would
        // show as more.
        EXPECT_EQ(atlas->residentBytes(), static_cast<size_t>(atlas->pixelWidth()) * atlas->pixelHeight() * 4)
            << "held once: the texture, no pixels beside it";
        reg.releaseSheetsExcept({});
        EXPECT_FALSE(atlas->resident());
        EXPECT_EQ(frame(reg), uploaded) << "released, then decoded into a new texture";
    }
    // The order matters: sheets give up their textures while the renderer still exists, then the
    // renderer goes, and last the surface it draws into.
    TextureSheet::releaseRenderer(r);
    EXPECT_EQ(TextureSheet::streamTarget(), nullptr);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
