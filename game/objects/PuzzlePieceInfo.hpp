#pragma once
#include <string>

namespace objects {

// What a puzzle deals to a piece: its label and the name it will bear (its circle's name and "P").
class PuzzlePieceInfo {
public:
    PuzzlePieceInfo(std::string txt, std::string animalName)
        : txt_(std::move(txt)), animalName_(std::move(animalName)) {}

    const std::string& txt() const { return txt_; }
    void setTxt(std::string v) { txt_ = std::move(v); }
    const std::string& animalName() const { return animalName_; }
    void setAnimalName(std::string v) { animalName_ = std::move(v); }

private:
    std::string txt_;
    std::string animalName_;
};

}  // namespace objects
