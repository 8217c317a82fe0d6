#include "game/Screens/MatchingGame.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/runtime/Application.hpp"
#include "game/Screens/ScoreScreen.hpp"
#include "game/ZelvoAndroidApp.hpp"
#include "game/objects/AssetLookup.hpp"

namespace Screens {

// What the pairs teach, for a reader who checks:
// - level 4, where they live: the striped hyena dens in caves and rock holes of dry country; the
//   spur-thighed tortoise lives on grassy, scrubby plains; the wild goat (ibex) climbs mountains;
// - level 7, what they eat: the wild cat hunts small animals, mice and insects among them; the
//   porcupine digs up roots and bulbs of wild plants; the wild goat browses flowers, leaves and
//   fruits;
// - level 14, where they live: the spiny mouse in crevices among rocks; the gazelle on open plains
//   with acacia (talh) trees, whose leaves and pods it eats; the chukar partridge on stony
//   mountain slopes;
// - level 16, what they eat: the sunbird sips nectar with its long thin beak; the little owl takes
//   frogs, beetles and mice; the finch cracks seeds with its short thick beak;
// - level 19: three reserves of the country, each with a picture of its land.
const std::array<MatchingGameRow, 5> MatchingGame::kRows = {{
    {4, "MatchingL1Bg", "matchingPlace", {"dabeaMatch", "turtleMatch", "goatMatch"},
     {"desertCaves", "grassLands", "mountains"}, false},
    {7, "MatchingL2Bg", "matchingFood", {"wildcatMatch", "neesMatch", "goatMatch"},
     {"insects", "wildplants", "fruitsFlowers"}, false},
    {14, "MatchingL1Bg", "matchingPlace", {"farShwkeMatch", "ghazalAfriMatch", "hajalMatch"},
     {"mostmaratMatch", "talhTreesMatch", "sofohJabalMatch"}, false},
    {16, "MatchingL2Bg", "matchingFood", {"tameerMatch", "littleOwlMatch", "naarMatch"},
     {"raheeqV2Match", "frogMatch", "bothorMatch"}, false},
    {19, "MatchingL19Bg", "reservations", {"rimalMatch", "qimamMatch", "buhayraMatch"},
     {"question19rimal", "question19qimam", "question19buhayra"}, true},
}};

const MatchingGameRow& MatchingGame::rowOfLevel(int level) {
    for (const MatchingGameRow& r : kRows)
        if (r.level == level) return r;
    engine::log("No matching game for level " + std::to_string(level));
    return kRows[0];
}

MatchingGame::MatchingGame(int level)
    : row_(rowOfLevel(level)),
      handOver_([this] { delayedFunction(); }),
      clock_(objects::LevelClock::kFifteenSeconds, handOver_),
      board_(objects::MatchingBoard::kRowsLook, [this] { endAction(); }) {}

MatchingGame::~MatchingGame() = default;

void MatchingGame::swooshSoundPlay() { ZelvoAndroidApp::playSound("SwooshSfx"); }

double MatchingGame::starsFor(double shownSeconds, int rightPairs) {
    if (rightPairs <= 0) return 0;
    return std::ceil(shownSeconds / 3);
}

void MatchingGame::initialize() {
    State::initialize();
    if (auto* app = engine::Application::instance()) app->setStageSize(W, H);

    bg_ = objects::clipNamed(row_.background);
    bg_->play(true);
    addChild(bg_);

    std::vector<objects::MatchingBoard::Circle> circles;
    std::vector<std::string> pictures;
    for (int i = 0; i < 3; ++i) {
        const std::string normal = row_.circles[static_cast<size_t>(i)];
        circles.push_back({"r" + std::to_string(i + 1), normal, normal + "Selected"});
        pictures.emplace_back(row_.pictures[static_cast<size_t>(i)]);
    }
    board_.addSlots(*this, 3, "dummyMatch", "dummy");
    board_.addCircles(*this, circles);
    board_.addLabels(*this, pictures);

    clock_.addTo(*this);

    const double slotWidth = board_.slots()[0]->width();
    const double offset = row_.pictureOffsetHalf ? board_.labels()[0]->height() / 2 : 0;
    board_.layoutRows(W, W - 2 * slotWidth - kSlotGap, offset);

    startBtn_ = objects::TipBoardOpening::makeStartButton();
    badge_ = objects::ScoreBadge::addTo(*this);

    std::weak_ptr<engine::DisplayObject> self = weak_from_this();
    opening_ = objects::TipBoardOpening::begin(
        *this, row_.tipLabel, objects::TipBoardOpening::Timing::Early,
        [self] {
            if (auto s = self.lock()) static_cast<MatchingGame*>(s.get())->board_.arm();
        },
        [self] {
            if (auto s = self.lock()) static_cast<MatchingGame*>(s.get())->hideTip();
        },
        startBtn_);
}

void MatchingGame::hideTip() { clock_.start(); }

void MatchingGame::endAction() {
    board_.disableSlots();
    clock_.stop();
    handOver_.schedule(kHandOverDelay);
}

void MatchingGame::delayedFunction() {
    ++handOversRun_;
    const double stars = starsFor(clock_.shownSeconds(), board_.correctAnswersCount);
    addChild(std::make_shared<ScoreScreen>(stars * 100, row_.level, stars));
}

}  // namespace Screens
