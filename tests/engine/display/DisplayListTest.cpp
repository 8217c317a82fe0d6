// The display list: child order, names, reparenting, stage events, properties, bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/display/Container.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"

using namespace engine;

namespace {

// The texture's size is the image's size before any transform, which the worked numbers in the
// bounds tests build on.
std::shared_ptr<Image> img(double w, double h, const std::string& name = {}) {
    auto i = std::make_shared<Image>(Texture::empty(w, h));
    i->setName(name);
    return i;
}

std::shared_ptr<Container> box(const std::string& name = {}) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    return c;
}

// Lists names from the bottom child to the top one, so a single comparison checks both membership
// and order.
std::vector<std::string> names(const Container& c) {
    std::vector<std::string> out;
    for (auto& ch : c.children()) out.push_back(ch->name());
    return out;
}

using Names = std::vector<std::string>;

// --- child order ---------------------------------------------------------------------------

TEST(ContainerOrder, AddOnTopAddAtAndClamp) {
    auto c = box();
    c->addChild(img(1, 1, "a"));
    c->addChild(img(1, 1, "b"));
    c->addChildAt(img(1, 1, "first"), 0);
    // The list is {first, a, b} here, so index 2 lands between a and b.
    c->addChildAt(img(1, 1, "mid"), 2);
    // An index past the end is clamped: with four children present, 99 means position 4, the top.
    c->addChildAt(img(1, 1, "top"), 99);
    EXPECT_EQ(names(*c), (Names{"first", "a", "mid", "b", "top"}));
    EXPECT_EQ(c->childIndex(c->childAt(2).get()), 2);
    // Five children have indexes 0 to 4, so 5 is the first one out of range and gives null.
    EXPECT_EQ(c->childAt(5), nullptr);
}

TEST(ContainerOrder, ReAddingAChildOnlyMovesItAndSendsNoEvents) {
    Stage stage;
    auto c = box();
    stage.addChild(c);
    auto a = img(1, 1, "a"), b = img(1, 1, "b"), d = img(1, 1, "d");
    c->addChild(a);
    c->addChild(b);
    c->addChild(d);
    int events = 0;
    for (auto* o : {a.get(), b.get(), d.get()}) {
        // The local counter does not hide the events namespace, because a name before :: is looked
        // up only among namespaces and types. The listeners are added once the children are on the
        // stage, so just the moves below could raise the count.
        o->addEventListener(events::kAddedToStage, [&](Event&) { ++events; });
        o->addEventListener(events::kRemovedFromStage, [&](Event&) { ++events; });
    }
    c->addChild(a);  // to the top
    EXPECT_EQ(names(*c), (Names{"b", "d", "a"}));
    c->addChildAt(a, 0);
    EXPECT_EQ(names(*c), (Names{"a", "b", "d"}));
    // The index counts positions after the child has been taken out: {a, b, d} without a is {b,
    // d}, and inserting at 1 gives {b, a, d}.
    c->addChildAt(a, 1);
    EXPECT_EQ(names(*c), (Names{"b", "a", "d"}));
    EXPECT_EQ(events, 0);
}

TEST(ContainerOrder, GetChildByNameReturnsTheFirstOfThatName) {
    auto c = box();
    auto first = img(1, 1, "dup");
    c->addChild(img(1, 1, "other"));
    c->addChild(first);
    c->addChild(img(1, 1, "dup"));
    // Compares pointers, not names, since both images called "dup" would pass a comparison by
    // name.
    EXPECT_EQ(c->getChildByName("dup"), first);
    EXPECT_EQ(c->getChildByName("none"), nullptr);
    // Direct children only.
    auto inner = box("inner");
    inner->addChild(img(1, 1, "deep"));
    c->addChild(inner);
    EXPECT_EQ(c->getChildByName("deep"), nullptr);
}

TEST(ContainerOrder, AddingAChildThatHasAnotherParentMovesIt) {
    auto p1 = box(), p2 = box();
    auto a = img(1, 1, "a");
    p1->addChild(a);
    p1->addChild(img(1, 1, "b"));
    // The reference points into p1's own list, which the move changes.
    p2->addChild(p1->children().front());
    EXPECT_EQ(names(*p1), (Names{"b"}));
    EXPECT_EQ(names(*p2), (Names{"a"}));
    EXPECT_EQ(a->parent(), p2.get());
}

TEST(ContainerOrder, AnObjectCannotBecomeItsOwnAncestor) {
    auto outer = box(), inner = box();
    outer->addChild(inner);
    // Adding an object to itself or to its own descendant would close a loop: the owners would
    // keep each other alive and a walk up the parents would never end. Both calls are ignored, so
    // outer keeps its one child and no parent.
    outer->addChild(outer);
    inner->addChild(outer);
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(outer->numChildren(), 1u);
    EXPECT_EQ(inner->numChildren(), 0u);
}

TEST(ContainerOrder, RemoveChildVariants) {
    auto c = box();
    auto a = img(1, 1, "a"), b = img(1, 1, "b");
    c->addChild(a);
    c->addChild(b);
    c->addChild(img(1, 1, "x"));
    c->removeChild(a);
    EXPECT_EQ(a->parent(), nullptr);
    // With a gone the list is {b, x}, so index 1 is x.
    c->removeChildAt(1);
    EXPECT_EQ(names(*c), (Names{"b"}));
    c->removeChildAt(7);  // out of range: nothing
    b->removeFromParent();
    EXPECT_EQ(c->numChildren(), 0u);
    c->addChild(a);
    c->addChild(b);
    c->removeChildren();
    EXPECT_EQ(c->numChildren(), 0u);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(ContainerOrder, ADestroyedContainerClearsItsChildrensParentLinks) {
    auto kid = img(1, 1);
    {
        auto c = box();
        c->addChild(kid);
        EXPECT_EQ(kid->parent(), c.get());
    }
    // The test's own reference keeps the image alive after its container is gone, so a parent link
    // left in place would point to freed memory.
    EXPECT_EQ(kid->parent(), nullptr);
    EXPECT_EQ(kid->stage(), nullptr);  // walks the (cleared) parent chain
}

TEST(ContainerOrder, ContainsItselfAndDescendantsOnly) {
    auto c = box(), inner = box();
    auto leaf = img(1, 1);
    c->addChild(inner);
    inner->addChild(leaf);
    EXPECT_TRUE(c->contains(c.get()));
    EXPECT_TRUE(c->contains(leaf.get()));
    EXPECT_FALSE(inner->contains(c.get()));
    EXPECT_FALSE(c->contains(nullptr));
}

// --- stage events --------------------------------------------------------------------------

struct StageEvents : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<std::string> log;
    // Logs "+name" and "-name" for one object. The handlers capture a raw pointer because a shared
    // one would make the object own itself through its listeners, and it would never be freed.
    void watch(const DisplayObjectPtr& o) {
        auto* raw = o.get();
        o->addEventListener(events::kAddedToStage, [this, raw](Event& e) {
            EXPECT_EQ(e.target, raw);
            EXPECT_NE(raw->stage(), nullptr);
            log.push_back("+" + raw->name());
        });
        o->addEventListener(events::kRemovedFromStage, [this, raw](Event&) {
            EXPECT_NE(raw->stage(), nullptr);  // still on the stage while it is told
            log.push_back("-" + raw->name());
        });
    }
};

TEST_F(StageEvents, AddedToStageReachesEveryDescendantInsideTheAdd) {
    auto group = box("group"), inner = box("inner");
    auto leaf = img(1, 1, "leaf"), sibling = img(1, 1, "sibling");
    group->addChild(inner);
    inner->addChild(leaf);
    group->addChild(sibling);
    // Containers and images are converted to the base pointer because the elements of a braced
    // list need one common type.
    for (DisplayObjectPtr o : {DisplayObjectPtr(group), DisplayObjectPtr(inner), DisplayObjectPtr(leaf),
                               DisplayObjectPtr(sibling)})
        watch(o);
    auto holder = box("holder");
    watch(holder);
    holder->addChild(group);  // not on the stage: nothing yet
    EXPECT_TRUE(log.empty());
    stage->addChild(holder);
    // A parent is told before its children, and a branch is finished before the next sibling
    // starts: leaf, below inner, comes ahead of sibling.
    EXPECT_EQ(log, (Names{"+holder", "+group", "+inner", "+leaf", "+sibling"}));
    log.clear();
    holder->removeChild(group);
    EXPECT_EQ(log, (Names{"-group", "-inner", "-leaf", "-sibling"}));
    EXPECT_EQ(group->stage(), nullptr);
}

TEST_F(StageEvents, AHandlerMayRemoveItsOwnListener) {
    auto a = img(1, 1, "a");
    int calls = 0;
    ListenerId id = 0;
    // The id is captured by reference because it is known only once this call returns, which is
    // before the event can fire.
    id = a->addEventListener(events::kAddedToStage, [&](Event&) {
        ++calls;
        a->removeEventListener(events::kAddedToStage, id);
    });
    stage->addChild(a);
    stage->removeChild(a);
    stage->addChild(a);
    EXPECT_EQ(calls, 1);
}

TEST_F(StageEvents, AHandlerMayAddChildrenAndTheyAreToldOnce) {
    auto parent = box("parent");
    auto late = img(1, 1, "late");
    watch(late);
    // There are two ways to reach late: its own add to a parent already on the stage, and the walk
    // through parent's subtree that is still under way. It must be told by just one of them.
    parent->addEventListener(events::kAddedToStage, [&](Event&) { parent->addChild(late); });
    stage->addChild(parent);
    EXPECT_EQ(log, (Names{"+late"}));
    EXPECT_EQ(late->stage(), stage.get());
}

TEST_F(StageEvents, AHandlerThatTakesASiblingOffSparesItTheAddedEvent) {
    auto group = box("group");
    auto a = img(1, 1, "a"), b = img(1, 1, "b");
    group->addChild(a);
    group->addChild(b);
    watch(b);
    a->addEventListener(events::kAddedToStage, [&](Event&) { b->removeFromParent(); });
    stage->addChild(group);
    // It was on the stage for a moment, so it hears that it left; it never hears that it came,
    // because it was no longer there when its turn came.
    EXPECT_EQ(log, (Names{"-b"}));
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(StageEvents, AHandlerThatRemovesItsObjectDuringTheAddIsSafe) {
    // Once added, the stage is the only owner; the object must outlive its own handler.
    auto once = img(1, 1, "once");
    // The handler finds its object through e.target, since the variable once has been moved from
    // by the time the handler runs.
    once->addEventListener(events::kAddedToStage, [&](Event& e) {
        static_cast<DisplayObject*>(e.target)->removeFromParent();
        // Reading the name here needs the object alive after its last owner let go, so the add or
        // the dispatch has to hold a reference until all listeners have run.
        log.push_back(static_cast<DisplayObject*>(e.target)->name());
    });
    once->addEventListener(events::kAddedToStage, [&](Event&) { log.push_back("second listener"); });
    std::weak_ptr<DisplayObject> w = once;
    stage->addChild(std::move(once));
    // That reference must also be dropped again: once addChild returns, nothing keeps the object.
    EXPECT_TRUE(w.expired());
    EXPECT_EQ(stage->numChildren(), 0u);
    EXPECT_EQ(log, (Names{"once", "second listener"}));
}

TEST_F(StageEvents, MovingBetweenContainersOnTheStageSaysRemovedThenAdded) {
    auto p1 = box("p1"), p2 = box("p2");
    stage->addChild(p1);
    stage->addChild(p2);
    auto a = img(1, 1, "a");
    p1->addChild(a);
    // Watching starts after the first add, so the log holds only what the move sends.
    watch(a);
    p2->addChild(a);
    EXPECT_EQ(log, (Names{"-a", "+a"}));
}

TEST_F(StageEvents, RemoveChildrenTellsEachChild) {
    auto a = img(1, 1, "a"), b = img(1, 1, "b");
    stage->addChild(a);
    stage->addChild(b);
    watch(a);
    watch(b);
    stage->removeChildren();
    // Sorted because the test does not fix the order in which the children are told.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Names{"-a", "-b"}));
    EXPECT_EQ(stage->numChildren(), 0u);
}

TEST_F(StageEvents, ListenerRemovedByAnEarlierHandlerOfTheSameEventDoesNotRun) {
    auto a = img(1, 1, "a");
    ListenerId second = 0;
    a->addEventListener(events::kAddedToStage,
                        [&](Event&) { a->removeEventListener(events::kAddedToStage, second); });
    // The first listener captured this id by reference and removes it during the event, when this
    // listener is registered but has not had its turn.
    second = a->addEventListener(events::kAddedToStage, [&](Event&) { log.push_back("second"); });
    stage->addChild(a);
    EXPECT_TRUE(log.empty());
}

TEST_F(StageEvents, BroadcastEventReachesTheWholeSubtree) {
    auto group = box("g");
    auto leaf = img(1, 1, "l");
    group->addChild(leaf);
    for (auto* o : {static_cast<DisplayObject*>(group.get()), static_cast<DisplayObject*>(leaf.get())})
        o->addEventListener("ping", [this, o](Event& e) {
            // A broadcast makes each receiver the target in turn, unlike bubbling, where the
            // target stays the object that dispatched.
            EXPECT_EQ(e.target, o);
            log.push_back(o->name());
        });
    Event e("ping");
    group->broadcastEvent(e);
    EXPECT_EQ(log, (Names{"g", "l"}));
}

// --- bubbling ------------------------------------------------------------------------------

TEST(Bubbling, BubblingEventsWalkUpAndStopPropagationEndsTheWalk) {
    auto outer = box("outer"), inner = box("inner");
    auto leaf = img(1, 1, "leaf");
    outer->addChild(inner);
    inner->addChild(leaf);
    std::vector<std::string> seen;
    for (auto* o : {static_cast<DisplayObject*>(outer.get()), static_cast<DisplayObject*>(inner.get()),
                    static_cast<DisplayObject*>(leaf.get())})
        o->addEventListener("poke", [&seen, o, lp = leaf.get()](Event& e) {
            // On the way up the target stays the leaf, while currentTarget changes to the object
            // whose listeners are running.
            EXPECT_EQ(e.target, lp);
            EXPECT_EQ(e.currentTarget, o);
            seen.push_back(o->name());
        });
    Event up("poke", true);
    leaf->dispatchEvent(up);
    EXPECT_EQ(seen, (Names{"leaf", "inner", "outer"}));

    seen.clear();
    Event flat("poke", false);
    leaf->dispatchEvent(flat);
    EXPECT_EQ(seen, (Names{"leaf"}));

    seen.clear();
    // From here inner has two listeners, the recorder and this one, which ends the walk before
    // outer.
    inner->addEventListener("poke", [](Event& e) { e.stopPropagation(); });
    Event stopped("poke", true);
    leaf->dispatchEvent(stopped);
    // Every listener of the object that stopped it still runs.
    EXPECT_EQ(seen, (Names{"leaf", "inner"}));
}

TEST(Bubbling, AHandlerThatDetachesTheTargetStillReachesTheOldParents) {
    auto outer = box("outer");
    outer->addChild(img(1, 1, "leaf"));
    // A raw pointer, so that outer stays the only owner and the removal in the handler really
    // drops the last reference.
    DisplayObject* leaf = outer->childAt(0).get();
    std::vector<std::string> seen;
    leaf->addEventListener("poke", [&](Event&) {
        seen.push_back("leaf");
        // From here the leaf has no parent link to follow, so the way up to outer must be known
        // before the handlers run.
        leaf->removeFromParent();  // drops the last owner
    });
    outer->addEventListener("poke", [&](Event&) { seen.push_back("outer"); });
    Event e("poke", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(seen, (Names{"leaf", "outer"}));
    EXPECT_EQ(outer->numChildren(), 0u);
}

// --- properties ----------------------------------------------------------------------------

TEST(Properties, AlphaIsClampedWhenSet) {
    struct Case { double in, out; };
    // Values above 1 are cut, not read as percentages: 60 gives 1, not 0.6. NAN needs its own care
    // because comparisons with it are false, so a plain clamp would let it through; it must become
    // 0.
    for (Case c : {Case{60, 1}, Case{100, 1}, Case{1.5, 1}, Case{1, 1}, Case{0.25, 0.25}, Case{0, 0},
                   Case{-0.2, 0}, Case{NAN, 0}}) {
        Image a(Texture::empty(1, 1));
        a.setAlpha(c.in);
        EXPECT_EQ(a.alpha(), c.out) << "set " << c.in;
        Image b(Texture::empty(1, 1));
        b.setProp(Prop::Alpha, c.in);
        EXPECT_EQ(b.alpha(), c.out) << "setProp " << c.in;
    }
}

TEST(Properties, PropsReadAndWriteTheirFields) {
    Image o(Texture::empty(10, 20));
    // Pairs each property with its own getter, and the values all differ, so a write that lands in
    // the wrong field shows up.
    struct Case { Prop p; double v; double (DisplayObject::*get)() const; };
    for (Case c : {Case{Prop::X, 3, &DisplayObject::x}, Case{Prop::Y, -4, &DisplayObject::y},
                   Case{Prop::ScaleX, 0, &DisplayObject::scaleX}, Case{Prop::ScaleY, 2, &DisplayObject::scaleY},
                   Case{Prop::Rotation, 0.5, &DisplayObject::rotation},
                   Case{Prop::PivotX, 5, &DisplayObject::pivotX}, Case{Prop::PivotY, 6, &DisplayObject::pivotY}}) {
        o.setProp(c.p, c.v);
        EXPECT_EQ((o.*c.get)(), c.v);
        EXPECT_EQ(o.getProp(c.p), c.v);
    }
}

TEST(Properties, WidthAndHeightPropsScale) {
    Image o(Texture::empty(10, 20));
    o.setProp(Prop::Width, 30);
    o.setProp(Prop::Height, 10);
    // The unscaled image is 10 by 20, so width 30 needs scale 30 / 10 = 3 and height 10 needs 10 /
    // 20 = 0.5.
    EXPECT_DOUBLE_EQ(o.scaleX(), 3);
    EXPECT_DOUBLE_EQ(o.scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(o.getProp(Prop::Width), 30);
    EXPECT_DOUBLE_EQ(o.getProp(Prop::Height), 10);
}

// --- transform and bounds ------------------------------------------------------------------

void expectRect(const Rect& r, double x, double y, double w, double h) {
    // A tolerance is needed because the cosine of pi / 2 is not exactly zero in floating point,
    // which leaves tiny remainders in turned boxes.
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(Bounds, ImageWithPivotScaleAndRotation) {
    auto i = img(40, 20);
    i->setPosition(100, 100);
    i->setPivot(20, 10);
    // The pivot, not the corner, sits at the position: 100 - 20 = 80 and 100 - 10 = 90.
    expectRect(i->bounds(), 80, 90, 40, 20);
    i->setScale(2);
    // The pivot offset is scaled as well: 100 - 2 * 20 = 60 and 100 - 2 * 10 = 80.
    expectRect(i->bounds(), 60, 80, 80, 40);
    i->setRotation(std::numbers::pi / 2);
    // The 80 by 40 box turns about its centre at (100, 100) and becomes 40 by 80, so its corner is
    // at 100 - 20 = 80 and 100 - 40 = 60.
    expectRect(i->bounds(), 80, 60, 40, 80);
    // Width and height measure the turned box as the parent sees it, not the image's own sides.
    EXPECT_NEAR(i->width(), 40, 1e-9);
    EXPECT_NEAR(i->height(), 80, 1e-9);
}

TEST(Bounds, RotationIsClockwiseAboutThePivot) {
    auto i = img(10, 2);
    i->setPosition(50, 50);
    i->setRotation(std::numbers::pi / 2);  // the bar's +x end turns to point down the screen
    Point end = i->localToGlobal({10, 0});
    EXPECT_NEAR(end.x, 50, 1e-9);
    EXPECT_NEAR(end.y, 60, 1e-9);
    // The turn maps (x, y) to (-y, x), so the bar's thickness of 2 lies to the left of the
    // position: x runs from 48 to 50 and y from 50 to 60.
    expectRect(i->bounds(), 48, 50, 2, 10);
}

TEST(Bounds, ContainerIsTheUnionOfItsTransformedChildrenAsTheyAreNow) {
    auto c = box();
    auto a = img(10, 10), b = img(20, 5);
    a->setPosition(-5, 0);
    b->setPosition(30, 40);
    c->addChild(a);
    c->addChild(b);
    c->setPosition(100, 0);
    // a covers x -5 to 5 and y 0 to 10, b covers x 30 to 50 and y 40 to 45. The union is 55 by 45
    // from (-5, 0), moved by 100 in x.
    expectRect(c->bounds(), 95, 0, 55, 45);
    b->setScale(2);  // read again: no caching
    // b now reaches x 70 and y 50, so the union is 75 by 50.
    expectRect(c->bounds(), 95, 0, 75, 50);
    c->setRotation(std::numbers::pi / 2);
    // (x, y) -> (-y, x) then +100 on x.
    expectRect(c->bounds(), 50, -5, 50, 75);
    EXPECT_NEAR(c->width(), 50, 1e-9);
    EXPECT_NEAR(c->height(), 75, 1e-9);
}

TEST(Bounds, NestedScaledContainers) {
    auto outer = box(), inner = box();
    auto leaf = img(10, 10);
    inner->addChild(leaf);
    inner->setScale(3);
    inner->setPosition(5, 5);
    outer->addChild(inner);
    outer->setScaleX(0.5);
    // Inside outer the leaf covers 5 to 35 both ways; outer halves x only, giving 2.5 to 17.5,
    // while y stays 5 to 35.
    expectRect(outer->bounds(), 2.5, 5, 15, 30);
    // Measured in outer's own space, so outer's scale does not count.
    expectRect(leaf->boundsIn(outer.get()), 5, 5, 30, 30);
    // Here the target lies below the measured object, so the transforms are undone on the way down
    // and the leaf's own 10 by 10 box comes back.
    expectRect(outer->boundsIn(leaf.get()), 0, 0, 10, 10);
}

TEST(Bounds, EmptyContainerIsAPointAtItsOrigin) {
    auto c = box();
    c->setPosition(7, 8);
    // With no children there are no edges to join, so the result is a box of zero size at the
    // container's position.
    expectRect(c->bounds(), 7, 8, 0, 0);
    EXPECT_EQ(c->width(), 0);
}

TEST(Bounds, SetWidthAndHeightScaleTheObject) {
    struct Case { const char* what; std::function<DisplayObjectPtr()> make; };
    // Each entry measures 40 by 20 before scaling, so all need scales of size 2.5 and 1.5. At
    // scale 0 the current width is 0 and cannot be divided by, so the scale has to come from the
    // unscaled size.
    std::vector<Case> cases = {
        {"image", [] { return img(40, 20); }},
        {"image at scale 0", [] { auto i = img(40, 20); i->setScale(0); return i; }},
        {"flipped image", [] { auto i = img(40, 20); i->setScaleX(-2); return i; }},
        {"container", [] {
             auto c = box();
             auto a = img(10, 10), b = img(10, 10);
             // The second image ends at (40, 20), which gives the container the same unscaled size
             // as the single images.
             b->setPosition(30, 10);
             c->addChild(a);
             c->addChild(b);
             c->setScale(1.5);
             return DisplayObjectPtr(c);
         }},
    };
    for (auto& c : cases) {
        auto o = c.make();
        o->setWidth(100);
        o->setHeight(30);
        // Checked after both calls, so setting the height must also leave the width alone.
        EXPECT_NEAR(o->width(), 100, 1e-9) << c.what;
        EXPECT_NEAR(o->height(), 30, 1e-9) << c.what;
    }
    // Index 2 is the flipped image, so this line depends on the order of the list. make() builds a
    // fresh one at scale -2, and width 10 should turn that into 10 / 40 = 0.25 with the minus sign
    // kept.
    auto flipped = cases[2].make();
    flipped->setWidth(10);
    EXPECT_LT(flipped->scaleX(), 0);  // the flip is kept
}

TEST(Bounds, SetWidthOfSomethingWithoutSizeChangesNothing) {
    auto c = box();
    c->setWidth(100);
    // No scale can give an empty container a width, so the old scale stays instead of becoming
    // infinite or NaN.
    EXPECT_EQ(c->scaleX(), 1);
}

TEST(Transform, LocalToGlobalAndBackThroughRotatedParents) {
    Stage stage;
    auto outer = box(), inner = box();
    auto leaf = img(10, 10);
    stage.addChild(outer);
    outer->addChild(inner);
    inner->addChild(leaf);
    outer->setPosition(100, 50);
    outer->setRotation(0.7);
    outer->setScale(1.5);
    inner->setPivot(3, 4);
    // An uneven, mirrored scale around the rotated leaf skews it, so the combined transform cannot
    // be held as one position, scale and rotation; full matrices are needed.
    inner->setScaleY(-2);
    leaf->setPosition(8, 9);
    leaf->setRotation(-1.2);
    for (Point p : {Point{0, 0}, Point{10, 0}, Point{3.5, -7}}) {
        Point g = leaf->localToGlobal(p);
        Point back = leaf->globalToLocal(g);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
        // The same through an explicit chain of local matrices.
        Matrix chain = leaf->localMatrix().then(inner->localMatrix()).then(outer->localMatrix());
        // then() puts the innermost transform first: leaf, inner, outer. The stage adds nothing to
        // the chain.
        Point q = chain.apply(p.x, p.y);
        EXPECT_NEAR(g.x, q.x, 1e-9);
        EXPECT_NEAR(g.y, q.y, 1e-9);
    }
    // Between siblings' subtrees: leaf -> other = leaf -> root -> other.
    auto other = img(1, 1);
    other->setPosition(-20, 30);
    other->setRotation(2);
    stage.addChild(other);
    Point viaRoot = other->globalToLocal(leaf->localToGlobal({1, 2}));
    // transformTo goes straight from the leaf's space to the other object's and must agree with
    // the route through global coordinates.
    Point direct = leaf->transformTo(other.get()).apply(1, 2);
    EXPECT_NEAR(direct.x, viaRoot.x, 1e-9);
    EXPECT_NEAR(direct.y, viaRoot.y, 1e-9);
}

TEST(Transform, LocalMatrixIsPivotScaleRotateTranslate) {
    Image o(Texture::empty(1, 1));
    o.setPivot(2, 3);
    // Uneven scales make the order visible: turning before scaling would take the example below to
    // (0, 12) instead of (0, 6), and y would end at 32.
    o.setScaleX(2);
    o.setScaleY(4);
    o.setRotation(std::numbers::pi / 2);
    o.setPosition(10, 20);
    // (5, 3): minus pivot (3, 0), scaled (6, 0), turned clockwise (0, 6), moved (10, 26).
    Point p = o.localMatrix().apply(5, 3);
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 26, 1e-9);
}

TEST(Transform, StageIsFoundThroughTheParentChain) {
    auto stage = std::make_shared<Stage>(320, 480);
    auto c = box();
    auto leaf = img(1, 1);
    c->addChild(leaf);
    // Having a parent is not enough: the chain ends at c, which is not a stage.
    EXPECT_FALSE(leaf->onStage());
    stage->addChild(c);
    EXPECT_EQ(leaf->stage(), stage.get());
    // The search starts at the object itself, so a stage finds itself.
    EXPECT_EQ(stage->stage(), stage.get());
    EXPECT_EQ(stage->stageWidth(), 320);
}

}  // namespace
