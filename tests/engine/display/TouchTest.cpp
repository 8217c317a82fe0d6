// Hit testing, touches, push buttons, enterFrame and lookup by name.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/display/Button.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/TextField.hpp"

using namespace engine;

namespace {

// The tests here build small display trees and check what a Stage finds at a point, which object a
// touch goes to, when a Button fires, which objects get enterFrame and in what order, and what
// lookup by name or text returns. Most tests start from a fresh Scene, change it, drive it through
// the stage and then compare a returned pointer, a counter or a log of names. The helper below
// makes a named image of a given size, and that name is what the hit table and the logs compare.
// Handlers capture locals by reference or raw pointer, so scene, log and counters must outlive the
// broadcasts and touches.
std::shared_ptr<Image> img(double w, double h, const std::string& name = {}) {
    auto i = std::make_shared<Image>(Texture::empty(w, h));
    i->setName(name);
    return i;
}

// bottom: a 100 x 100 quad at the origin; group at (10, 10) holding top (50 x 50);
// under (100 x 100 at (140, 0)) below btn (60 x 40 at (150, 0), label "OK") whose icon child
// (10 x 10) sits outside the body at button x 70.
struct Scene {
    // Scene holds a shared_ptr to each object, and a parent's child list owns it as well. A test
    // that wants an object destroyed must therefore both take it out of the tree and reset the
    // member here.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Quad> bottom = std::make_shared<Quad>(100, 100);
    std::shared_ptr<Container> group = std::make_shared<Container>();
    std::shared_ptr<Image> top = img(50, 50, "top");
    std::shared_ptr<Quad> under = std::make_shared<Quad>(100, 100);
    std::shared_ptr<Button> btn = std::make_shared<Button>(Texture::empty(60, 40), "OK");
    std::shared_ptr<Quad> icon = std::make_shared<Quad>(10, 10);
    Scene() {
        bottom->setName("bottom");
        group->setName("group");
        under->setName("under");
        btn->setName("btn");
        icon->setName("icon");
        // The order of the addChild calls is the stacking order, later ones on top: bottom, group,
        // under, btn. Many expected results depend on it, for example under being found where btn
        // lets a touch through.
        stage->addChild(bottom);
        stage->addChild(group);
        group->setPosition(10, 10);
        group->addChild(top);
        stage->addChild(under);
        // In stage coordinates under now covers x 140 to 240, the button body x 150 to 210 and y 0
        // to 40, and the icon x 220 to 230 and y 0 to 10. All of the button therefore has under
        // behind it.
        under->setX(140);
        stage->addChild(btn);
        btn->setX(150);
        btn->addChild(icon);
        icon->setX(70);
    }
    std::string hitName(double x, double y) {
        DisplayObject* hit = stage->hitTest({x, y});
        // A miss comes back as null, so it is turned into a text that no object in the scene has
        // as its name. Rows that expect nothing can then be compared like the others.
        return hit ? hit->name() : "(none)";
    }
};

TEST(HitTest, TableOfCases) {
    struct Case {
        const char* what;
        // Applied to the row's own Scene before the point is tested, so a row describes only how
        // it differs from the standard layout.
        std::function<void(Scene&)> change;
        double x, y;
        const char* expect;
    };
    auto none = [](Scene&) {};
    // An 80 x 20 bar at (50, 50) turned a quarter clockwise about its top-left corner.
    auto quarterTurnBar = [](Scene& s) {
        // Group goes to the origin so that the bar's position inside it is also its position on
        // the stage.
        s.group->setPosition(0, 0);
        s.top = img(80, 20, "top");
        s.group->removeChildren();
        s.group->addChild(s.top);
        s.top->setPosition(50, 50);
        // With y pointing down, a positive angle turns clockwise, taking a local point (x, y) to
        // (-y, x). The 80 x 20 bar then covers x 30 to 50 and y 50 to 130, so (40, 90) lies on it.
        s.top->setRotation(std::numbers::pi / 2);
    };
    // Most points lie over two stacked objects, so a row shows both that one is passed over and
    // what is found instead. For the edge row, top starts at 10 and is 50 wide: x 60 is just past
    // its last point and falls to bottom. The scale 0 rows aim at the object's own origin, the one
    // point where a collapsed object could still seem to match.
    std::vector<Case> cases = {
        {"plain", none, 20, 20, "top"},
        {"outside the top, on the bottom", none, 5, 5, "bottom"},
        {"nothing there", none, 300, 300, "(none)"},
        {"edge is half-open: right edge of top", none, 60, 20, "bottom"},
        {"alpha 0 is still hit", [](Scene& s) { s.top->setAlpha(0); }, 20, 20, "top"},
        {"alpha 0 parent is still hit", [](Scene& s) { s.group->setAlpha(0); }, 20, 20, "top"},
        {"scale 0 has no area", [](Scene& s) { s.top->setScale(0); }, 10, 10, "bottom"},
        {"scaleX 0 parent has no area", [](Scene& s) { s.group->setScaleX(0); }, 10, 20, "bottom"},
        {"invisible", [](Scene& s) { s.top->setVisible(false); }, 20, 20, "bottom"},
        {"invisible parent", [](Scene& s) { s.group->setVisible(false); }, 20, 20, "bottom"},
        {"not touchable lets it through", [](Scene& s) { s.top->setTouchable(false); }, 20, 20, "bottom"},
        {"not touchable parent", [](Scene& s) { s.group->setTouchable(false); }, 20, 20, "bottom"},
        {"not touchable with nothing below", [](Scene& s) { s.bottom->setTouchable(false); }, 5, 5, "(none)"},
        {"order decides", [](Scene& s) { s.stage->addChildAt(s.group, 0); }, 20, 20, "bottom"},
        {"rotated clockwise: the bar now hangs down", quarterTurnBar, 40, 90, "top"},
        {"rotated clockwise: nothing where it would be counter-clockwise", quarterTurnBar, 40, 20, "bottom"},
        {"rotated about a centre pivot: corner of the old square misses",
         [](Scene& s) {
             // Pivot and position move together, so the square turns in place about stage point
             // (35, 35). Its corners then reach 25 times the square root of 2, about 35.4, along
             // the axes. The point (12, 12) is 23 away in both x and y, and 46 is more than 35.4,
             // so it misses, though the unturned square covers it.
             s.top->setPivot(25, 25);
             s.top->setPosition(25, 25);
             s.top->setRotation(std::numbers::pi / 4);
         },
         12, 12, "bottom"},
        {"button body", none, 160, 10, "btn"},
        {"button label", none, 180, 20, "btn"},
        {"button child outside the body", none, 225, 5, "btn"},
        {"beside the button", none, 215, 30, "under"},
        {"disabled button lets it through", [](Scene& s) { s.btn->setEnabled(false); }, 160, 10, "under"},
        {"disabled button's child too", [](Scene& s) { s.btn->setEnabled(false); }, 225, 5, "under"},
        {"not touchable button", [](Scene& s) { s.btn->setTouchable(false); }, 160, 10, "under"},
        {"button at scale 0", [](Scene& s) { s.btn->setScale(0); }, 150, 0, "under"},
        {"button child not touchable, body below it",
         [](Scene& s) { s.icon->setX(0); s.icon->setTouchable(false); }, 155, 5, "btn"},
        {"button child not touchable, nothing of the button below",
         [](Scene& s) { s.icon->setTouchable(false); }, 225, 5, "under"},
        {"alpha 0 button", [](Scene& s) { s.btn->setAlpha(0); }, 160, 10, "btn"},
    };
    for (auto& c : cases) {
        // A new Scene for each row keeps one row's change from leaking into the next.
        Scene s;
        c.change(s);
        EXPECT_EQ(s.hitName(c.x, c.y), c.expect) << c.what;
    }
}

// Neither an empty container nor the stage itself counts as a hit, even at the origin where both
// sit. Only something with an area can be found.
TEST(HitTest, PlainObjectWithoutContentIsNeverHit) {
    Stage stage;
    auto c = std::make_shared<Container>();
    stage.addChild(c);
    EXPECT_EQ(stage.hitTest({0, 0}), nullptr);
}

// --- touches and buttons -------------------------------------------------------------------

struct Step {
    TouchPhase phase;
    double x, y;
};

TEST(ButtonTouch, TriggeredOnlyWhenATouchThatBeganOnItEndsInside) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int triggered;
    };
    const auto B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended;
    // The body covers x 150 to 210 and y 0 to 40, so (151, 1) and (209, 39) are just inside
    // opposite corners. A start at x 145 is on under, and one at x 120 is in the gap between
    // bottom and under. The point (225, 5) is on the icon, which counts as the button for the
    // start of a touch.
    std::vector<Case> cases = {
        {"tap", {{B, 170, 20}, {E, 170, 20}}, 1},
        {"ends elsewhere inside", {{B, 151, 1}, {E, 209, 39}}, 1},
        {"began on something else, ended inside", {{B, 145, 20}, {E, 170, 20}}, 0},
        {"began on nothing, ended inside", {{B, 120, 20}, {E, 170, 20}}, 0},
        {"began inside, ended outside", {{B, 170, 20}, {E, 170, 60}}, 0},
        {"out and back in", {{B, 170, 20}, {M, 300, 300}, {M, 171, 21}, {E, 171, 21}}, 1},
        {"moved out and ended out", {{B, 170, 20}, {M, 300, 300}, {E, 300, 300}}, 0},
        {"began on its child", {{B, 225, 5}, {E, 170, 20}}, 1},
        {"two taps", {{B, 170, 20}, {E, 170, 20}, {B, 170, 20}, {E, 170, 20}}, 2},
        {"an end with no beginning", {{E, 170, 20}}, 0},
    };
    for (auto& c : cases) {
        Scene s;
        int n = 0;
        s.btn->addEventListener(events::kTriggered, [&](Event& e) {
            // The event must name the button itself as target, also when the touch began on its
            // icon or label.
            EXPECT_EQ(e.target, s.btn.get());
            ++n;
        });
        for (const Step& st : c.steps) s.stage->touch(st.phase, st.x, st.y);
        EXPECT_EQ(n, c.triggered) << c.what;
        // Checked after each sequence, since a button left pressed would keep its down look after
        // the finger is gone.
        EXPECT_FALSE(s.btn->pressed()) << c.what;
    }
}

TEST(ButtonTouch, DisabledButtonTakesNoTouchesAndDisablingMidPressCancels) {
    Scene s;
    int n = 0;
    s.btn->addEventListener(events::kTriggered, [&](Event&) { ++n; });
    s.btn->setEnabled(false);
    // The disabled button is passed over during hit testing, so the tap lands on the object below
    // it instead of being swallowed.
    EXPECT_EQ(s.stage->tap(170, 20), s.under.get());
    s.btn->setEnabled(true);
    s.stage->touch(TouchPhase::Began, 170, 20);
    EXPECT_TRUE(s.btn->pressed());
    // Disabling must clear the pressed state at once, without waiting for the touch to end. The
    // Ended that follows is inside the body but must not fire, because the press it would complete
    // was cancelled.
    s.btn->setEnabled(false);
    EXPECT_FALSE(s.btn->pressed());
    s.stage->touch(TouchPhase::Ended, 170, 20);
    EXPECT_EQ(n, 0);
}

TEST(ButtonTouch, TriggeredDoesNotBubble) {
    Scene s;
    int seen = 0;
    s.stage->addEventListener(events::kTriggered, [&](Event&) { ++seen; });
    // This tap does fire on the button, but a listener on its parent hears nothing. Touch events
    // behave differently: those do reach the parents.
    s.stage->tap(170, 20);
    EXPECT_EQ(seen, 0);
}

TEST(ButtonTouch, PressedLookKeepsScaleAndBoundsAndShowsTheDownTexture) {
    Scene s;
    auto up = s.btn->upState();
    Rect before = s.btn->bounds();
    // No down texture has been set yet, so this first press shows that being pressed alone changes
    // neither scale nor bounds.
    s.stage->touch(TouchPhase::Began, 170, 20);
    EXPECT_TRUE(s.btn->pressed());
    EXPECT_EQ(s.btn->scaleX(), 1);
    Rect during = s.btn->bounds();
    EXPECT_EQ(during.width, before.width);
    EXPECT_EQ(during.x, before.x);
    // The first press is finished before the down texture is set, so the second half starts from
    // an unpressed button.
    s.stage->touch(TouchPhase::Ended, 170, 20);

    auto down = Texture::empty(60, 40, "down");
    s.btn->setDownState(down);
    // The body image is the button's first child, below label and icon. The cast is checked with
    // ASSERT because the lines after it use the pointer.
    auto* body = dynamic_cast<Image*>(s.btn->childAt(0).get());
    ASSERT_NE(body, nullptr);
    s.stage->touch(TouchPhase::Began, 170, 20);
    EXPECT_EQ(body->texture(), down);
    s.stage->touch(TouchPhase::Moved, 300, 300);  // dragged off: shows up again
    EXPECT_EQ(body->texture(), up);
    // Coming back inside during the same touch shows the down texture again, so the look follows
    // the position on each move and not just the start and end.
    s.stage->touch(TouchPhase::Moved, 170, 20);
    EXPECT_EQ(body->texture(), down);
    s.stage->touch(TouchPhase::Ended, 170, 20);
    EXPECT_EQ(body->texture(), up);
}

TEST(ButtonTouch, SetUpStateSwapsTheBodyAndResizesTheLabelBox) {
    auto b = std::make_shared<Button>(Texture::empty(60, 40), "Go");
    ASSERT_NE(b->textField(), nullptr);
    EXPECT_EQ(b->text(), "Go");
    EXPECT_EQ(b->textField()->boxWidth(), 60);
    auto bigger = Texture::empty(100, 50, "big");
    // A new up texture of another size resizes the body and the label box together. The button's
    // own size must then be 100 x 50, so the new texture is not squeezed into the old 60 x 40.
    b->setUpState(bigger);
    EXPECT_EQ(b->upState(), bigger);
    EXPECT_EQ(dynamic_cast<Image*>(b->childAt(0).get())->texture(), bigger);
    EXPECT_EQ(b->textField()->boxWidth(), 100);
    EXPECT_EQ(b->textField()->boxHeight(), 50);
    EXPECT_DOUBLE_EQ(b->width(), 100);
    EXPECT_DOUBLE_EQ(b->height(), 50);
}

TEST(ButtonTouch, LabelIsMadeOnlyWhenNeededWithTheDefaultStyle) {
    Button plain(Texture::empty(30, 30));
    EXPECT_EQ(plain.textField(), nullptr);
    EXPECT_EQ(plain.text(), "");
    // The single child is the body image. Without label text no field is created, and text() must
    // still work while there is none.
    EXPECT_EQ(plain.numChildren(), 1u);
    // Setting a text style creates the missing field. It takes the new font size, keeps the
    // defaults for the rest (bold, black) and gets the body's width of 30 as its box.
    plain.setFontSize(20);
    ASSERT_NE(plain.textField(), nullptr);
    EXPECT_EQ(plain.textField()->fontSize(), 20);
    EXPECT_TRUE(plain.textField()->bold());
    EXPECT_EQ(plain.textField()->color(), 0x000000u);
    EXPECT_EQ(plain.textField()->boxWidth(), 30);
}

TEST(ButtonTouch, AButtonThatRemovesItselfWhenTriggeredIsSafe) {
    Scene s;
    // A weak pointer lets the test see the destruction without delaying it. The handler must not
    // capture a shared_ptr to the button either, as the button would then own itself through its
    // listener.
    std::weak_ptr<Button> w = s.btn;
    int n = 0;
    s.btn->addEventListener(events::kTriggered, [&](Event& e) {
        ++n;
        // This drops the stage's reference, the last lasting one, while the button is still in the
        // middle of sending the event. The code that sends it has to keep the button alive until
        // the handlers are done.
        static_cast<DisplayObject*>(e.target)->removeFromParent();
    });
    s.btn.reset();  // the stage is the only owner now
    s.stage->tap(170, 20);
    EXPECT_EQ(n, 1);
    // Whatever kept the button alive during the event must be released by the time tap returns.
    EXPECT_TRUE(w.expired());
    EXPECT_EQ(s.stage->tap(170, 20), s.under.get());
}

TEST(StageTouch, MovedAndEndedGoToTheObjectTheTouchBeganOn) {
    Scene s;
    std::vector<std::string> log;
    s.top->addEventListener(events::kTouch, [&](Event& e) {
        EXPECT_EQ(e.target, s.top.get());
        // Logs the phase as a number (0 began, 1 moved, 2 ended) and x in stage coordinates: the
        // start is logged as 20, although it is 10 inside top.
        log.push_back("top " + std::to_string(int(e.phase)) + " " + std::to_string(int(e.x)));
    });
    // The group hears its child's touches: they bubble.
    s.group->addEventListener(events::kTouch, [&](Event&) { log.push_back("group"); });
    EXPECT_EQ(s.stage->touch(TouchPhase::Began, 20, 20), s.top.get());
    // The point (250, 250) is over nothing, yet top still gets the event and is returned: the
    // object is chosen once, at Began.
    EXPECT_EQ(s.stage->touch(TouchPhase::Moved, 250, 250), s.top.get());
    EXPECT_EQ(s.stage->touch(TouchPhase::Ended, 250, 250), s.top.get());
    EXPECT_EQ(s.stage->touch(TouchPhase::Ended, 20, 20), nullptr);  // nothing held any more
    // In each pair top comes before group, because the target hears an event before its parents
    // do.
    EXPECT_EQ(log, (std::vector<std::string>{"top 0 20", "group", "top 1 250", "group", "top 2 250",
                                             "group"}));
}

TEST(StageTouch, ATargetDestroyedDuringTheTouchIsForgotten) {
    Scene s;
    s.stage->touch(TouchPhase::Began, 20, 20);
    s.group->removeChild(s.top);
    // Group and this member were the two owners, so top is destroyed here. The stage must not keep
    // the held target alive, and must notice that it is gone instead of using a stale pointer.
    s.top.reset();
    EXPECT_EQ(s.stage->touch(TouchPhase::Ended, 20, 20), nullptr);
}

TEST(StageTouch, ANewTouchEndsTheOneStillHeld) {
    Scene s;
    int n = 0;
    s.btn->addEventListener(events::kTriggered, [&](Event&) { ++n; });
    s.stage->touch(TouchPhase::Began, 170, 20);
    // The earlier touch is ended at the new point, (20, 20). That is outside the button, so the
    // press is released without firing.
    s.stage->touch(TouchPhase::Began, 20, 20);  // ends the button's touch outside it
    EXPECT_FALSE(s.btn->pressed());
    EXPECT_EQ(n, 0);
}

TEST(StageTouch, TapOnNothingReturnsNull) {
    Scene s;
    // The stage does not offer itself as a fallback when no object lies under the point.
    EXPECT_EQ(s.stage->tap(300, 400), nullptr);
}

// --- enterFrame ----------------------------------------------------------------------------

TEST(EnterFrame, OnlyObjectsOnTheStageGetIt) {
    Scene s;
    std::vector<std::string> log;
    auto listen = [&](const DisplayObjectPtr& o) {
        // The raw pointer is deliberate: a shared_ptr stored in the object's own listener would be
        // a cycle and the object would never be freed.
        o->addEventListener(events::kEnterFrame, [&log, raw = o.get()](Event&) { log.push_back(raw->name()); });
    };
    auto offStage = img(1, 1, "off");
    listen(offStage);
    listen(s.top);
    listen(s.btn);
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"top", "btn"}));
    log.clear();
    s.group->removeChild(s.top);
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"btn"}));
}

// Being on the list is not enough to be called: btn is on it but has left the stage by its turn,
// so it is skipped. The new object late is on the stage but not on the list, so it waits for the
// next frame.
TEST(EnterFrame, TheListIsFixedBeforeTheFirstHandlerRuns) {
    Scene s;
    std::vector<std::string> log;
    auto late = img(1, 1, "late");
    late->addEventListener(events::kEnterFrame, [&](Event&) { log.push_back("late"); });
    s.btn->addEventListener(events::kEnterFrame, [&](Event&) { log.push_back("btn"); });
    // top runs first (lower in the tree): takes the button off, puts a new listener on.
    s.top->addEventListener(events::kEnterFrame, [&](Event&) {
        log.push_back("top");
        s.stage->removeChild(s.btn);
        s.stage->addChild(late);
    });
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"top"}));
    log.clear();
    // The handler on top runs again here, removing a button that is already off and adding late a
    // second time. Neither may fail, and late must still get its call in this frame.
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"top", "late"}));
}

// The stage keeps its list of listeners from frame to frame: every change between two frames
// (order, listeners on or off, a subtree added or taken off) must show in the next one.
TEST(EnterFrame, ChangesBetweenFramesShowInTheNextFrame) {
    Scene s;
    std::vector<std::string> log;
    auto listen = [&](DisplayObject* o) {
        // Hands back the listener's id, which is needed later to remove just that one listener.
        return o->addEventListener(events::kEnterFrame, [&log, o](Event&) { log.push_back(o->name()); });
    };
    auto frame = [&] {
        // Each call starts from an empty log, so the result holds one frame only.
        log.clear();
        s.stage->broadcastEnterFrame();
        return log;
    };
    listen(s.top.get());
    listen(s.btn.get());
    const ListenerId iconId = listen(s.icon.get());
    // The order is that of the tree: a parent comes before its children, and lower siblings before
    // higher ones. So btn comes before its icon.
    EXPECT_EQ(frame(), (std::vector<std::string>{"top", "btn", "icon"}));
    s.stage->addChildAt(s.btn, 0);  // only a change of order
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn", "icon", "top"}));
    s.icon->removeEventListener(events::kEnterFrame, iconId);
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn", "top"}));
    auto box = std::make_shared<Container>();
    auto deep = img(1, 1, "deep");
    box->addChild(deep);
    listen(deep.get());  // off the stage: not yet
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn", "top"}));
    // Added last, but called between btn and top, since the place in the tree decides and not the
    // time of registration.
    listen(s.bottom.get());
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn", "bottom", "top"}));
    s.group->addChild(box);
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn", "bottom", "top", "deep"}));
    s.bottom->removeAllEventListeners();
    // The whole box leaves, so deep drops out of the frame although its own parent and listener
    // did not change.
    s.group->removeChild(box);
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn", "top"}));
    s.top->removeEventListeners(events::kEnterFrame);
    EXPECT_EQ(frame(), (std::vector<std::string>{"btn"}));
}

// Changes of subtrees without listeners leave the list as it was; a change that moves a
// listener shows, even one deep under containers that listen to nothing themselves.
TEST(EnterFrame, MovingAListenerDeepInsideASubtreeShowsInTheNextFrame) {
    Scene s;
    std::vector<std::string> log;
    auto listen = [&](DisplayObject* o) {
        return o->addEventListener(events::kEnterFrame, [&log, o](Event&) { log.push_back(o->name()); });
    };
    auto box = std::make_shared<Container>(), inner = std::make_shared<Container>();
    auto deep = img(1, 1, "deep"), plain = img(1, 1, "plain");
    box->addChild(inner);
    inner->addChild(deep);
    listen(s.top.get());
    listen(s.btn.get());
    listen(deep.get());
    // The steps build on each other: each one changes the tree that the step before it left, so
    // their order matters and none can be taken out alone.
    const struct {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> frame;
    } steps[] = {
        {"box on top", [&] { s.stage->addChild(box); }, {"top", "btn", "deep"}},
        {"box to the bottom", [&] { s.stage->addChildAt(box, 0); }, {"deep", "top", "btn"}},
        {"box into group", [&] { s.group->addChild(box); }, {"top", "deep", "btn"}},
        {"box in group under top", [&] { s.group->addChildAt(box, 0); }, {"deep", "top", "btn"}},
        {"plain things come and go",
         [&] {
             // None of these objects has a listener, so the frame stays the same. Adding plain to
             // inner also takes it off the stage's own list, which leaves it beside deep for the
             // steps that follow.
             s.stage->addChildAt(plain, 0);
             s.stage->addChild(s.under);
             inner->addChild(plain);
             s.icon->removeFromParent();
         },
         {"deep", "top", "btn"}},
        {"deep out of inner", [&] { inner->removeChild(deep); }, {"top", "btn"}},
        {"deep back under plain's parent", [&] { inner->addChildAt(deep, 0); }, {"deep", "top", "btn"}},
        {"btn into box, above inner", [&] { box->addChild(s.btn); }, {"deep", "btn", "top"}},
        {"box off the stage", [&] { box->removeFromParent(); }, {"top"}},
    };
    for (const auto& step : steps) {
        // All steps share one scene, and only the log is cleared between them.
        step.make();
        log.clear();
        s.stage->broadcastEnterFrame();
        EXPECT_EQ(log, step.frame) << step.change;
    }
}

TEST(EnterFrame, AnObjectDestroyedByAnEarlierHandlerIsSkipped) {
    Scene s;
    int topCalls = 0;
    s.top->addEventListener(events::kEnterFrame, [&](Event&) { ++topCalls; });
    // The stage can listen too, and it is called before everything it contains. That lets it
    // destroy top before top's turn.
    s.stage->addEventListener(events::kEnterFrame, [&](Event&) {
        s.group->removeChildren();
        // Releases the last owner after group has let go, so the list now refers to a dead object,
        // which the broadcast must skip.
        s.top.reset();
    });
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(topCalls, 0);
}

// A handler that broadcasts again (a nested frame) reaches every listener of that moment, and
// the outer broadcast then goes on with the list it started with.
TEST(EnterFrame, AHandlersOwnBroadcastReachesTheListenersOfThatMoment) {
    Scene s;
    std::vector<std::string> log;
    auto late = img(1, 1, "late");
    late->addEventListener(events::kEnterFrame, [&](Event&) { log.push_back("late"); });
    s.btn->addEventListener(events::kEnterFrame, [&](Event&) { log.push_back("btn"); });
    bool nested = false;
    s.top->addEventListener(events::kEnterFrame, [&](Event&) {
        log.push_back("top");
        if (nested) return;
        // Set before the inner broadcast, which calls this same handler again. Setting it
        // afterwards would recurse without end.
        nested = true;
        s.stage->addChild(late);
        s.stage->broadcastEnterFrame();
    });
    s.stage->broadcastEnterFrame();
    // The outer frame lists top and btn. Its top logs and starts the inner frame, which runs top,
    // btn and late, and then the outer frame goes on with btn. The outer list was made before late
    // was added, so late appears once.
    EXPECT_EQ(log, (std::vector<std::string>{"top", "top", "btn", "late", "btn"}));
    log.clear();
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"top", "btn", "late"}));
}

// Put on another stage by an earlier handler: it is that stage's now, not this one's.
TEST(EnterFrame, AnObjectMovedToAnotherStageMidFrameIsSkipped) {
    Scene s;
    auto other = std::make_shared<Stage>();
    std::vector<std::string> log;
    s.btn->addEventListener(events::kEnterFrame, [&](Event&) { log.push_back("btn"); });
    s.icon->addEventListener(events::kEnterFrame, [&](Event&) { log.push_back("icon"); });
    s.top->addEventListener(events::kEnterFrame, [&](Event&) {
        log.push_back("top");
        // Adding the button to the other stage also takes it off this one, together with its icon.
        // Both were on this frame's list, so the check before each call has to ask which stage an
        // object is on, not just whether it is on one.
        other->addChild(s.btn);
    });
    s.stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"top"}));
    log.clear();
    // The listeners moved along with the objects and work on the new stage without being
    // registered again.
    other->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"btn", "icon"}));
}

// --- findByName ----------------------------------------------------------------------------

TEST(FindByName, TopmostVisibleObjectOfThatName) {
    Scene s;
    auto low = img(1, 1, "twin"), high = img(1, 1, "twin"), hidden = img(1, 1, "twin");
    s.group->addChild(high);    // inside group, which is above bottom
    s.stage->addChildAt(low, 0);
    EXPECT_EQ(s.stage->findByName("twin"), high.get());
    // Hidden is now the topmost of the three, so only its visibility keeps it from being returned.
    s.stage->addChild(hidden);
    hidden->setVisible(false);
    EXPECT_EQ(s.stage->findByName("twin"), high.get());
    s.group->setVisible(false);  // hides its subtree too
    // With group hidden, high is out as well, though its own visible flag is still set. The search
    // goes on down to low at the very bottom.
    EXPECT_EQ(s.stage->findByName("twin"), low.get());
    EXPECT_EQ(s.stage->findByName("btn"), s.btn.get());
    EXPECT_EQ(s.stage->findByName("nobody"), nullptr);
}

TEST(FindByText, TopmostVisibleTextFieldOrButtonLabelShowingExactlyThat) {
    Scene s;
    DisplayObject* ok = s.stage->findByText("OK");
    ASSERT_NE(ok, nullptr);  // the button's label (the button, or the field that draws it)
    // Either object is accepted, so the test does not fix whether a label match returns the button
    // or its inner field.
    EXPECT_TRUE(ok == s.btn.get() || ok->parent() == s.btn.get());
    auto low = std::make_shared<TextField>(50, 20, "two words");
    auto high = std::make_shared<TextField>(50, 20, "two words");
    s.stage->addChildAt(low, 0);
    s.group->addChild(high);
    EXPECT_EQ(s.stage->findByText("two words"), high.get());
    s.group->setVisible(false);
    EXPECT_EQ(s.stage->findByText("two words"), low.get());
    // A part of the shown text is not a match; the whole text has to be equal.
    EXPECT_EQ(s.stage->findByText("two"), nullptr);
    EXPECT_EQ(s.stage->findByText(""), nullptr);
}

TEST(FindByName, AChildIsAboveItsContainer) {
    Stage stage;
    auto c = std::make_shared<Container>();
    c->setName("n");
    auto kid = img(1, 1, "n");
    c->addChild(kid);
    stage.addChild(c);
    // Both objects match the name. The child is drawn over its container, so it counts as the
    // topmost and wins.
    EXPECT_EQ(stage.findByName("n"), kid.get());
}

}  // namespace
