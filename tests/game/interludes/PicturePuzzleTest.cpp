// The picture puzzles, opened from the map and played through: one table of rows, one design.
#include "InterludeFixture.hpp"

#include <cmath>
#include <set>

#include "engine/core/Random.hpp"
#include "engine/timeline/Clip.hpp"
#include "game/Screens/PicturePuzzleScreen.hpp"
#include "game/objects/PuzzleTexts.hpp"

using namespace gametest;

namespace {

using Screens::PicturePuzzleScreen;

struct Slot {
    int shape;
    double x, y;  // x < 0: the piece's right edge on the stage's right edge
};

struct Row {
    int level;
    const char* className;
    const char* background;
    const char* tip;
    bool popIn;
    double labelSize;
    std::array<Slot, 3> slots;
    std::array<int, 3> bottomFirst;  // slot numbers in drawing order
    std::array<const char*, 3> records;  // piece names in list order, the labels' order
    std::array<const char*, 3> circles;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.className; }
};

constexpr std::array<Slot, 3> kDiagonal = {{{1, 50, 155}, {2, 76, 216}, {1, 137, 241}}};

const Row kRows[] = {
    {3, "Puzzle1Screen", "puzzleBg1", "devuvPuzzle", true, 11, kDiagonal, {3, 1, 2},
     {"serinusP", "zarzorP", "halajP"}, {"serinus", "halaj", "zarzor"}},
    {6, "Puzzle2Screen", "puzzleBg2", "devuvPuzzle", true, 11, {{{4, 0, 242}, {2, 163, 130}, {3, -1, 329}}}, {1, 2, 3},
     {"ararP", "kalkhP", "saroP"}, {"kalkh", "arar", "saro"}},
    {9, "Puzzle3Screen", "puzzleBg3", "devuvPuzzle", false, 11, kDiagonal, {3, 1, 2},
     {"zaatarTitledP", "ararTitledP", "batmTreeTitledP"}, {"batmTreeTitled", "ararTitled", "zaatarTitled"}},
    {11, "Puzzle4Screen", "puzzleBg1", "matchPercentage", true, 15, kDiagonal, {3, 1, 2},
     {"zarorPuzzleP", "zaatarPuzzleP", "sheehPuzzleP"}, {"zarorPuzzle", "zaatarPuzzle", "sheehPuzzle"}},
    {17, "Puzzle5Screen", "puzzleBg3", "devuvPuzzle", false, 11, kDiagonal, {3, 1, 2},
     {"washaqP", "frogSfanjP", "brownEagleP"}, {"washaq", "frogSfanj", "brownEagle"}},
};

// The map with every level up to 17 open, the row's puzzle opened by a tap on its button, the
// deal made by `seed`.
struct PuzzleRun {
    GameHarness h;
    PicturePuzzleScreen* puzzle = nullptr;
    Clock clock;
    double startedAt = -1;

    PuzzleRun(int level, unsigned seed, double multiplier = 3, int scale = 1) : h(options(scale)) {
        EXPECT_TRUE(h.bootToMainMenu());
        auto* map = enter(h, std::make_shared<Screens::MapState>());
        ZelvoAndroidApp::multiplier = multiplier;
        engine::Random::shared().seed(seed);
        EXPECT_TRUE(h.tapOn("level" + std::to_string(level)));
        clock = {&h, h.frame()};
        if (map && map->numChildren())
            puzzle = dynamic_cast<PicturePuzzleScreen*>(map->childAt(map->numChildren() - 1).get());
        h.sound().clearEvents();
    }
    static GameHarness::Options options(int scale) {
        Progress p;
        p.unlockedUpTo = 17;
        p.flag = 17;
        return withProgress(p, scale);
    }
    // Start, then long enough for pop-in circles to have grown.
    void start() {
        clock.runTo(2.5);
        startedAt = clock.seconds();
        h.tap(160, 305);
        clock.runTo(startedAt + 2);
    }
    static engine::Point centreOf(const engine::DisplayObject& o) {
        const engine::Rect b = o.boundsIn(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // Where a player taps a piece: the middle of its words.
    engine::Point pieceSpot(int slot) const { return centreOf(*puzzle->piece(slot)->description()); }
    engine::Point circleSpot(int k) const { return centreOf(*puzzle->circle(k)); }
    void tapPiece(int slot) {
        const engine::Point p = pieceSpot(slot);
        h.tap(p.x, p.y);
    }
    void tapCircleNamed(const std::string& name) {
        for (int k = 1; k <= 3; ++k)
            if (puzzle->circle(k)->name() == name) {
                const engine::Point p = circleSpot(k);
                h.tap(p.x, p.y);
                return;
            }
        ADD_FAILURE() << "no circle " << name;
    }
    // The right circle of the piece in a slot, and a circle that is not.
    std::string rightCircle(int slot) const {
        const std::string n = puzzle->piece(slot)->name();
        return n.substr(0, n.size() - 1);
    }
    int slotOfCircle(const std::string& circle) const {
        for (int s = 1; s <= 3; ++s)
            if (rightCircle(s) == circle) return s;
        return 0;
    }
};

class PicturePuzzle : public StubGames, public ::testing::WithParamInterface<Row> {};

// Built inside the map's add, bottom to top: the still picture, the pieces in the row's order at
// their slots' places with their shapes' textures and labels, the circles 1, 2, 3 on the bottom
// edge, the topic line, then the opening. Whatever the deal, each piece bears a record's label
// and name, and every circle place holds one circle.
TEST_P(PicturePuzzle, BuildsAsItsRowSays) {
    const Row& row = GetParam();
    std::set<std::vector<std::string>> deals;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PuzzleRun r(row.level, seed);
        ASSERT_NE(r.puzzle, nullptr) << "the level's button opens its puzzle";
        PicturePuzzleScreen& p = *r.puzzle;
        EXPECT_EQ(p.className(), row.className);
        EXPECT_TRUE(p.built());
        EXPECT_TRUE(objects::missingAssets().empty()) << *objects::missingAssets().begin();
        EXPECT_EQ(p.bg()->assetId(), row.background);
        EXPECT_FALSE(p.bg()->isPlaying()) << "a still picture";
        EXPECT_EQ(p.bg()->currentFrame(), 1);
        EXPECT_EQ(p.childIndex(p.bg().get()), 0);

        const objects::PuzzleTexts& words = objects::puzzleTexts(row.level);
        std::vector<std::string> deal;
        for (int i = 0; i < 3; ++i) {
            const int slot = row.bottomFirst[i];
            const Slot& want = row.slots[slot - 1];
            const auto& piece = *p.piece(slot);
            SCOPED_TRACE("slot " + std::to_string(slot));
            EXPECT_EQ(p.childIndex(&piece), 1 + i) << "drawn in the row's order";
            const std::string family = "puzzle" + std::to_string(want.shape);
            EXPECT_EQ(piece.pieceID(), want.shape);
            EXPECT_EQ(piece.upState()->name, family);
            EXPECT_EQ(piece.downState()->name, family + "Selected");
            EXPECT_EQ(piece.xedState()->name, family + "Xed");
            const double x = want.x < 0 ? 320 - piece.upState()->width() : want.x;
            EXPECT_EQ(piece.x(), x);
            EXPECT_EQ(piece.y(), want.y);
            EXPECT_EQ(piece.description()->style().size, row.labelSize);
            EXPECT_EQ(piece.textSize(), 11) << "the built size stays recorded";
            // The piece bears one record's name and that record's label.
            size_t k = 0;
            while (k < 3 && piece.name() != row.records[k]) ++k;
            ASSERT_LT(k, 3u) << piece.name();
            EXPECT_EQ(piece.arabicLabel(), words.labels[k]);
            EXPECT_EQ(piece.description()->text(), words.labels[k]);
            deal.push_back(piece.name());
        }
        deals.insert(deal);
        EXPECT_EQ(sorted(deal), sorted({row.records[0], row.records[1], row.records[2]})) << "each record once";

        std::set<double> places;
        for (int k = 1; k <= 3; ++k) {
            const auto& c = *p.circle(k);
            SCOPED_TRACE("circle " + std::to_string(k));
            EXPECT_EQ(p.childIndex(&c), 3 + k);
            EXPECT_EQ(c.name(), row.circles[k - 1]);
            EXPECT_EQ(c.upState()->name, "puzzleChoice");
            EXPECT_EQ(c.downState()->name, "puzzleChoice");
            ASSERT_NE(c.thumb(), nullptr);
            EXPECT_EQ(c.thumb()->texture()->name, row.circles[k - 1]);
            const double w = c.upState()->width(), hgt = c.upState()->height();
            if (row.popIn) {
                EXPECT_EQ(c.scaleX(), 0) << "unseen until Start";
                EXPECT_DOUBLE_EQ(c.y(), 480 - hgt / 2);
                places.insert(c.x() - w / 2);
            } else {
                EXPECT_EQ(c.scaleX(), 1) << "shown from the build";
                EXPECT_EQ(c.pivotX(), 0);
                EXPECT_DOUBLE_EQ(c.y(), 480 - hgt);
                places.insert(c.x());
            }
        }
        const double w = p.circle(1)->upState()->width();
        EXPECT_EQ(places, (std::set<double>{0, 160 - w / 2, 320 - w})) << "left edge, middle, right edge";

        const auto& q = *p.questionText();
        EXPECT_EQ(p.childIndex(&q), 7);
        EXPECT_EQ(q.x(), 10);
        EXPECT_EQ(q.y(), 40);
        EXPECT_EQ(q.textSize(), 16);
        EXPECT_EQ(q.description()->style().wrapWidth, 240);
        EXPECT_EQ(q.text(), words.topic);
        EXPECT_EQ(p.childIndex(p.opening()->blackBg().get()), 8);
        EXPECT_EQ(p.childIndex(p.opening()->levelTip().get()), 9);
        EXPECT_EQ(p.opening()->levelTip()->currentLabel(), row.tip);
        EXPECT_EQ(p.playBtn()->parent(), nullptr) << "made, not added";
    }
    EXPECT_GT(deals.size(), 1u) << "the records are dealt anew at each build";
}

// Select each piece's own circle and tap the piece, three times: each right try chimes, fades its
// piece out and leaves its circle selected but closed; three right give x3, and the play button
// starts the level's game.
TEST_P(PicturePuzzle, EveryRightSequenceGivesThree) {
    const Row& row = GetParam();
    for (const std::array<int, 3>& order : {std::array<int, 3>{1, 2, 3}, {3, 1, 2}, {2, 3, 1}}) {
        SCOPED_TRACE("slots " + std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        PuzzleRun r(row.level, 9, 1);
        ASSERT_NE(r.puzzle, nullptr);
        PicturePuzzleScreen& p = *r.puzzle;
        r.start();
        for (int n = 0; n < 3; ++n) {
            const int slot = order[n];
            const std::string circle = r.rightCircle(slot);
            r.h.sound().clearEvents();
            r.tapCircleNamed(circle);
            EXPECT_EQ(p.selectedCircleName(), circle);
            r.tapPiece(slot);
            auto* c = dynamic_cast<objects::PuzzleCircleButton*>(p.getChildByName(circle).get());
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(c->enabled()) << "a right circle leaves play";
            EXPECT_TRUE(c->isSelected()) << "and keeps its selected look";
            EXPECT_EQ(c->upState()->name, "puzzleChoiceSelected");
            EXPECT_FALSE(p.piece(slot)->enabled());
            EXPECT_EQ(p.piece(slot)->parent(), &p) << "it stays, fading";
            EXPECT_EQ(p.selectedCircleName(), "");
            EXPECT_EQ(p.correctAnswersCount(), n + 1);
            EXPECT_EQ(p.remainingTrials(), 2 - n);
            if (n < 2) {
                EXPECT_EQ(plays(r.h), (std::vector<std::string>{"ButtonSfx", "CorrectSfx"}));
                r.clock.runTo(r.clock.seconds() + 0.7);
                EXPECT_EQ(p.piece(slot)->alpha(), 0) << "faded out in 0.7 s";
            }
        }
        EXPECT_EQ(sorted(plays(r.h)), (std::vector<std::string>{"ButtonSfx", "ClapCorrect", "CorrectSfx", "SwooshSfx"}));
        const auto& clip = p.result()->resultClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->assetId(), "CorrectClip");
        EXPECT_EQ(clip->currentLabel(), "triple");
        EXPECT_EQ(ZelvoAndroidApp::multiplier, 3);

        r.clock.runTo(r.clock.seconds() + 1.3);
        r.h.tap(160, 240 + p.playBtn()->height());
        r.h.runFrames(1);
        auto* game = r.h.state<StubLevelGame>();
        ASSERT_NE(game, nullptr) << r.h.stateName();
        EXPECT_EQ(game->level, row.level);
    }
}

// 0 to 3 right tries of three, the wrong ones first (each with another piece's circle that is
// still in play): the graded result of that count, with its clip, its sounds and its multiplier.
TEST_P(PicturePuzzle, RightTriesGiveTheGradedResult) {
    const Row& row = GetParam();
    struct Grade {
        int right;
        const char* clip;
        const char* label;  // null: plays on
        double multiplier;  // from 2 before the puzzle
        std::vector<std::string> sounds;
    };
    const Grade grades[] = {
        {3, "CorrectClip", "triple", 3, {"ClapCorrect", "CorrectSfx", "SwooshSfx"}},
        {2, "CorrectClip", "double", 2, {"ClapCorrect", "CorrectSfx", "SwooshSfx"}},
        {1, "CorrectClip", "none", 1, {"ClapCorrect", "CorrectSfx", "SwooshSfx"}},
        {0, "WrongClip", nullptr, 2, {"SwooshSfx", "WrongAnswer"}},
    };
    for (const Grade& g : grades) {
        SCOPED_TRACE(std::to_string(g.right) + " right");
        PuzzleRun r(row.level, 4, 2);
        ASSERT_NE(r.puzzle, nullptr);
        PicturePuzzleScreen& p = *r.puzzle;
        r.start();
        const int wrong = 3 - g.right;
        for (int slot = 1; slot <= 3; ++slot) {
            r.h.sound().clearEvents();
            // A wrong try takes the next slot's circle (slot 3 wraps to slot 1's), never used yet.
            const bool right = slot > wrong;
            r.tapCircleNamed(right ? r.rightCircle(slot) : r.rightCircle(slot % 3 + 1));
            EXPECT_EQ(p.remainingTrials(), 4 - slot) << "selecting costs no try";
            r.tapPiece(slot);
            EXPECT_EQ(p.remainingTrials(), 3 - slot);
            if (slot < 3) {
                EXPECT_EQ(plays(r.h), (std::vector<std::string>{"ButtonSfx", right ? "CorrectSfx" : "WrongAnswer"}));
            }
        }
        EXPECT_EQ(p.correctAnswersCount(), g.right);
        std::vector<std::string> last = g.sounds;
        last.push_back("ButtonSfx");
        EXPECT_EQ(sorted(plays(r.h)), sorted(last)) << "the last try's and the result's";
        const auto& clip = p.result()->resultClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->assetId(), g.clip);
        if (g.label) {
            EXPECT_EQ(clip->currentLabel(), g.label);
        } else {
            EXPECT_TRUE(clip->isPlaying());
        }
        EXPECT_EQ(ZelvoAndroidApp::multiplier, g.multiplier);
        // From now on every tap lands on the result's dim layer.
        for (int k = 1; k <= 3; ++k) {
            const engine::Point c = r.circleSpot(k);
            EXPECT_EQ(hitAt(r.h, c.x, c.y), p.result()->dimLayer().get());
        }
        r.clock.runTo(r.clock.seconds() + 1.3);
        r.h.tap(160, 240 + p.playBtn()->height());
        r.h.runFrames(1);
        ASSERT_NE(r.h.state<StubLevelGame>(), nullptr) << r.h.stateName();
        EXPECT_EQ(r.h.state<StubLevelGame>()->level, row.level);
    }
}

// A wrong try burns the piece: crossed out, a quick turn to 30 degrees and back about its
// top-left corner, no more taps; its circle is free again and may score on its own piece, but the
// burnt piece's own circle can no longer score.
TEST_P(PicturePuzzle, AWrongTryBurnsThePiece) {
    const Row& row = GetParam();
    PuzzleRun r(row.level, 12);
    ASSERT_NE(r.puzzle, nullptr);
    PicturePuzzleScreen& p = *r.puzzle;
    r.start();
    const int burnt = row.bottomFirst[2], a = row.bottomFirst[0], b = row.bottomFirst[1];
    const std::string other = r.rightCircle(a);
    r.tapCircleNamed(other);
    const engine::Point spot = r.pieceSpot(burnt);
    const double turnedAt = r.clock.seconds();
    r.h.sound().clearEvents();
    r.tapPiece(burnt);
    EXPECT_EQ(plays(r.h), std::vector<std::string>{"WrongAnswer"});
    const auto& piece = *p.piece(burnt);
    EXPECT_EQ(piece.upState()->name, "puzzle" + std::to_string(row.slots[burnt - 1].shape) + "Xed");
    EXPECT_EQ(piece.downState()->name, "puzzle" + std::to_string(row.slots[burnt - 1].shape) + "Selected");
    EXPECT_FALSE(piece.touchable());
    EXPECT_EQ(piece.alpha(), 1) << "it stays on show";
    EXPECT_EQ(piece.pivotX(), 0);
    EXPECT_EQ(piece.pivotY(), 0);
    r.clock.runTo(turnedAt + 0.1);
    EXPECT_NEAR(piece.rotation(), 3.14159265358979 / 6, 1e-9) << "clockwise to 30 degrees";
    r.clock.runTo(turnedAt + 0.2);
    EXPECT_NEAR(piece.rotation(), 0, 1e-9) << "and straight back";
    auto* freed = dynamic_cast<objects::PuzzleCircleButton*>(p.getChildByName(other).get());
    ASSERT_NE(freed, nullptr);
    EXPECT_FALSE(freed->isSelected());
    EXPECT_EQ(freed->upState()->name, "puzzleChoice");
    EXPECT_TRUE(freed->enabled());
    EXPECT_EQ(p.selectedCircleName(), "");
    EXPECT_EQ(p.remainingTrials(), 2);

    // With its own circle selected, a tap where the burnt piece lies finds no piece.
    r.tapCircleNamed(r.rightCircle(burnt));
    EXPECT_EQ(dynamic_cast<objects::PuzzleWhiteButton*>(hitAt(r.h, spot.x, spot.y)), nullptr);
    r.h.sound().clearEvents();
    r.h.tap(spot.x, spot.y);
    EXPECT_TRUE(plays(r.h).empty());
    EXPECT_EQ(p.remainingTrials(), 2);
    EXPECT_EQ(p.selectedCircleName(), r.rightCircle(burnt));
    // The freed circle still scores on its own piece; the burnt piece's circle cannot any more.
    r.tapCircleNamed(other);
    r.tapPiece(a);
    r.tapCircleNamed(r.rightCircle(b));
    r.tapPiece(b);
    EXPECT_EQ(p.correctAnswersCount(), 2) << "at most two once a piece is burnt";
    ASSERT_NE(p.result()->resultClip(), nullptr);
    EXPECT_EQ(p.result()->resultClip()->currentLabel(), "double");
}

// Without a selection a piece tap does nothing; a circle tap selects, a second tap on it clears
// the selection and a tap on another moves it, each with "ButtonSfx" and no try spent.
TEST_P(PicturePuzzle, CirclesToggleAndPiecesWaitForASelection) {
    const Row& row = GetParam();
    PuzzleRun r(row.level, 3);
    ASSERT_NE(r.puzzle, nullptr);
    PicturePuzzleScreen& p = *r.puzzle;
    r.start();
    r.h.sound().clearEvents();
    for (int slot = 1; slot <= 3; ++slot) r.tapPiece(slot);
    EXPECT_TRUE(plays(r.h).empty());
    EXPECT_EQ(p.remainingTrials(), 3);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(p.piece(slot)->enabled() && p.piece(slot)->touchable());

    auto look = [&](int k) { return p.circle(k)->upState()->name; };
    r.tapCircleNamed(row.circles[0]);
    EXPECT_EQ(p.selectedCircleName(), row.circles[0]);
    EXPECT_EQ(look(1), "puzzleChoiceSelected");
    r.tapCircleNamed(row.circles[0]);
    EXPECT_EQ(p.selectedCircleName(), "");
    EXPECT_EQ(look(1), "puzzleChoice");
    r.tapCircleNamed(row.circles[1]);
    r.tapCircleNamed(row.circles[2]);
    EXPECT_EQ(p.selectedCircleName(), row.circles[2]);
    EXPECT_EQ(look(2), "puzzleChoice");
    EXPECT_EQ(look(3), "puzzleChoiceSelected");
    EXPECT_EQ(plays(r.h), std::vector<std::string>(4, "ButtonSfx"));
    EXPECT_EQ(p.remainingTrials(), 3);
}

// The pieces overlap in the row's order: where two lie over each other the later one takes the
// tap, every piece's words lie where a tap reaches that piece, and once an upper piece has gone
// right a tap there reaches the piece beneath.
TEST_P(PicturePuzzle, PiecesOverlapInTheRowsOrder) {
    const Row& row = GetParam();
    for (unsigned seed : {1u, 8u}) {
        PuzzleRun r(row.level, seed);
        ASSERT_NE(r.puzzle, nullptr);
        PicturePuzzleScreen& p = *r.puzzle;
        r.start();
        auto rect = [&](int slot) { return p.piece(slot)->boundsIn(nullptr); };
        for (int slot = 1; slot <= 3; ++slot) {
            const engine::Point s = r.pieceSpot(slot);
            EXPECT_EQ(hitAt(r.h, s.x, s.y), p.piece(slot).get()) << "the words of slot " << slot;
        }
        int overlaps = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                const int lower = row.bottomFirst[i], upper = row.bottomFirst[j];
                const engine::Rect a = rect(lower), b = rect(upper);
                const double x0 = std::max(a.x, b.x), x1 = std::min(a.right(), b.right());
                const double y0 = std::max(a.y, b.y), y1 = std::min(a.bottom(), b.bottom());
                if (x1 - x0 < 2 || y1 - y0 < 2) continue;
                ++overlaps;
                EXPECT_EQ(hitAt(r.h, (x0 + x1) / 2, (y0 + y1) / 2), p.piece(upper).get())
                    << "slot " << upper << " lies over slot " << lower;
            }
        EXPECT_GT(overlaps, 0) << "the pieces lie over each other";

        // The top piece goes right; the middle of its overlap with the one beneath now reaches that one.
        const int top = row.bottomFirst[2], below = row.bottomFirst[0];
        const engine::Rect a = rect(below), b = rect(top);
        const engine::Point mid{(std::max(a.x, b.x) + std::min(a.right(), b.right())) / 2,
                                (std::max(a.y, b.y) + std::min(a.bottom(), b.bottom())) / 2};
        r.tapCircleNamed(r.rightCircle(top));
        r.tapPiece(top);
        ASSERT_EQ(p.correctAnswersCount(), 1);
        if (a.contains(mid.x, mid.y)) {
            EXPECT_EQ(hitAt(r.h, mid.x, mid.y), p.piece(below).get());
        }
    }
}

// Before Start the dim layer takes every tap, also over the pieces and circles that already have
// their handlers; static circles are on show beneath it, pop-in ones unseen.
TEST_P(PicturePuzzle, NothingAnswersBeforeStart) {
    const Row& row = GetParam();
    PuzzleRun r(row.level, 5);
    ASSERT_NE(r.puzzle, nullptr);
    PicturePuzzleScreen& p = *r.puzzle;
    for (double t : {1.1, 1.5, 2.42}) {
        r.clock.runTo(t);
        for (int slot = 1; slot <= 3; ++slot) {
            const engine::Point s = r.pieceSpot(slot);
            EXPECT_NE(hitAt(r.h, s.x, s.y), p.piece(slot).get()) << t;
            r.h.tap(s.x, s.y);
        }
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(p.circle(k)->scaleX(), row.popIn ? 0 : 1);
            const engine::Point c = r.circleSpot(k);
            if (!row.popIn) {
                EXPECT_EQ(hitAt(r.h, c.x, c.y), p.opening()->blackBg().get()) << t;
            }
            r.h.tap(c.x, c.y);
        }
    }
    EXPECT_EQ(p.selectedCircleName(), "");
    EXPECT_EQ(p.remainingTrials(), 3);
    EXPECT_EQ(plays(r.h), std::vector<std::string>{"SwooshSfx"}) << "only the board's drop";
}

// After Start pop-in circles grow by circle number, wherever they were dealt: circle 1 at once,
// circle 2 after 0.4 s, circle 3 after 0.8 s, each to full size in 1 s; static ones stay as built.
TEST_P(PicturePuzzle, PopInCirclesGrowInTurnAfterStart) {
    const Row& row = GetParam();
    PuzzleRun r(row.level, 7);
    ASSERT_NE(r.puzzle, nullptr);
    PicturePuzzleScreen& p = *r.puzzle;
    r.clock.runTo(2.5);
    const double started = r.clock.seconds();
    r.h.tap(160, 305);
    ASSERT_TRUE(p.opening()->started());
    const struct {
        double after;
        std::array<bool, 3> growing;  // scale above 0
    } steps[] = {{0.05, {true, false, false}}, {0.38, {true, false, false}},
                 {0.45, {true, true, false}}, {0.78, {true, true, false}}, {0.85, {true, true, true}}};
    for (const auto& s : steps) {
        r.clock.runTo(started + s.after);
        for (int k = 1; k <= 3; ++k) {
            const double scale = p.circle(k)->scaleX();
            if (row.popIn) {
                EXPECT_EQ(scale > 0, s.growing[k - 1]) << "circle " << k << " " << s.after << " s after Start";
            } else {
                EXPECT_EQ(scale, 1) << "circle " << k;
            }
        }
    }
    r.clock.runTo(started + 1.85);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(p.circle(k)->scaleX(), 1);
        EXPECT_DOUBLE_EQ(p.circle(k)->scaleY(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PicturePuzzle, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
