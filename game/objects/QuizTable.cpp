#include "game/objects/QuizTable.hpp"

namespace objects {

namespace {

constexpr const char* kTrue = "quizTrueBtn";
constexpr const char* kFalse = "quizFalseBtn";
constexpr const char* kBlue = "blueMultQuestionBoard";
constexpr const char* kBrown = "brownMultQuestionBoard";
constexpr const char* kGreen = "greenMultQuestionBoard";

// The three boards of a three-choice quiz at answer x `x`: answer 1 in the middle (y 260), answer
// 2 above it (200), answer 3 below (320); green, brown while pressed. `right` is 1, 2 or 3, or 0
// where the flags play no part.
std::vector<QuizAnswerRow> threeBoards(double x, int right, const char* n1 = "ans1", const char* n2 = "ans1",
                                       const char* n3 = "ans1") {
    return {{"answer1", kGreen, kBrown, kGreen, right == 1, x, 260, false, n1},
            {"answer2", kGreen, kBrown, kGreen, right == 2, x, 200, false, n2},
            {"answer3", kGreen, kBrown, kGreen, right == 3, x, 320, false, n3}};
}
const std::vector<double> kThreeGrowDelays = {0, 0.4, 0.6};

// Pictures beside the three boards, 100 to the left of each centre, coming up while the tip
// board has landed (under the dim layer): 0, 0.4 and 0.7 s after the landing.
std::vector<QuizPictureRow> picturesBesideBoards(const char* t1, const char* t2, const char* t3) {
    using P = QuizPicturePlace;
    using F = QuizPictureFade;
    return {{t1, t1, P::CentredBesideAnswer, -100, 0, false, F::AtLanding, 0.5, 0},
            {t2, t2, P::CentredBesideAnswer, -100, 1, false, F::AtLanding, 0.5, 0.4},
            {t3, t3, P::CentredBesideAnswer, -100, 2, false, F::AtLanding, 0.5, 0.7}};
}

std::vector<QuizRow> makeRows() {
    using K = QuizAnswerKind;
    using T = QuizRightTest;
    std::vector<QuizRow> s;

    // Levels 2, 4, 5: a statement or yes-no question; "true" is right. Their buttons are placed
    // by the top-left corner at full size.
    s.push_back({2, "TF1QuestionScreen", "tfBg1", nullptr, true, K::NamedButtons, T::ByName, true,
                 {{"trueBtn", kTrue, nullptr, nullptr, false, 171, 221, true},
                  {"falseBtn", kFalse, nullptr, nullptr, false, 171, 293, true}},
                 1, {0, 0.4}, 50, 17, 90, 8, 0, {}});
    s.push_back({4, "TF2QuestionScreen", "tfBg2", "lizzard", false, K::NamedButtons, T::ByName, true,
                 {{"trueBtn", kTrue, nullptr, nullptr, false, 90, 211, true},
                  {"falseBtn", kFalse, nullptr, nullptr, false, 90, 283, true}},
                 1, {0, 0.4}, 50, 17, 120, 30, 0, {}});
    s.push_back({5, "TF3QuestionScreen", "tfBg3", "kalh", false, K::NamedButtons, T::ByName, true,
                 {{"trueBtn", kTrue, nullptr, nullptr, false, 90, 211, true},
                  {"falseBtn", kFalse, nullptr, nullptr, false, 90, 283, true}},
                 1, {0, 0.4}, 50, 17, 120, 30, 0, {}});

    // Level 8: two picture buttons; the upper one, named "false", is right.
    s.push_back({8, "DevuvLevel8QuestionScreen", "tfBg1", nullptr, true, K::NamedButtons, T::ByName, false,
                 {{"trueBtn", "dabeaMatch", nullptr, nullptr, false, 191, 310, false},
                  {"falseBtn", "turtleMatch", nullptr, nullptr, false, 191, 223, false}},
                 0.8, {0, 0.4}, 20, 17, 70, -15, 0, {}});

    // Level 10: two feeding habits of the striped hyena; the lower board is right. Its picture is
    // there from the build, between the question board and the upper answer.
    s.push_back({10, "DevuvLevel10QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFlag, false,
                 {{"answer1", kBlue, kBrown, kBrown, true, 191, 310, false},
                  {"answer2", kBlue, kBrown, kBrown, false, 191, 223, false}},
                 0.8, {0, 0.4}, 20, 16, 70, -8, 10,
                 {{"dabeaThumb", "dabeaThumb", QuizPicturePlace::CentredXTop, 100, 0, false}}});

    // Level 12: two bird names; the upper board is right. Each bird's picture fades in beside its
    // name after Start.
    s.push_back({12, "DevuvLevel12QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFlag, false,
                 {{"answer1", kBlue, kBrown, "orangeAns2", false, 191, 310, false},
                  {"answer2", kBlue, kBrown, "orangeAns1", true, 191, 223, false}},
                 0.8, {0, 0.4}, 50, 16, 70, 0, 14,
                 {{"shonarThumb", "shonnarThumb", QuizPicturePlace::LeftEdgeOnAnswer, 250, 0, true,
                   QuizPictureFade::AfterStart, 0.5, 0.6, QuizEase::ElasticOut},
                  {"nesrBeniThumb", "nesrBeniThumb", QuizPicturePlace::LeftEdgeOnAnswer, 250, 1, true,
                   QuizPictureFade::AfterStart, 0.5, 0.9, QuizEase::ElasticOut}}});

    // Level 7: what the arak tree's roots were used for; the middle board is right.
    s.push_back({7, "DevuvLevel7QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFlag, false,
                 threeBoards(211, 1), 0.8, kThreeGrowDelays, 50, 17, 100, 20, 11,
                 picturesBesideBoards("houseTopThumb", "hatabThumb", "foodThumb")});

    // Level 14: the bird that nests on the ground; the bottom board is right. Its birds come up
    // after Start and let taps through.
    s.push_back({14, "DevuvLevel14QuestionScreen", "tfBg3", nullptr, true, K::AnswerBoards, T::ByFlag, false,
                 threeBoards(131, 3), 0.8, kThreeGrowDelays, 50, 17, 70, -15, 12,
                 {{"thumb1", "hudhudThumb", QuizPicturePlace::LeftEdgeOnAnswer, 20, 0, true,
                   QuizPictureFade::AfterStart, 1, 0.8, QuizEase::QuadOut, 0, false},
                  {"thumb2", "bolbolThumb", QuizPicturePlace::LeftEdgeOnAnswer, 20, 1, true,
                   QuizPictureFade::AfterStart, 1, 1.0, QuizEase::QuadOut, 0, false},
                  {"thumb3", "shonnarThumb", QuizPicturePlace::LeftEdgeOnAnswer, 20, 2, true,
                   QuizPictureFade::AfterStart, 1, 1.2, QuizEase::QuadOut, 0, false}}});

    // Level 15: how long the cypress of the picture can live; the top board is right.
    s.push_back({15, "DevuvLevel15QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFlag, false,
                 threeBoards(211, 2), 0.8, kThreeGrowDelays, 5, 17, 70, -10, 11,
                 {{"saroThumb", "saroThumb", QuizPicturePlace::CentredXBelowQuestion, 60, 0, true}}});

    // Level 16: how long wild za'atar lives; the middle board is right. Its picture stands on
    // the board's right, beside the question.
    s.push_back({16, "DevuvLevel16QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFlag, false,
                 threeBoards(211, 1), 0.8, kThreeGrowDelays, 50, 17, 70, -15, 11,
                 {{"zatarImg", "zaatar", QuizPicturePlace::TopLeftAt, 220, 0, true, QuizPictureFade::None, 0, 0,
                   QuizEase::QuadOut, 50}}});

    // Level 19: how many reserves the country has; the middle board is right.
    s.push_back({19, "DevuvLevel19QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFlag, false,
                 threeBoards(211, 1), 0.8, kThreeGrowDelays, 50, 17, 70, -10, 20, {}});

    // Level 20: whose footprint is on show (one of three, drawn at each build); the board named
    // like it is right, whatever the flags.
    s.push_back({20, "DevuvLevel20QuestionScreen", "tfBg1", nullptr, false, K::AnswerBoards, T::ByFootprint, false,
                 threeBoards(211, 0, "washaq", "badan", "nesr"), 0.8, kThreeGrowDelays, 5, 16, 70, -10, 15,
                 picturesBesideBoards("washaqL20Thumb", "badanThumb", "nesrBeniThumb"),
                 {{"washaqImage1", "washaqFoot", "washaq"},
                  {"badanImage", "badanFoot", "badan"},
                  {"nesrImage", "nesrBeniFoot", "nesr"}},
                 160, 90});
    return s;
}

}  // namespace

const std::vector<QuizRow>& quizRows() {
    static const std::vector<QuizRow> rows = makeRows();
    return rows;
}

const QuizRow* quizRow(int level) {
    for (const QuizRow& s : quizRows())
        if (s.level == level) return &s;
    return nullptr;
}

}  // namespace objects
