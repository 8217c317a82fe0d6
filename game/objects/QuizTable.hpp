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
    ByName,       // the tapped button's name against correctAnswer ("true" right when it is true)
    ByFlag,       // the tapped board's right-answer flag
    ByFootprint,  // the tapped board's name against the name of the footprint on show
};

struct QuizAnswerRow {
    const char* field;     // the screen's field, as logs and tests know it
    const char* texture;   // named buttons: their one texture; boards: the normal texture
    const char* pressed;   // boards only
    const char* selected;  // boards only (a quiz never selects, so it never shows)
    bool correct = false;  // boards only: the right-answer flag
    double x = 0, y = 0;   // the centre, or the top-left corner at full size (topLeft)
    bool topLeft = false;
    const char* name = "ans1";  // boards only; the footprint quiz names each like its animal
};

enum class QuizPicturePlace {
    CentredXTop,           // x = W/2 - width/2, top at `a`
    LeftEdgeOnAnswer,      // left edge at `a`, vertically centred on answer `answer`'s centre
    CentredBesideAnswer,   // pivot at its centre, at answer `answer`'s centre moved `a` across
    CentredXBelowQuestion, // x = W/2 - width/2, top `a` below the question text's top
    TopLeftAt,             // top-left corner at (a, b)
};

enum class QuizPictureFade {
    None,        // shown as made
    AfterStart,  // from alpha 0 to 1 after Start
    AtLanding,   // from alpha 0 to 1 once the tip board has landed (under the dim layer)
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
    double b = 0;             // TopLeftAt's y
    bool touchable = true;    // false: taps pass through to what lies under it
};

// The footprint quiz: one of these pictures, drawn at each build, stands above the question; the
// right answer is the board named like it.
struct QuizFootprintRow {
    const char* field;
    const char* texture;
    const char* name;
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
    std::vector<QuizFootprintRow> footprints = {};  // listed in the order they are shuffled from
    double footprintX = 0, footprintY = 0;     // the top-left corner of the one on show
};

// The row of a level, or null when that level's interlude is not a quiz in this table.
const QuizRow* quizRow(int level);
// Every row, by level.
const std::vector<QuizRow>& quizRows();

}  // namespace objects
