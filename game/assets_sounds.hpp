/*
 * Pairs each sound's id with its Ogg file at compile time and gathers the pairs in one array, so
 * that a loader can walk the set without naming each sound. Players ask by id string, as
 * InterludeResult does with "SwooshSfx", so the compiler cannot catch an id that no longer matches
 * this table.
 */
#pragma once
#include "engine/assets/AssetManager.hpp"

// The music and the effects (files under <assets>/sounds/). Each sound is handed out under its
// constant's name, not its file's.
struct assets_sounds {
    static constexpr const char* folder = "sounds";
    static constexpr engine::AssetEntry BackgroundMusic{"BackgroundMusic", "music.ogg"};
    static constexpr engine::AssetEntry CorrectSfx{"CorrectSfx", "correctSfx.ogg"};
    static constexpr engine::AssetEntry GoatLose{"GoatLose", "goatLose.ogg"};
    static constexpr engine::AssetEntry FallingRock{"FallingRock", "fallingRock.ogg"};
    static constexpr engine::AssetEntry ButtonSfx{"ButtonSfx", "button.ogg"};
    static constexpr engine::AssetEntry StarfishFoundSfx{"StarfishFoundSfx", "starfishFound.ogg"};
    static constexpr engine::AssetEntry CountingSfx{"CountingSfx", "countingSfx.ogg"};
    static constexpr engine::AssetEntry SwooshSfx{"SwooshSfx", "swoosh.ogg"};
    static constexpr engine::AssetEntry AnswerBubbleSfx{"AnswerBubbleSfx", "ansBubble.ogg"};
    static constexpr engine::AssetEntry GameOverSfx{"GameOverSfx", "gameOver.ogg"};
    static constexpr engine::AssetEntry ClockTickSfx{"ClockTickSfx", "ticktock.ogg"};
    static constexpr engine::AssetEntry MagicDust{"MagicDust", "magicDust.ogg"};
    static constexpr engine::AssetEntry WrongAnswer{"WrongAnswer", "wrongAnswer.ogg"};
    static constexpr engine::AssetEntry ClapCorrect{"ClapCorrect", "clap.ogg"};
    static constexpr engine::AssetEntry CheerFinal{"CheerFinal", "finalAudioCheer.ogg"};
    // Holds copies of the constants above, which must be declared before it. A new sound needs a
    // line here too, or code that walks the array will not see it.
    static constexpr engine::AssetEntry entries[] = {
        BackgroundMusic, CorrectSfx,  GoatLose,        FallingRock, ButtonSfx,
        StarfishFoundSfx, CountingSfx, SwooshSfx,      AnswerBubbleSfx, GameOverSfx,
        ClockTickSfx,    MagicDust,   WrongAnswer,     ClapCorrect, CheerFinal};
};
