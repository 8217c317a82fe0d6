// The synthesiser: pitch, exact loop lengths, tails that wrap round a loop, peak level, WAV bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "BakeTestUtil.hpp"
#include "Sound.hpp"

using namespace baketest;

namespace {

// Renders small recipes written as JSON and measures the samples that come out. The recipes helper
// puts the text in a scratch file and loads it the way a real recipe file is loaded; render then
// renders the first sound in it. Pitch, peak, length and loop joins are computed from the samples
// at 44100 per second, so the tests do not depend on how a wave is made. One test loads the
// project's own recipes, and the last checks the bytes of a WAV.
bake::SoundRecipes recipes(const std::string& json) {
    fs::path dir = scratch("sound-" + std::to_string(std::hash<std::string>{}(json) % 100000));
    put(dir / "recipes.json", json);
    return bake::loadRecipes(dir / "recipes.json", "recipes.json");
}

std::vector<float> render(const std::string& json) {
    auto r = recipes(json);
    return bake::renderSound(r, r.sounds.at(0).first, r.sounds.at(0).second);
}

// The period near the expected one (best autocorrelation within a minor third either way, refined
// between samples), as a frequency, and how alike the wave is one period later.
double pitch(const std::vector<float>& s, size_t from, size_t to, double rate, double expect, double* likeness) {
    // Correlation of the wave with itself lag samples later, divided by the energy of both
    // stretches. It is 1 for a perfect repeat whatever the loudness, and 0 for silence, where the
    // division would fail.
    auto corr = [&](size_t lag) {
        double num = 0, a = 0, b = 0;
        for (size_t i = from; i + lag < to; ++i) {
            num += s[i] * s[i + lag];
            a += s[i] * s[i];
            b += s[i + lag] * s[i + lag];
        }
        return a > 0 && b > 0 ? num / std::sqrt(a * b) : 0;
    };
    const double period = rate / expect;
    // A minor third is a ratio of about 1.19. For 440 Hz the period is 100.2 samples and the lags
    // tried are 84 to 120. The narrow range keeps a lag of two periods, which matches just as
    // well, from winning.
    const size_t lo = static_cast<size_t>(period / 1.19), hi = static_cast<size_t>(period * 1.19) + 1;
    size_t best = lo;
    std::vector<double> c(hi + 2, 0);
    // Goes one lag beyond the range at both ends, because the refinement reads the neighbours of
    // best even when best is lo or hi. The vector has hi + 2 slots for the same reason.
    for (size_t lag = lo - 1; lag <= hi + 1; ++lag) c[lag] = corr(lag);
    for (size_t lag = lo; lag <= hi; ++lag)
        if (c[lag] > c[best]) best = lag;
    *likeness = c[best];
    // Top of the parabola through the best lag and its neighbours. With 0.90, 1.00 and 0.96, d is
    // -0.06 / (2 * -0.14), about 0.21 towards the higher side. Whole lags are too coarse: at D5
    // the period is 75 samples, and half a sample is already 0.67 percent, more than the test
    // allows.
    double d = (c[best - 1] - c[best + 1]) / (2 * (c[best - 1] - 2 * c[best] + c[best + 1]));
    return rate / (best + d);
}

TEST(Synth, NotesAreInTune) {
    struct Case {
        const char* wave;
        const char* note;
        double hz;
    } cases[] = {
        {"sine", "A4", 440.0}, {"pluck", "A4", 440.0}, {"pluck", "D2", 73.42}, {"pluck", "D5", 587.33},
        {"triangle", "F#3", 185.0},
    };
    for (const auto& c : cases) {
        // At tempo 60 a beat is one second, so the one-beat note fills the sound.
        std::string json = std::string(R"({"sounds": [{"file": "n", "tempo": 60, "length": 1.0, "tracks": [{"instrument": {"wave": ")") +
                           c.wave + R"(", "brightness": 0.3}, "notes": ")" + c.note + R"(:1"}]}]})";
        auto s = render(json);
        double likeness = 0;
        // Listens from 0.05 s to 0.3 s, past the attack. Even D2, with a period of about 601
        // samples, repeats some 18 times in that stretch.
        double f = pitch(s, 2205, 13230, 44100, c.hz, &likeness);
        EXPECT_NEAR(f, c.hz, c.hz * 0.006) << c.wave << " " << c.note;  // within 10 cents
        EXPECT_GT(likeness, 0.9) << c.wave << " " << c.note;
    }
}

TEST(Synth, PeakIsNormalisedAndPerSoundLevelsWin) {
    // Gains of 7 and 0.01 must not matter: the peaks come out at 0.708 and 0.251, set by peakDb
    // alone.
    auto loud = render(R"({"peakDb": -3, "sounds": [{"file": "a", "length": 0.1, "voices": [{"wave": "saw", "gain": 7}]}]})");
    auto soft = render(R"({"sounds": [{"file": "a", "length": 0.1, "peakDb": -12, "voices": [{"wave": "saw", "gain": 0.01}]}]})");
    auto peak = [](const std::vector<float>& v) {
        float m = 0;
        for (float x : v) m = std::max(m, std::abs(x));
        return m;
    };
    EXPECT_NEAR(peak(loud), std::pow(10.0, -3 / 20.0), 1e-4);
    EXPECT_NEAR(peak(soft), std::pow(10.0, -12 / 20.0), 1e-4);
    EXPECT_EQ(loud.size(), 4410u);
}

TEST(Synth, ALoopIsExactlyItsBeatsAndATailPastTheEndSoundsAtTheStart) {
    const char* base = R"({"sounds": [{"file": "l", "loop": %s, "tempo": 120, "beats": 4, "length": 2,
        "tracks": [{"instrument": {"wave": "sine", "attack": 0.01, "release": 0.01}, "notes": "r:3.5 A4:1.5"},
                   {"instrument": {"wave": "sine", "gain": 0.01}, "notes": "r:4"}]}]})";
    char json[600];
    std::snprintf(json, sizeof json, base, "true");
    bake::SoundRecipes r = recipes(json);
    // The last note runs 1 beat past the end of the 4 beats.
    EXPECT_THROW(bake::renderSound(r, "l", r.sounds[0].second), bake::Error);
    std::string fixed = json;
    // The note now ends on beat 4, while dur keeps its voice sounding for 0.75 s. Only the first
    // match is replaced, which is the sine of the first track. If the recipe is reworded so that
    // find misses, replace throws.
    fixed.replace(fixed.find("A4:1.5"), 6, "A4:0.5");
    fixed.replace(fixed.find("\"release\": 0.01}"), 16, "\"release\": 0.01, \"dur\": 0.75}");
    r = recipes(fixed);
    auto s = bake::renderSound(r, "l", r.sounds[0].second);
    ASSERT_EQ(s.size(), 88200u);  // 4 beats at 120 bpm, to the sample
    // The note starts at 1.75 s and lasts 0.75 s: its last half second is heard at the start.
    double early = 0, middle = 0;
    for (size_t i = 0; i < 11025; ++i) early = std::max(early, static_cast<double>(std::abs(s[i])));
    // From 1.0 s to 1.5 s nothing but the quiet second track may sound: the wrapped tail is over
    // at 0.5 s and the note starts at 1.75 s.
    for (size_t i = 44100; i < 66150; ++i) middle = std::max(middle, static_cast<double>(std::abs(s[i])));
    EXPECT_GT(early, 0.3);
    EXPECT_LT(middle, 0.05);
    // And the two ends meet smoothly.
    EXPECT_LT(std::abs(s.front() - s.back()), 0.1);
}

TEST(Synth, TheMusicLoopsWithoutASeam) {
    auto r = bake::loadRecipes(fs::path(ZELVO_SOURCE_DIR) / "assets/sounds/recipes.json", "recipes.json");
    const nlohmann::json* music = nullptr;
    for (const auto& [n, j] : r.sounds)
        if (n == "music") music = &j;
    ASSERT_NE(music, nullptr);
    auto s = bake::renderSound(r, "music", *music);
    double seconds = s.size() / 44100.0;
    EXPECT_GE(seconds, 16);
    EXPECT_LE(seconds, 30);
    // The jump across the loop point is no bigger than the steps inside the music.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9 percent of the others do not exceed. At 16 s some 705 steps are larger,
    // so a few sharp attacks cannot excuse a jump at the seam.
    float p999 = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), p999);
    // No silence at either end (a fade would make the loop breathe).
    double head = 0, tail = 0;
    for (size_t i = 0; i < 2205; ++i) {
        head = std::max(head, static_cast<double>(std::abs(s[i])));
        tail = std::max(tail, static_cast<double>(std::abs(s[s.size() - 1 - i])));
    }
    EXPECT_GT(head, 0.05);
    EXPECT_GT(tail, 0.05);
}

TEST(Synth, SameRecipeSameSamples) {
    const char* json = R"({"sounds": [{"file": "c", "length": 0.5, "voices": [{"wave": "noise", "dur": 0.05,
        "repeat": {"count": 9, "every": 0.05, "jitter": 0.02, "gainJitter": 0.5}}]}]})";
    // Noise and both jitters draw on random numbers, yet two renders must agree exactly, so no
    // random state may carry over from one to the next.
    EXPECT_EQ(render(json), render(json));
}

TEST(Wav, HeaderAndSamples) {
    auto b = bake::wavBytes({0.0f, 1.0f, -1.0f, 0.5f}, 22050);
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    // The rate is stored low byte first: 22050 is 0x5622, so byte 24 holds 0x22 and byte 25 holds
    // 0x56.
    EXPECT_EQ(b[24] | (b[25] << 8), 22050);
    // Joins two bytes, low one first; the cast brings the sign back. Bytes 01 80 join to 32769,
    // which becomes -32767.
    auto sample = [&](int i) { return static_cast<std::int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8)); };
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(1), 32767);
    EXPECT_EQ(sample(2), -32767);
    // 0.5 * 32767 is 16383.5, so samples are rounded, not cut off.
    EXPECT_EQ(sample(3), 16384);
}

}  // namespace
