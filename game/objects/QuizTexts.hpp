#pragma once
#include <string>
#include <vector>

namespace objects {

// The words of the quiz interludes: the question and, for answer boards, the answers' labels in
// the order of the quiz's answers. Modern Standard Arabic for young readers, with vowel marks.
struct QuizTexts {
    int level;
    std::string question;
    std::vector<std::string> answers;  // empty for the named-button quizzes
};

// The texts of a level's quiz; a row with no words (and one log line) for a level without one.
const QuizTexts& quizTexts(int level);

}  // namespace objects
