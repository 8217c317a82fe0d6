#pragma once
#include <string>
#include <vector>

namespace objects {

// The rows of the quiz interludes: one design (Screens::QuizInterludeScreen), one row per level.
// Every value that differs between the quizzes is here; their words are in QuizTexts.

enum class QuizAnswerKind {
    NamedButtons,  // push buttons of one texture each, named "true" and "false"
    AnswerBoards,  // AnswerButton boards with an Arabic label and a right-answer flag
};

enum class QuizRightTest {
    ByName,  // the tapped button's name against correctAnswer ("true" right when it is true)
    ByFlag,  // the tapped board's right-answer flag
};

struct QuizAnswerRow {
    const char* field;     // the screen's field, as logs and tests know it
    const char* texture;   // named buttons: their one texture; boards: the normal texture
    const char* pressed;   // boards only
    const char* selected;  // boards only (a quiz never selects, so it never shows)
    bool correct = false;  // boards only: the right-answer flag
    double x = 0, y = 0;   // the centre, or the top-left corner at full size (topLeft)
    bool topLeft = false;
};

enum class QuizPicturePlace {
    CentredXTop,           // x = W/2 - width/2, top at `a`
    LeftEdgeOnAnswer,      // left edge at `a`, vertically centred on answer `answer`'s centre
};

enum class QuizPictureFade {
    None,        // shown as made
    AfterStart,  // from alpha 0 to 1 after Start
};

enum class QuizEase { QuadOut, ElasticOut };

struct QuizPictureRow {
    const char* field;
    const char* texture;
    QuizPicturePlace place;
    double a = 0;
    int answer = 0;              // index into the answers, for LeftEdgeOnAnswer
    bool aboveQuestion = false;  // added after the question text (else after the answers)
    QuizPictureFade fade = QuizPictureFade::None;
    double fadeSeconds = 0;
    double fadeDelay = 0;
    QuizEase fadeEase = QuizEase::QuadOut;
};

struct QuizRow {
    int level;
    const char* className;
    const char* background;
    const char* holdLabel;  // null: the background plays on
    bool setsStage;         // sets the logical stage to 320 x 480 first (it already is)
    QuizAnswerKind answerKind;
    QuizRightTest rightTest;
    bool correctAnswer;     // named buttons: true when the one named "true" is right
    std::vector<QuizAnswerRow> answers;
    double grownScale;
    std::vector<double> growDelays;  // per answer, after Start
    double boardY;
    double questionSize, margin, offset;
    double labelSize;  // boards' label size
    std::vector<QuizPictureRow> pictures;
};

// The row of a level, or null when that level's interlude is not a quiz in this table.
const QuizRow* quizRow(int level);
// Every row, by level.
const std::vector<QuizRow>& quizRows();

}  // namespace objects
