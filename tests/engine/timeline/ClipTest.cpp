/*
 * Checks how a Clip moves along its timeline and what it shows on each frame, using the spinner,
 * long and holder clips of the fixture bundle. Each test makes clips through a registry tied to a
 * FrameClock and drives them by advancing the clock or by jumping to a frame or label. The
 * expected numbers follow from the fixture's frame rates against a clock of 60 ticks a second:
 * spinner moves one frame a tick, holder one every two ticks, long two every five. Later tests
 * compare a clip that was changed or moved about with one made fresh for the same frame, and cover
 * bounds, lifetime on the clock and drawn pixels.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <utility>

#include "BundleFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/RenderContext.hpp"
#include "engine/display/Stage.hpp"
#include "engine/timeline/BundleConverter.hpp"
#include "engine/timeline/ClipRegistry.hpp"
#include "tests/support/LogCapture.hpp"

using namespace engine;

namespace {

// Converts and registers a new bundle for each test, so no clip, clock or registry state carries
// over between them.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto bytes = fixture::zipBytes(fixture::goodFiles());
        std::string error;
        BundlePtr b = BundleConverter::convertNow(bytes.data(), bytes.size(), &error);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so tests can rely
        // on a registered bundle.
        ASSERT_TRUE(b) << error;
        ASSERT_TRUE(registry.registerBundle("test", b));
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) clock.advance();
    }
    ClipPtr make(const std::string& id) {
        auto c = registry.createClip(id);
        // Not fatal, as ASSERT can't be used in a function that returns a value. The caller gets
        // the null pointer.
        EXPECT_TRUE(c) << id;
        // These cases read the clip in its description's units (the fixture bundle is at scale 2).
        if (c) c->setContentScale(1);
        return c;
    }
    // Gives null both when there is no child of that name and when the child isn't a Clip. Tests
    // that go on to use the result assert it first.
    static ClipPtr nested(const ClipPtr& parent, const std::string& name) {
        return std::dynamic_pointer_cast<Clip>(parent->getChildByName(name));
    }

    FrameClock clock;  // declared first: it outlives the clips
    ClipRegistry registry{&clock};
};

using testsupport::captureLog;

TEST_F(ClipTest, ANewClipStandsOnFrameOneNotPlayingOnTheClock) {
    auto c = make("holder");
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_EQ(c->totalFrames(), 30);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->currentLabel(), "idle");
    EXPECT_TRUE(clock.contains(c.get()));
    auto spin = nested(c, "spin");
    ASSERT_TRUE(spin);
    EXPECT_TRUE(clock.contains(spin.get())) << "nested clips are on the clock too";
    EXPECT_FALSE(spin->isPlaying());
    // Being on the clock doesn't mean moving: ten ticks would be five frames for a playing holder,
    // yet both clips stay on frame 1.
    tick(10);
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_EQ(spin->currentFrame(), 1);
}

TEST_F(ClipTest, TwoClipsOfOneNameAreIndependent) {
    auto a = make("spinner"), b = make("spinner");
    ASSERT_NE(a, b);
    a->play();
    a->setX(40);
    tick(2);
    EXPECT_EQ(a->currentFrame(), 3);
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(b->x(), 0);
    b->gotoAndStop(5);
    EXPECT_EQ(a->currentFrame(), 3);
    EXPECT_TRUE(a->isPlaying());
    // The instances share a description but not their children, so changing one clip's picture
    // can't show in the other.
    EXPECT_NE(a->childAt(0), b->childAt(0));
}

TEST_F(ClipTest, PlayLoopsItsTimeline) {
    auto c = make("spinner");  // 60 fps: a frame per tick
    c->play();
    std::vector<int> frames;
    for (int i = 0; i < 7; ++i) {
        tick();
        frames.push_back(c->currentFrame());
    }
    // The clip stands on frame 1 when it starts, so the first tick shows 2. After frame 5 it goes
    // to 1 without an extra tick.
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 1, 2, 3}));
    EXPECT_TRUE(c->isPlaying());
    c->stop();
    tick(5);
    EXPECT_EQ(c->currentFrame(), 3);
}

TEST_F(ClipTest, TicksAreTurnedIntoTheClipsFrameRateWithoutDrift) {
    struct Case {
        int ticks, frame;
    };
    // 24 fps over 60 Hz: frames 2, 3 arrive on ticks 3, 5, then every 2.5 ticks on average.
    for (Case k : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{5, 3}, Case{60, 25}, Case{120, 49}, Case{240, 97}}) {
        // The frame is 1 plus the whole part of ticks * 24 / 60. Three ticks give 1.2 and so frame
        // 2; 240 give 96 and so frame 97. Where the product is whole, as with 5 ticks (2.0), a sum
        // of rounded fractions falling just short would show one frame too few.
        auto c = make("long");
        c->play();
        tick(k.ticks);
        EXPECT_EQ(c->currentFrame(), k.frame) << k.ticks << " ticks";
    }
    // 2 ticks a frame at 30 fps.
    auto h = make("holder");
    h->play();
    tick(10);
    EXPECT_EQ(h->currentFrame(), 6);
}

// An idle clip is left alone by the clock; each way of setting it playing wakes it in time for
// the next tick, also from inside another animatable's tick earlier in the same frame.
TEST_F(ClipTest, AnIdleClipPlaysFromTheNextTickWhateverSetsItPlaying) {
    // Calls its function once, from inside a tick. The exchange empties fn before the call, so
    // later ticks do nothing until a new function is set.
    struct Poke : Animatable {
        std::function<void()> fn;
        void advanceTicks(Ticks) override {
            if (fn) std::exchange(fn, nullptr)();
        }
    };
    struct Case {
        const char* what;
        std::function<void(const ClipPtr&)> start;
        bool fromATick;
        int frame;  // of the spinner after one tick
    };
    const Case cases[] = {
        {"play", [](const ClipPtr& c) { c->play(); }, false, 2},
        {"play from a tick", [](const ClipPtr& c) { c->play(); }, true, 2},
        {"gotoAndPlay", [](const ClipPtr& c) { c->gotoAndPlay(3); }, false, 4},
        {"gotoAndPlay from a tick", [](const ClipPtr& c) { c->gotoAndPlay(3); }, true, 4},
    };
    for (const Case& k : cases) {
        auto poke = std::make_shared<Poke>();
        clock.add(poke);  // before the clip: it runs first in a tick
        auto c = make("spinner");
        // Idle ticks first. They must not be saved up: after starting, one tick may move the clip
        // by one frame only.
        tick(3);
        ASSERT_EQ(c->currentFrame(), 1) << k.what;
        // The function refers to the case and the clip of this round of the loop, and it runs in
        // the tick just below, while both still exist.
        if (k.fromATick) poke->fn = [&] { k.start(c); };
        else k.start(c);
        tick();
        EXPECT_EQ(c->currentFrame(), k.frame) << k.what;
        tick();
        // A second tick moves exactly one more frame, so waking didn't leave the clip on the clock
        // twice.
        EXPECT_EQ(c->currentFrame(), k.frame + 1) << k.what;
        clock.remove(poke.get());
    }
    // Nested clips, idle under an idle parent, wake with play(true).
    auto h = make("holder");
    auto spin = nested(h, "spin");
    tick(4);
    // The argument passes playing on to nested clips. Without it the spinner would stay on frame
    // 1, as a later test shows.
    h->play(true);
    tick();
    EXPECT_EQ(spin->currentFrame(), 2);
}

TEST_F(ClipTest, GotoAndStopOnALabelHoldsWhileTheNestedClipGoesOn) {
    auto c = make("holder");
    c->play(true);
    auto spin = nested(c, "spin");
    ASSERT_TRUE(spin);
    EXPECT_TRUE(spin->isPlaying());
    tick(3);
    ASSERT_TRUE(c->gotoAndStop("walk"));
    EXPECT_EQ(c->currentFrame(), 10);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->currentLabel(), "walk");
    // The same instance goes on across keyframes 1 -> 10, moved to the new keyframe's place.
    EXPECT_EQ(nested(c, "spin"), spin);
    EXPECT_EQ(spin->x(), 15);
    std::vector<int> nestedFrames;
    for (int i = 0; i < 4; ++i) {
        tick();
        nestedFrames.push_back(spin->currentFrame());
    }
    EXPECT_EQ(c->currentFrame(), 10);
    // Three ticks had taken the spinner to frame 4 before the jump. It goes on from there to 5 and
    // wraps to 1, so the parent's jump neither restarted nor stopped it.
    EXPECT_EQ(nestedFrames, (std::vector<int>{5, 1, 2, 3}));
}

TEST_F(ClipTest, NestedInstancesMadeLaterInheritPlayWithNested) {
    auto c = make("holder");
    // Leaves a lasting flag besides starting the present children: instances created on later
    // keyframes read it and start playing too.
    c->playWithNested();
    c->gotoAndStop("jump");  // frame 20 shows a new instance, "spin2"
    auto spin2 = nested(c, "spin2");
    ASSERT_TRUE(spin2);
    // Frame 20 uses element id "s2" instead of "s", so the old instance is taken out rather than
    // carried on.
    EXPECT_FALSE(c->getChildByName("spin"));
    EXPECT_TRUE(spin2->isPlaying());
    tick(2);
    EXPECT_EQ(spin2->currentFrame(), 3);

    auto plain = make("holder");
    plain->play();
    plain->gotoAndStop("jump");
    auto still = nested(plain, "spin2");
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isPlaying());
    tick(2);
    EXPECT_EQ(still->currentFrame(), 1);

    // stop(true) clears the flag and stops what plays.
    c->stop(true);
    EXPECT_FALSE(spin2->isPlaying());
    // Going back creates a new "spin". It must stand still, which shows that stop(true) cleared
    // the flag and didn't just stop the children there at the time.
    c->gotoAndStop("idle");
    EXPECT_FALSE(nested(c, "spin")->isPlaying());
}

TEST_F(ClipTest, GotoAndPlayPlaysOnAndFrameActionsLoopASegment) {
    auto c = make("holder");
    ASSERT_TRUE(c->gotoAndPlay("walk"));
    EXPECT_EQ(c->currentFrame(), 10);
    EXPECT_TRUE(c->isPlaying());
    tick(2);
    EXPECT_EQ(c->currentFrame(), 11);
    // Frame 19 says gotoAndPlay:walk, so 10..18 repeat; 19 and later are never shown.
    int highest = 0;
    // 100 ticks are 50 frames, more than five rounds of the nine-frame segment, so the jump back
    // is passed several times.
    for (int i = 0; i < 100; ++i) {
        tick();
        highest = std::max(highest, c->currentFrame());
        EXPECT_GE(c->currentFrame(), 10);
    }
    EXPECT_EQ(highest, 18);
    EXPECT_TRUE(c->isPlaying());
    // 9 frames a round at 2 ticks each: the start of the round lands on frame 10 again.
    auto d = make("holder");
    d->gotoAndPlay(10);
    tick(18);
    // 18 ticks move 9 frames, from 10 to 19. The action there runs within the same step, so the
    // clip is already back on 10 when the tick ends.
    EXPECT_EQ(d->currentFrame(), 10);
}

TEST_F(ClipTest, FrameActionsStopAndHoldOnALabel) {
    auto c = make("holder");
    c->gotoAndPlay("jump");
    // Five frames at two ticks each, from "jump" on 20 to the stop on 25.
    tick(2 * 5);
    EXPECT_EQ(c->currentFrame(), 25) << "stop on frame 25";
    EXPECT_FALSE(c->isPlaying());
    tick(20);
    EXPECT_EQ(c->currentFrame(), 25);
    // The clip stands on the frame that stopped it. The action belongs to entering the frame, so
    // playing on doesn't run it again.
    c->play();
    tick(2 * 5);  // 26..30, and frame 30 says gotoAndStop:idle
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_FALSE(c->isPlaying());
    // Entering a frame by gotoAndPlay runs its action; gotoAndStop does not.
    c->gotoAndPlay(25);
    EXPECT_FALSE(c->isPlaying());
    c->gotoAndStop(19);
    EXPECT_EQ(c->currentFrame(), 19);
    c->gotoAndPlay(19);
    // Frame 19 sends the playhead to "walk", so the call ends on 10, not on the frame asked for.
    EXPECT_EQ(c->currentFrame(), 10);
    EXPECT_TRUE(c->isPlaying());
}

TEST_F(ClipTest, UnknownLabelsAndFramesAreANoOpWithOneDebugLine) {
    auto c = make("holder");
    // The instance name differs from the asset id, and the log line is checked for the id,
    // "holder".
    c->setName("hero");
    c->gotoAndStop("walk");
    struct Case {
        std::function<bool()> call;
        const char* label;
    };
    // The four ways to miss: no such label, wrong case, one past the last frame (30), and 0, as
    // frames count from 1. Numbers appear in the log as quoted text, just like labels.
    for (const Case& k : {Case{[&] { return c->gotoAndStop("nowhere"); }, "nowhere"},
                          Case{[&] { return c->gotoAndPlay("Walk"); }, "Walk"},
                          Case{[&] { return c->gotoAndStop(31); }, "31"},
                          Case{[&] { return c->gotoAndPlay(0); }, "0"}}) {
        bool ok = true;
        auto lines = captureLog([&] { ok = k.call(); });
        EXPECT_FALSE(ok);
        ASSERT_EQ(lines.size(), 1u) << k.label;
        EXPECT_NE(lines[0].find("holder"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("\"") + k.label + "\""), std::string::npos) << lines[0];
        // A refused jump changes nothing: the clip keeps its frame, and gotoAndPlay doesn't start
        // it either.
        EXPECT_EQ(c->currentFrame(), 10);
        EXPECT_FALSE(c->isPlaying());
    }
    EXPECT_TRUE(c->hasLabel("jump"));
    EXPECT_FALSE(c->hasLabel("nowhere"));
    // A frame number written as text works as a label would.
    EXPECT_TRUE(c->gotoAndStop("22"));
    EXPECT_EQ(c->currentFrame(), 22);
    // The current label is the last one at or before the frame: 22 lies after "jump" on 20.
    EXPECT_EQ(c->currentLabel(), "jump");
}

TEST_F(ClipTest, TweenedKeyframesInterpolateAndBoundsFollowTheFrame) {
    auto c = make("long");
    auto dot = c->getChildByName("dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->x(), 0);
    EXPECT_EQ(c->bounds().width, 2);
    c->gotoAndStop(6);  // halfway from frame 1 to 11
    EXPECT_EQ(c->getChildByName("dot"), dot) << "the same instance goes on";
    // Frame 6 is (6 - 1) / (11 - 1) = 0.5 of the way, so x is half of 100 and alpha is halfway
    // from 1 to 0.5.
    EXPECT_DOUBLE_EQ(dot->x(), 50);
    EXPECT_DOUBLE_EQ(dot->alpha(), 0.75);
    Rect r = c->bounds();
    EXPECT_DOUBLE_EQ(r.x, 50);
    EXPECT_DOUBLE_EQ(r.width, 2);
    EXPECT_DOUBLE_EQ(r.height, 2);
    c->gotoAndStop(15);  // held after the untweened keyframe
    EXPECT_DOUBLE_EQ(dot->x(), 100);
    EXPECT_DOUBLE_EQ(dot->alpha(), 0.5);
    // "mid" is frame 50, well inside the empty stretch.
    c->gotoAndStop("mid");  // the layer is empty from frame 21
    EXPECT_EQ(c->numChildren(), 0u);
}

TEST_F(ClipTest, AChildChangedByGameCodeGetsTheFramesValuesBackOnTheNextFrame) {
    // A change that game code might make to a child between two frames. The last entry changes
    // nothing and serves as the control.
    struct Mutation {
        const char* what;
        std::function<void(DisplayObject&)> change;
    };
    const std::vector<Mutation> mutations = {
        {"x", [](DisplayObject& o) { o.setX(o.x() + 7); }},
        {"y to -0", [](DisplayObject& o) { o.setY(-0.0); }},
        {"scale", [](DisplayObject& o) { o.setScaleX(3); o.setScaleY(0.5); }},
        {"width", [](DisplayObject& o) { o.setWidth(11); }},
        {"rotation", [](DisplayObject& o) { o.setRotation(1); }},
        {"alpha", [](DisplayObject& o) { o.setAlpha(0.25); }},
        {"pivot", [](DisplayObject& o) { o.setPivot(2, -3); }},
        {"name", [](DisplayObject& o) { o.setName("moved"); }},
        {"nothing", [](DisplayObject&) {}},
    };
    struct Step {
        const char* clip;
        int from, to;  // between these, in one keyframe or across two
    };
    // These cover a move within a keyframe, across two keyframes, inside a tween, onto a tween's
    // end and through a hold. In the hold, frames 12 and 13 have the same values, so a clip that
    // only wrote what differs between frames would leave a changed x at 107 instead of 100.
    const Step steps[] = {{"holder", 2, 3},  {"holder", 9, 10}, {"long", 3, 4},
                          {"long", 10, 11}, {"long", 12, 13}};
    // Compares bit patterns, because == treats -0.0 and 0.0 as equal and would miss the "y to -0"
    // case.
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (double scale : {1.0, 2.0})
        for (const Step& st : steps)
            for (const Mutation& m : mutations) {
                // The second clip goes straight to the target frame and is never changed, so it
                // supplies the expected values.
                auto c = make(st.clip), want = make(st.clip);
                c->setContentScale(scale);
                want->setContentScale(scale);
                c->gotoAndStop(st.from);
                want->gotoAndStop(st.to);
                for (size_t i = 0; i < c->numChildren(); ++i) {
                    DisplayObject& o = *c->childAt(i);
                    (void)o.localMatrix();  // a matrix worked out before the change
                    m.change(o);
                    (void)o.localMatrix();  // and one of the changed values
                }
                c->gotoAndStop(st.to);
                const std::string where = std::string(st.clip) + " " + std::to_string(st.from) + " to " +
                                          std::to_string(st.to) + ", " + m.what + ", scale " +
                                          std::to_string(scale);
                ASSERT_EQ(c->numChildren(), want->numChildren()) << where;
                for (size_t i = 0; i < c->numChildren(); ++i) {
                    const DisplayObject& got = *c->childAt(i);
                    const DisplayObject& ref = *want->childAt(i);
                    EXPECT_EQ(bits(got.x()), bits(ref.x())) << where;
                    EXPECT_EQ(bits(got.y()), bits(ref.y())) << where;
                    EXPECT_EQ(bits(got.scaleX()), bits(ref.scaleX())) << where;
                    EXPECT_EQ(bits(got.scaleY()), bits(ref.scaleY())) << where;
                    EXPECT_EQ(bits(got.rotation()), bits(ref.rotation())) << where;
                    EXPECT_EQ(bits(got.alpha()), bits(ref.alpha())) << where;
                    EXPECT_EQ(bits(got.pivotX()), bits(ref.pivotX())) << where;
                    EXPECT_EQ(bits(got.pivotY()), bits(ref.pivotY())) << where;
                    EXPECT_EQ(got.name(), ref.name()) << where;
                    // Matrices were asked for before and after the change, so one remembered from
                    // either moment and not renewed would differ here.
                    EXPECT_TRUE(sameBits(got.localMatrix(), ref.localMatrix())) << where;
                }
            }
}

// However the playhead gets to a frame (frame by frame through holds and tweens, or jumping
// back and forth), the clip shows what one made right on that frame shows; a child that game
// code added to the clip stays, after the frame's own.
TEST_F(ClipTest, WhicheverWayAFrameIsReachedItShowsWhatAClipMadeThereShows) {
    struct Case {
        const char* clip;
        std::vector<int> frames;
    };
    // Frames 1 to 25 pass through all of the layer: the tween up to 11, the hold, and the empty
    // part from 21.
    std::vector<int> everyFrame;
    for (int f = 1; f <= 25; ++f) everyFrame.push_back(f);
    const Case cases[] = {
        {"long", everyFrame},
        {"long", {11, 6, 1, 30, 15, 2, 21, 20}},
        {"holder", {1, 9, 10, 19, 20, 25, 5, 20, 30, 1, 12}},
        {"spinner", {1, 2, 3, 4, 5, 1, 3, 2}},
    };
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (double scale : {1.0, 2.0})
        for (const Case& k : cases) {
            auto c = make(k.clip);
            c->setContentScale(scale);
            auto extra = std::make_shared<Container>();
            extra->setName("extra");
            // Added before the first jump, so it has to survive every change to the frame's own
            // children, including frames that have none.
            c->addChild(extra);
            for (int frame : k.frames) {
                c->gotoAndStop(frame);
                auto want = make(k.clip);
                want->setContentScale(scale);
                want->gotoAndStop(frame);
                const std::string where = std::string(k.clip) + " frame " + std::to_string(frame) + ", scale " +
                                          std::to_string(scale);
                // One more than the fresh clip, for the added child, which is expected last in the
                // list.
                ASSERT_EQ(c->numChildren(), want->numChildren() + 1) << where;
                EXPECT_EQ(c->childAt(c->numChildren() - 1), extra) << where;
                for (size_t i = 0; i < want->numChildren(); ++i) {
                    const DisplayObject& got = *c->childAt(i);
                    const DisplayObject& ref = *want->childAt(i);
                    EXPECT_EQ(got.name(), ref.name()) << where;
                    for (Prop p : {Prop::X, Prop::Y, Prop::ScaleX, Prop::ScaleY, Prop::Rotation, Prop::Alpha,
                                   Prop::PivotX, Prop::PivotY})
                        EXPECT_EQ(bits(got.getProp(p)), bits(ref.getProp(p))) << where;
                    auto* gi = dynamic_cast<const Image*>(&got);
                    auto* ri = dynamic_cast<const Image*>(&ref);
                    // Either both are images or neither is. This has to be fatal, since the next
                    // lines use both pointers after testing only one.
                    ASSERT_EQ(!gi, !ri) << where;
                    if (gi) {
                        EXPECT_EQ(gi->texture(), ri->texture()) << where;
                    }
                    auto* gc = dynamic_cast<const Clip*>(&got);
                    auto* rc = dynamic_cast<const Clip*>(&ref);
                    ASSERT_EQ(!gc, !rc) << where;
                    if (gc) {
                        // Same address means same shared description. The frame of the nested clip
                        // isn't compared, only which clip it is.
                        EXPECT_EQ(&gc->data(), &rc->data()) << where;
                    }
                }
            }
        }
}

TEST_F(ClipTest, BoundsIncludeNestedClipsAtTheirCurrentFrame) {
    auto c = make("holder");
    c->setPosition(100, 50);
    // "b" at 0,0 and the spinner at x 5, both 2 x 2.
    Rect r = c->bounds();
    EXPECT_DOUBLE_EQ(r.x, 100);
    EXPECT_DOUBLE_EQ(r.y, 50);
    // From the left edge of "b" at 0 to the right edge of the spinner at 5 + 2. The clip's own
    // position moves x and y of the rectangle but not its size.
    EXPECT_DOUBLE_EQ(r.width, 7);
    EXPECT_DOUBLE_EQ(r.height, 2);
    c->gotoAndStop("jump");  // spin2 at x 25
    // 25 + 2, as "b" still starts at 0: its layer has a single keyframe that holds to the end.
    EXPECT_DOUBLE_EQ(c->bounds().width, 27);
}

TEST_F(ClipTest, ElementIdsKeepInstancesAndTheChildListIsOnlyRebuiltWhenItChanges) {
    // The clip is put on a stage because added and removed events are what would give away a child
    // being taken out and put back.
    Stage stage;
    auto c = make("spinner");
    stage.addChild(c);
    auto img = std::dynamic_pointer_cast<Image>(c->childAt(0));
    ASSERT_TRUE(img);
    int stageEvents = 0;
    img->addEventListener(events::kAddedToStage, [&](Event&) { ++stageEvents; });
    img->addEventListener(events::kRemovedFromStage, [&](Event&) { ++stageEvents; });
    EXPECT_EQ(img->texture()->name, "red");
    c->play();
    tick(2);  // frame 3: same id, another texture
    EXPECT_EQ(c->childAt(0), img);
    EXPECT_EQ(img->texture()->name, "blue");
    // Two full rounds of five frames, so the texture changes back and forth several times while
    // the instance must remain the same.
    tick(10);
    EXPECT_EQ(c->numChildren(), 1u);
    EXPECT_EQ(stageEvents, 0) << "an instance that stays is never taken off and put back";
}

TEST_F(ClipTest, AClipOnTheClockDiesWithItsOwner) {
    std::weak_ptr<Clip> weak, weakNested;
    {
        auto c = make("holder");
        c->play(true);
        weak = c;
        weakNested = nested(c, "spin");
        // The holder and its nested spinner. The clock counts them but doesn't keep them alive:
        // both are gone once the owner's pointer is.
        EXPECT_EQ(clock.animatableCount(), 2u);
        tick(3);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakNested.expired());
    EXPECT_EQ(clock.animatableCount(), 0u);
    tick(3);  // nothing to call into
}

TEST_F(ClipTest, PurgingTheClockStopsClipsWhereTheyAre) {
    auto c = make("holder");
    c->play(true);
    tick(6);
    auto spin = nested(c, "spin");
    int frame = c->currentFrame(), spinFrame = spin->currentFrame();
    // Takes the clips off the clock without telling them to stop. Their playhead simply gets no
    // more ticks.
    clock.purge();
    tick(30);
    EXPECT_EQ(c->currentFrame(), frame);
    EXPECT_EQ(spin->currentFrame(), spinFrame);
    // Clips made later join the clock again.
    auto later = make("spinner");
    later->play();
    tick(1);
    EXPECT_EQ(later->currentFrame(), 2);
}

TEST_F(ClipTest, TexturesAreDrawnAtTheirLogicalSize) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r) << SDL_GetError();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    {
        auto c = make("spinner");  // "red", 4 x 4 sheet pixels at scale 2: 2 x 2 logical units
        c->setPosition(3, 3);
        // The context's scale of 2 output pixels per unit brings the 2 x 2 picture back to 4 x 4
        // pixels.
        RenderContext ctx(r, 2, 2, 2);  // 2 output pixels per logical unit
        c->render(ctx, c->localMatrix(), 1);
        ctx.flush();
        EXPECT_EQ(ctx.quads(), 1);
    }
    // Makes SDL carry out the queued drawing, so that the surface can be read afterwards.
    SDL_RenderPresent(r);
    auto pixel = [&](int x, int y) {
        Uint8 rr, g, b, a;
        // The pitch is in bytes and the pixels are read as 32-bit values, hence the division by 4.
        Uint32 p = static_cast<Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
        SDL_GetRGBA(p, surface->format, &rr, &g, &b, &a);
        return (rr << 16) | (g << 8) | b;
    };
    // The clip is at 3,3 logical = 6,6 pixels, 4 x 4 pixels large.
    EXPECT_EQ(pixel(6, 6), 0xFF0000);
    // The square covers pixels 6 to 9 both ways, so 9,9 is its last pixel, and 10,10 and 5,5 lie
    // just outside.
    EXPECT_EQ(pixel(9, 9), 0xFF0000);
    EXPECT_EQ(pixel(10, 10), 0x000000);
    EXPECT_EQ(pixel(5, 5), 0x000000);
    // Textures are given up before their renderer is destroyed, and the surface is freed last
    // because the renderer draws into it.
    TextureSheet::releaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

}  // namespace
