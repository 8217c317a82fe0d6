#include "game/objects/QuizTable.hpp"

namespace objects {

namespace {

constexpr const char* kTrue = "quizTrueBtn";
constexpr const char* kFalse = "quizFalseBtn";
constexpr const char* kBlue = "blueMultQuestionBoard";
constexpr const char* kBrown = "brownMultQuestionBoard";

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
