/*
 * Sets out the map game and turns its result into a score screen. The board takes the tries, the
 * clock limits the time, and both lead to delayedFunction() through the one handOver_. The opening
 * calls back into addListeners() and hideTip(), which arm the board and start the clock, so
 * neither runs from initialize() itself.
 */
#include "game/Screens/LevelMatchingMap20.hpp"

#include <cmath>
#include <vector>

#include "engine/runtime/Application.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"
#include "game/objects/ShuffleArray.hpp"

namespace Screens {

// Each reserve's spot lies in its own land on the map: the coast in the north, the oak forest,
// the lake, the eastern desert, the western mountains, the river, the caves, and the home
// reserve's olive valley in the south.
const std::array<const char*, 8> LevelMatchingMap20::kReserves = {"shati", "ghaba", "buhayra", "rimal",
                                                                  "qimam", "nahr",  "kuhuf",   "zelvo"};

// The clock is given handOver_, so handOver_ has to be declared before clock_ in the class:
// members are built in declaration order, whatever the order here.
LevelMatchingMap20::LevelMatchingMap20()
    : handOver_([this] { delayedFunction(); }),
      clock_(objects::LevelClock::kFortyFiveSeconds, handOver_),
      board_(objects::MatchingBoard::kMapLook, [this] { endAction(); }) {}

LevelMatchingMap20::~LevelMatchingMap20() = default;

void LevelMatchingMap20::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

// Dividing by 2.0 keeps the half that integer division would drop: 5 pairs give 2.5, rounded up to
// 3 stars.
double LevelMatchingMap20::starsFor(int rightPairs) { return rightPairs > 0 ? std::ceil(rightPairs / 2.0) : 0; }

void LevelMatchingMap20::initialize() {
    State::initialize();
    if (auto* app = engine::Application::instance()) app->setStageSize(W, H);

    bg_ = objects::clipNamed("MatchingL20Bg");
    bg_->play(true);
    addChild(bg_);

    std::vector<objects::MatchingBoard::Circle> circles;
    for (int key : kFieldOrder) {
        // Keys start at 1 and the array at 0: key 7 reads index 6, "kuhuf", and makes circle "r7"
        // with the texture "kuhufQ20Normal".
        const std::string reserve = kReserves[static_cast<size_t>(key - 1)];
        circles.push_back({"r" + std::to_string(key), reserve + "Q20Normal", reserve + "Q20Selected"});
    }
    board_.addSlots(*this, 8, "lev20MapRect", "l");
    board_.addCircles(*this, circles);
    clock_.addTo(*this);

    // A copy of the list, so the shuffle changes only where the circles are placed and not the
    // board's own order.
    std::vector<std::shared_ptr<objects::MatchingCircleButton>> circlesArray = board_.circles();
    objects::shuffleArray(circlesArray);
    board_.slotsAreLabels();

    const double w = board_.circles()[0]->width();
    for (size_t i = 0; i < circlesArray.size(); ++i) {
        // Columns count from the right edge: i = 0 lands at W - (w + 22) and i = 3 at W - 4 * (w +
        // 22). Circles 0 to 3 take the row at 30, and 4 to 7 the row at 80. The first circle's
        // width serves for all eight.
        const double column = static_cast<double>(i % 4 + 1);
        circlesArray[i]->setPosition(W - column * (w + kColumnGap), kRowY[i / 4]);
    }
    for (size_t k = 0; k < board_.slots().size(); ++k) {
        board_.slots()[k]->setPosition(kSpots[k][0], kSpots[k][1]);
        board_.slots()[k]->setAlpha(1);
    }

    startBtn_ = objects::TipBoardOpening::makeStartButton();
    badge_ = objects::ScoreBadge::addTo(*this);

    // The opening's callbacks lock this first, so they do nothing if the screen has gone by then.
    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    opening_ = objects::TipBoardOpening::begin(
        *this, "ques20Tip", objects::TipBoardOpening::Timing::Early,
        [self] {
            if (auto s = self.lock()) static_cast<LevelMatchingMap20*>(s.get())->addListeners();
        },
        [self] {
            if (auto s = self.lock()) static_cast<LevelMatchingMap20*>(s.get())->hideTip();
        },
        startBtn_);
}

void LevelMatchingMap20::addListeners() { board_.arm(); }

void LevelMatchingMap20::hideTip() { clock_.start(); }

void LevelMatchingMap20::endAction() {
    handOver_.schedule(kHandOverDelay);
    // Hidden spots too: nothing reaches the board any more.
    for (int k = 1; k <= 8; ++k)
        if (auto spot = std::dynamic_pointer_cast<engine::Button>(getChildByName("l" + std::to_string(k))))
            spot->setEnabled(false);
    clock_.stop();
}

void LevelMatchingMap20::delayedFunction() {
    ++handOversRun_;
    ZelvoAndroidApp::finalScoreReached = false;
    const int pairs = board_.correctAnswersCount;
    const double stars = starsFor(pairs);
    // The score screen is added on top of this one as a child, not set as a new state. Seven pairs
    // pass it 700 points and 4 stars.
    addChild(std::make_shared<ScoreScreen>(pairs * 100.0, kLevel, stars));
}

}  // namespace Screens
