/*
 * Runs one pairing round on a host container that the board refers to only weakly. Pieces are
 * added first, then dealt onto rows or matched to their own slots, and arm connects their
 * triggered events to the two click methods. A circle tap only changes selectedCircleName; a slot
 * tap spends that selection as a try and lowers remainingTrials. When that count reaches zero,
 * ended_ is set and the end action runs. Circles and slots share their index with their vectors of
 * listener ids, where 0 means no handler.
 */
#include "game/objects/MatchingBoard.hpp"

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/ShuffleArray.hpp"
#include "game/objects/StarRevealParticles.hpp"

namespace objects {

MatchingBoard::MatchingBoard(TryLook look, std::function<void()> endAction)
    : look_(look), endAction_(std::move(endAction)), self_(std::make_shared<MatchingBoard*>(this)) {}

// The host may keep the pieces longer than the board lives, so their listeners are taken off here
// as well as the shared pointer being emptied.
MatchingBoard::~MatchingBoard() {
    *self_ = nullptr;
    for (size_t i = 0; i < circles_.size(); ++i) clearHandler(static_cast<int>(i));
    for (size_t k = 0; k < slots_.size(); ++k)
        if (slotListeners_[k]) slots_[k]->removeEventListener(engine::events::kTriggered, slotListeners_[k]);
}

std::shared_ptr<engine::Container> MatchingBoard::host() const {
    return std::dynamic_pointer_cast<engine::Container>(host_.lock());
}

// "r12" gives 12 and "r2x" gives 2, while "", "r" and "rx" give 0. Two names without digits
// therefore have equal keys.
int MatchingBoard::pairKey(const std::string& name) {
    if (name.size() < 2 || !std::isdigit(static_cast<unsigned char>(name[1]))) return 0;
    return std::atoi(name.c_str() + 1);
}

void MatchingBoard::addSlots(engine::Container& host, int count, const std::string& texture,
                             const std::string& namePrefix) {
    host_ = host.weak_from_this();
    for (int k = 1; k <= count; ++k) {
        // One picture for every look; the disabled look dims it.
        auto tex = textureNamed(texture);
        auto slot = std::make_shared<engine::Button>(tex, "", tex);
        slot->setName(namePrefix + std::to_string(k));
        slots_.push_back(slot);
        slotListeners_.push_back(0);
        host.addChild(slot);
    }
}

void MatchingBoard::addCircles(engine::Container& host, const std::vector<Circle>& circles) {
    host_ = host.weak_from_this();
    for (const Circle& c : circles) {
        auto normal = textureNamed(c.normal);
        auto circle = std::make_shared<MatchingCircleButton>("", normal, c.name, textureNamed(c.selected), normal);
        circles_.push_back(circle);
        circleListeners_.push_back(0);
        host.addChild(circle);
    }
    // Counted over circles_, not over the argument, so a second call yields the total of both.
    remainingTrials = static_cast<int>(circles_.size());
}

void MatchingBoard::addLabels(engine::Container& host, const std::vector<std::string>& textures) {
    host_ = host.weak_from_this();
    for (size_t i = 0; i < textures.size(); ++i) {
        auto label = std::make_shared<engine::Image>(textureNamed(textures[i]));
        label->setName("l" + std::to_string(i + 1));
        labels_.push_back(label);
        host.addChild(label);
    }
    leftImagesArray.assign(labels_.begin(), labels_.end());
}

void MatchingBoard::layoutRows(double stageWidth, double slotX, double labelOffset) {
    if (circles_.empty()) return;
    // Only a copy is shuffled: circles_ must keep its order because circleListeners_ and the
    // indices held by the handlers refer to it.
    std::vector<std::shared_ptr<MatchingCircleButton>> circlesArray = circles_;
    shuffleArray(circlesArray);
    // The first circle's width serves for the whole column: on a stage 320 wide with circles 80
    // wide, each one gets x 240.
    const double circleX = stageWidth - circles_[0]->width();
    for (size_t i = 0; i < circlesArray.size(); ++i)
        circlesArray[i]->setPosition(circleX, kRowStep * static_cast<double>(i + 1));

    leftImagesArray.assign(labels_.begin(), labels_.end());
    shuffleArray(leftImagesArray);
    // The index sets both the row and the place in leftImagesArray, which is how a tap on slot k
    // later finds its label at element k - 1.
    for (size_t i = 0; i < leftImagesArray.size(); ++i)
        leftImagesArray[i]->setPosition(0, kRowStep * static_cast<double>(i + 1) + labelOffset);

    for (size_t k = 0; k < slots_.size(); ++k) slots_[k]->setPosition(slotX, kRowStep * static_cast<double>(k + 1));
}

// The slot's own name now supplies the pair key, so the prefix given to addSlots must be one
// character: "s3" pairs with "r3", but "spot3" would have key 0.
void MatchingBoard::slotsAreLabels() { leftImagesArray.assign(slots_.begin(), slots_.end()); }

void MatchingBoard::arm() {
    // Works once, so pieces added after this call get no handler.
    if (armed_) return;
    armed_ = true;
    std::weak_ptr<MatchingBoard*> weak = self_;
    for (size_t k = 0; k < slots_.size(); ++k) {
        // Slots report themselves counted from 1, circles by their index from 0.
        const int n = static_cast<int>(k + 1);
        slotListeners_[k] = slots_[k]->addEventListener(engine::events::kTriggered, [weak, n](engine::Event&) {
            if (auto s = weak.lock(); s && *s) (*s)->onDummyButtonClicked(n);
        });
    }
    for (size_t i = 0; i < circles_.size(); ++i) {
        const int idx = static_cast<int>(i);
        circleListeners_[i] = circles_[i]->addEventListener(engine::events::kTriggered, [weak, idx](engine::Event&) {
            if (auto s = weak.lock(); s && *s) (*s)->onCircleBtnClicked(idx);
        });
    }
}

std::shared_ptr<MatchingCircleButton> MatchingBoard::circleNamed(const std::string& name) const {
    for (const auto& c : circles_)
        if (c->name() == name) return c;
    return nullptr;
}

bool MatchingBoard::circleLive(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= circles_.size()) return false;
    return circleListeners_[static_cast<size_t>(i)] != 0 && circles_[static_cast<size_t>(i)]->enabled();
}

void MatchingBoard::clearHandler(int i) {
    if (i < 0 || static_cast<size_t>(i) >= circles_.size()) return;
    // A reference, so setting it to 0 below updates the vector; a second call then removes nothing
    // and circleLive turns false.
    auto& id = circleListeners_[static_cast<size_t>(i)];
    if (id) circles_[static_cast<size_t>(i)]->removeEventListener(engine::events::kTriggered, id);
    id = 0;
}

void MatchingBoard::onCircleBtnClicked(int i) {
    if (ended_ || i < 0 || static_cast<size_t>(i) >= circles_.size()) return;
    const auto& t = circles_[static_cast<size_t>(i)];
    ZelvoAndroidApp::playSound("ButtonSfx");
    // At most one circle is selected, known by its name, so names must be unique on a board.
    // Tapping r1 and then r3 leaves r3 selected; tapping r3 again leaves none.
    if (!selectedCircleName) {
        selectedCircleName = t->name();
        t->setSelectedState(true);
    } else if (*selectedCircleName == t->name()) {
        selectedCircleName.reset();
        t->setSelectedState(false);
    } else {
        if (auto other = circleNamed(*selectedCircleName)) other->setSelectedState(false);
        t->setSelectedState(true);
        selectedCircleName = t->name();
    }
}

void MatchingBoard::onDummyButtonClicked(int k) {
    // Once the end action has run the board is over, whatever still reaches it.
    if (ended_ || k < 1 || static_cast<size_t>(k) > slots_.size()) return;
    ZelvoAndroidApp::playSound("ButtonSfx");
    // A slot tapped with no circle selected makes the sound but costs no try.
    if (selectedCircleName) {
        const std::shared_ptr<MatchingCircleButton> c = circleNamed(*selectedCircleName);
        // clearHandler works by index, so the circle found by name is looked up again by pointer.
        int ci = -1;
        for (size_t i = 0; i < circles_.size(); ++i)
            if (circles_[i] == c) ci = static_cast<int>(i);
        const auto& s = slots_[static_cast<size_t>(k) - 1];
        auto h = host();
        // If the host is gone, no try is counted and only the selection is dropped.
        if (c && h) {
            --remainingTrials;
            const auto& label = static_cast<size_t>(k) <= leftImagesArray.size()
                                    ? leftImagesArray[static_cast<size_t>(k) - 1]
                                    : nullptr;
            // With l2 dealt into row 3, circle r2 is right on slot 3 and wrong on the others. A
            // slot that has no label makes the try wrong, not void.
            const bool right = label && pairKey(c->name()) == pairKey(label->name());
            if (right) {
                if (look_.placedScale != 1) c->setScale(look_.placedScale);
                c->setPosition(s->x(), s->y());
                c->setMoved(true);
                c->setSelectedState(false);
                c->setDummyUsedName(s->name());
                if (look_.hideRightSlot) s->setAlpha(0);
                // A filled slot takes no second circle; after a wrong try the slot stays open for
                // another one.
                s->setEnabled(false);
                // The circle stays enabled; without its handler a tap on it does nothing.
                clearHandler(ci);
                ZelvoAndroidApp::playSound("CorrectSfx");
                auto burst = std::make_shared<StarRevealParticles>();
                h->addChild(burst);
                burst->explode(1);
                // The circle already stands on the slot, so with kRowsLook a slot at (100, 240)
                // puts the burst at (140, 280).
                burst->setPosition(c->x() + look_.burstDx, c->y() + look_.burstDy);
                bursts_.push_back(burst);
                ++correctAnswersCount;
            } else {
                ZelvoAndroidApp::playSound("WrongAnswer");
                // The circle keeps its place and loses its handler, so its single try is spent.
                clearHandler(ci);
                c->setEnabled(false);
                c->setSelectedState(false);
                auto cross = std::make_shared<engine::Image>(textureNamed("xSign"));
                cross->setScale(look_.crossScale);
                h->addChild(cross);
                cross->setPosition(c->x() + kCrossDx, c->y() + kCrossDy);
                crosses_.push_back(cross);
            }
        }
        selectedCircleName.reset();
    }
    // Checked on slot taps with or without a selection, so on a board without circles the first
    // slot tap ends it.
    if (remainingTrials <= 0 && !ended_) {
        ended_ = true;
        // The local copy keeps the function alive should the end action destroy the board; no
        // member may be touched after the call.
        auto end = endAction_;
        if (end) end();
    }
}

// Leaves ended_ and the circles' handlers alone, so circles can still be selected afterwards.
void MatchingBoard::disableSlots() {
    for (const auto& s : slots_) s->setEnabled(false);
}

}  // namespace objects
