#pragma once
#include <string>
#include <utility>

namespace objects {

// One answer of an answer game: its Arabic label and whether it is the right one.
// choiceNumber is the answer's own number (1 to 3), set before the shuffle by the games whose
// answers carry pictures, so that a picture can find its answer wherever it was dealt.
class LevelAnswerClass {
public:
    LevelAnswerClass(std::string txt, bool correctAnswer)
        : txt_(std::move(txt)), isCorrectAnswer_(correctAnswer) {}

    const std::string& txt() const { return txt_; }
    void setTxt(std::string t) { txt_ = std::move(t); }
    bool isCorrectAnswer() const { return isCorrectAnswer_; }
    void setIsCorrectAnswer(bool v) { isCorrectAnswer_ = v; }

    double choiceNumber = 0;

private:
    std::string txt_;
    bool isCorrectAnswer_;
};

}  // namespace objects
