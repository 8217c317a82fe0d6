// Every word a level screen shows on a board stays on that board: the quiz questions on the
// question board, the answer labels on their answer boards, the answer games' questions and
// answers on theirs, at both asset scales (the text is laid out at the scale it is drawn at).
// A text written too long for its board fails here, whichever row it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/GameHarness.hpp"
#include "engine/core/Random.hpp"
#include "engine/display/TextBlock.hpp"
#include "game/Screens/AnswerGame.hpp"
#include "game/Screens/MapPuzzleScreen.hpp"
#include "game/Screens/PicturePuzzleScreen.hpp"
#include "game/Screens/QuizInterludeScreen.hpp"
#include "game/objects/AnswerButton.hpp"
#include "game/objects/LevelTable.hpp"
#include "game/objects/PuzzleTable.hpp"
#include "game/objects/PuzzleTexts.hpp"
#include "game/objects/QuestionButton.hpp"
#include "game/objects/QuizTable.hpp"

using gametest::GameHarness;

namespace {

// What the board draws: its picture's rectangle in its own space.
engine::Rect pictureOf(const engine::TexturePtr& t) {
    return t ? engine::Rect{0, 0, t->width(), t->height()} : engine::Rect{};
}

// Each laid-out line of `text` (its shaped width, one line's height) must lie inside `area`,
// given in the space of `board`. Returns how many lines were looked at.
size_t expectLinesInside(const engine::TextBlock& text, const engine::DisplayObject& board,
                         const engine::Rect& area, const std::string& what) {
    const engine::text::Layout& l = text.currentLayout();
    const engine::Matrix toBoard = text.transformTo(&board);
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const engine::text::Line& line = l.lines[i];
        const engine::Point a = toBoard.apply(line.x, line.y);
        const engine::Point b = toBoard.apply(line.x + line.width, line.y + l.lineHeight);
        SCOPED_TRACE(what + ", line " + std::to_string(i + 1) + " of " + std::to_string(l.lines.size()) +
                     ": \"" + line.text + "\"");
        EXPECT_GE(a.x, area.x) << "runs off the board's left edge";
        EXPECT_LE(b.x, area.right()) << "runs off the board's right edge";
        EXPECT_GE(a.y, area.y) << "runs over the board's top edge";
        EXPECT_LE(b.y, area.bottom()) << "runs out of the board's bottom edge";
    }
    return l.lines.size();
}

void expectLabelInside(const objects::AnswerButton& board, const std::string& what) {
    ASSERT_NE(board.label(), nullptr) << what;
    EXPECT_GT(expectLinesInside(*board.label(), board, pictureOf(board.upState()), what), 0u) << what;
}

class BoardText : public ::testing::TestWithParam<int> {
protected:
    int scale() const { return GetParam(); }
    GameHarness::Options options() const {
        GameHarness::Options o;
        o.scale = scale();
        return o;
    }
};

// Every quiz of the quiz table, built as the map builds it (added to the stage), its question on
// the question board and its answer boards' labels on their boards.
TEST_P(BoardText, QuizQuestionsAndAnswersStayOnTheirBoards) {
    GameHarness h(options());
    ASSERT_TRUE(h.bootToMainMenu());
    ASSERT_DOUBLE_EQ(engine::TextBlock::defaultScale(), scale());
    ASSERT_FALSE(objects::quizRows().empty());
    for (const objects::QuizRow& row : objects::quizRows()) {
        const std::string what = std::string(row.className) + " at scale " + std::to_string(scale());
        SCOPED_TRACE(what);
        auto quiz = std::make_shared<Screens::QuizInterludeScreen>(row.level);
        h.app().stage().addChild(quiz);
        ASSERT_TRUE(quiz->built());
        const auto& board = quiz->questionBg();
        const auto* question = quiz->questionText()->description();
        ASSERT_NE(question, nullptr);
        EXPECT_GT(expectLinesInside(*question, *board, pictureOf(board->texture()), "the question"), 0u);
        for (size_t i = 0; i < quiz->answers().size(); ++i)
            if (auto* a = dynamic_cast<objects::AnswerButton*>(quiz->answers()[i].get()))
                expectLabelInside(*a, std::string("answer ") + row.answers[i].field);
        quiz->removeFromParent();
    }
}

// Level 1's province question on the board drawn at the top of the country's map (x -14 to 242,
// y 26 to 110 on the stage), left of the settings button.
TEST_P(BoardText, ProvinceQuestionStaysOnTheMapsBoard) {
    GameHarness h(options());
    ASSERT_TRUE(h.bootToMainMenu());
    auto puzzle = std::make_shared<Screens::MapPuzzleScreen>();
    h.app().stage().addChild(puzzle);
    ASSERT_TRUE(puzzle->built());
    const auto* question = puzzle->questionText()->description();
    ASSERT_NE(question, nullptr);
    const engine::Rect board{0, 28, 236, 80};
    EXPECT_GT(expectLinesInside(*question, *puzzle, board, "the province question"), 0u);
}

// Every picture puzzle: its topic on the panel drawn at the top of its picture (x 3 to 259, y 30
// to 110), and each of its labels in each slot it can be dealt to, below the top of the shape's
// label box and on the piece, where neither another piece nor a circle covers it: the middle and both ends
// of every line reach that piece when tapped, after Start, with the circles grown.
TEST_P(BoardText, PuzzleTopicsAndLabelsStayOnTheirPieces) {
    GameHarness h(options());
    ASSERT_TRUE(h.bootToMainMenu());
    ASSERT_FALSE(objects::puzzleRows().empty());
    for (const objects::PuzzleRow& row : objects::puzzleRows()) {
        const std::string what = std::string(row.className) + " at scale " + std::to_string(scale());
        SCOPED_TRACE(what);
        auto puzzle = std::make_shared<Screens::PicturePuzzleScreen>(row.level);
        h.app().stage().addChild(puzzle);
        ASSERT_TRUE(puzzle->built());
        const engine::Rect panel{5, 32, 252, 76};
        const auto* topic = puzzle->questionText()->description();
        EXPECT_GT(expectLinesInside(*topic, *puzzle, panel, "the topic"), 0u);

        h.runFrames(150);
        h.tap(160, 305);  // Start
        h.runFrames(120);
        ASSERT_TRUE(puzzle->opening()->started());
        const objects::PuzzleTexts& words = objects::puzzleTexts(row.level);
        for (int slot = 1; slot <= 3; ++slot) {
            auto& piece = *puzzle->piece(slot);
            engine::TextBlock& label = *piece.description();
            const double w = piece.upState()->width(), hgt = piece.upState()->height();
            const auto box = objects::PuzzleWhiteButton::labelBox(piece.pieceID(), w, hgt);
            for (const std::string& text : words.labels) {
                label.setText(text);
                const std::string where = "slot " + std::to_string(slot) + ", \"" + text + "\"";
                // Lines wrap within the box; a single word wider than the box still stays on the piece.
                const double left = std::min(0.0, box.x), right = std::max(w, box.x + box.width);
                EXPECT_GT(expectLinesInside(label, piece, {left, box.y, right - left, hgt - box.y}, where), 0u);
                const engine::text::Layout& l = label.currentLayout();
                const engine::Matrix toStage = label.transformTo(nullptr);
                for (const auto& line : l.lines) {
                    const double my = line.y + l.lineHeight / 2;
                    for (double lx : {line.x + 1, line.x + line.width / 2, line.x + line.width - 1}) {
                        const engine::Point at = toStage.apply(lx, my);
                        EXPECT_GE(at.x, 0) << where;
                        EXPECT_LE(at.x, 320) << where;
                        EXPECT_EQ(h.app().stage().hitTest(at), &piece)
                            << where << ": covered at " << at.x << ", " << at.y;
                    }
                }
            }
        }
        puzzle->removeFromParent();
    }
}

// Every answer game of the level table: its question on the question board, and each of its
// three answers on the board of each slot it can be dealt into.
TEST_P(BoardText, AnswerGameQuestionsAndAnswersStayOnTheirBoards) {
    GameHarness h(options());
    ASSERT_TRUE(h.bootToMainMenu());
    ASSERT_DOUBLE_EQ(engine::TextBlock::defaultScale(), scale());
    int games = 0;
    for (int level = 1; level <= objects::LevelTable::kLevels; ++level) {
        if (!std::dynamic_pointer_cast<Screens::AnswerGame>(objects::LevelTable::makeGame(level))) continue;
        ++games;
        std::set<std::pair<std::string, int>> dealt;  // (answer, slot) pairs seen so far
        for (unsigned seed = 1; seed <= 60 && dealt.size() < 9; ++seed) {
            engine::Random::shared().seed(seed);
            auto game = std::dynamic_pointer_cast<Screens::AnswerGame>(objects::LevelTable::makeGame(level));
            h.app().setState(game);
            h.runFrames(1);
            const std::string what = game->className() + " at scale " + std::to_string(scale());
            SCOPED_TRACE(what);
            if (dealt.empty()) {
                const auto& q = *game->question();
                ASSERT_NE(q.label(), nullptr);
                EXPECT_GT(expectLinesInside(*q.label(), q, pictureOf(q.upState()), "the question"), 0u);
            }
            for (int slot = 1; slot <= 3; ++slot) {
                const auto& board = *game->choice(slot);
                if (dealt.insert({board.arabicLabel(), slot}).second)
                    expectLabelInside(board, "slot " + std::to_string(slot));
            }
        }
        EXPECT_EQ(dealt.size(), 9u) << "level " << level << ": every answer seen in every slot";
    }
    EXPECT_GT(games, 0) << "the level table builds at least one answer game";
}

INSTANTIATE_TEST_SUITE_P(Scales, BoardText, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "scale" + std::to_string(i.param); });

}  // namespace
