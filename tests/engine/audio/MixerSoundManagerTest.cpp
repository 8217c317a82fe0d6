// The mixer back end: device opening and its fallback, voices and groups, and what is
// actually heard (the disk driver writes the mixed output to a file).
#include "engine/audio/MixerSoundManager.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using audiotest::LogCapture;
using audiotest::ScopedEnv;
using engine::MixerSoundManager;
using engine::SoundAsset;

std::shared_ptr<SoundAsset> tone(double seconds) {
    // The tone has half of full scale, a peak of about 16384. At volume 0.7 that leaves about
    // 11500, well above the 5000 that the listening test takes as loud.
    return SoundAsset::fromMemory(audiotest::sineWav(seconds), "tone");
}

template <class F>
bool waitFor(F pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // The steady clock is not moved by changes of the system time, so the limit holds.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, for a condition that came true during the final sleep.
    return pred();
}

TEST(MixerSoundManager, HeadlessUsesTheDummyDriverAndPlaysAGeneratedSound) {
    LogCapture log;
    MixerSoundManager m({.headless = true});
    ASSERT_TRUE(m.deviceOpen());
    EXPECT_EQ(m.driver(), "dummy");
    EXPECT_FALSE(m.fellBackToDummy());
    EXPECT_GE(m.channelCount(), 32);
    // The last argument is the number of repeats: -1 loops without end, 0 plays once.
    m.registerSound("bgm", tone(0.5), 0.7, "BGM", -1);
    m.registerSound("ButtonSfx", tone(2.0), 0.8, "SFX", 0);
    m.play("bgm");
    m.play("ButtonSfx");
    EXPECT_TRUE(m.isPlaying("bgm"));
    EXPECT_TRUE(m.isPlaying("ButtonSfx"));
    // The music loops past its 0.5 s end.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(m.isPlaying("bgm"));
    m.stop("ButtonSfx");
    EXPECT_FALSE(m.isPlaying("ButtonSfx"));
    // The streamed message is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(MixerSoundManager, HeadlessIgnoresTheEnvironmentsDriver) {
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    // Asking for the named driver would fail and leave a log line, so the dummy driver with an
    // empty log shows that the variable was not followed.
    MixerSoundManager m({.headless = true});
    EXPECT_TRUE(m.deviceOpen());
    EXPECT_EQ(m.driver(), "dummy");
    EXPECT_TRUE(log.lines.empty());
}

TEST(MixerSoundManager, FallsBackToTheDummyDriverWithOneLogLine) {
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    {
        MixerSoundManager m;
        EXPECT_TRUE(m.deviceOpen());
        EXPECT_TRUE(m.fellBackToDummy());
        EXPECT_EQ(m.driver(), "dummy");
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("dummy"), std::string::npos) << log.lines[0];
        // It carries on: sounds register, play and mute as usual.
        m.registerSound("ButtonSfx", tone(0.5), 0.8, "SFX", 0);
        m.play("ButtonSfx");
        EXPECT_TRUE(m.isPlaying("ButtonSfx"));
        m.muteGroup("SFX", true);
        // Exactly 0 while the group is muted, although the sound's own volume is 0.8.
        EXPECT_EQ(m.effectiveVolume("ButtonSfx"), 0.0);
    }
    // Still one line after the block: playing, muting and closing the manager added none.
    EXPECT_EQ(log.lines.size(), 1u);
    // The forced driver does not stick: the next manager asks for the environment's again.
    ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
    LogCapture again;
    MixerSoundManager m2;
    // The dummy driver was asked for by name this time, which does not count as falling back.
    EXPECT_FALSE(m2.fellBackToDummy());
    EXPECT_TRUE(again.lines.empty());
}

TEST(MixerSoundManager, OnlyOneManagerHoldsTheMixerAtATime) {
    MixerSoundManager first({.headless = true});
    LogCapture log;
    {
        MixerSoundManager second({.headless = true});
        EXPECT_FALSE(second.deviceOpen());
        EXPECT_EQ(log.lines.size(), 1u);
        second.registerSound("ButtonSfx", tone(0.2), 0.8, "SFX", 0);
        second.play("ButtonSfx");  // silent, harmless
        EXPECT_FALSE(second.isPlaying("ButtonSfx"));
    }
    // The first one is unharmed by the second going away.
    first.registerSound("ButtonSfx", tone(1.0), 0.8, "SFX", 0);
    first.play("ButtonSfx");
    EXPECT_TRUE(first.isPlaying("ButtonSfx"));
}

TEST(MixerSoundManager, AnEffectPlayedEveryFrameCannotStarveTheOthers) {
    MixerSoundManager m({.headless = true});
    // Five seconds is far longer than the calls below take, so a voice that stops playing was cut
    // and did not run out.
    m.registerSound("CountingSfx", tone(5.0), 0.8, "SFX", 0);
    m.registerSound("CheerFinal", tone(5.0), 0.8, "SFX", 0);
    // Far more voices than channels: each play past the 32nd cuts the oldest.
    for (int i = 0; i < 100; ++i) m.play("CountingSfx");
    EXPECT_TRUE(m.isPlaying("CountingSfx"));
    m.play("CheerFinal");
    EXPECT_TRUE(m.isPlaying("CheerFinal"));
    // The newest voice is never the one cut: CheerFinal survives the next 31 plays.
    for (int i = 0; i < 31; ++i) m.play("CountingSfx");
    EXPECT_TRUE(m.isPlaying("CheerFinal"));
    // The 31 plays before used up the older CountingSfx voices, which leaves CheerFinal the oldest
    // of 32. This next play cuts it.
    m.play("CountingSfx");
    EXPECT_FALSE(m.isPlaying("CheerFinal"));
}

TEST(MixerSoundManager, AGroupNeverTakesAnotherGroupsChannels) {
    MixerSoundManager m({.headless = true});
    m.registerSound("CountingSfx", tone(5.0), 0.8, "SFX", 0);
    m.registerSound("Hello", tone(5.0), 0.8, "Voices", 0);
    // Started first, so it would be the first to go if the oldest voice were sought across groups.
    m.play("Hello");
    for (int i = 0; i < 100; ++i) m.play("CountingSfx");
    EXPECT_TRUE(m.isPlaying("Hello"));
    EXPECT_TRUE(m.isPlaying("CountingSfx"));
}

TEST(MixerSoundManager, UndecodableDataIsLoggedAndPlaysNothing) {
    MixerSoundManager m({.headless = true});
    LogCapture log;
    std::vector<std::uint8_t> junk(256, 0x5a);
    m.registerSound("Broken", SoundAsset::fromMemory(junk, "junk.ogg"), 0.8, "SFX", 0);
    m.registerSound("BrokenMusic", SoundAsset::fromMemory(junk, "junk2.ogg"), 0.8, "BGM", -1);
    m.registerSound("Missing", SoundAsset::fromFile("/nonexistent/dir/none.ogg"), 0.8, "SFX", 0);
    m.registerSound("Null", nullptr, 0.8, "SFX", 0);
    EXPECT_GE(log.lines.size(), 4u);
    for (const char* id : {"Broken", "BrokenMusic", "Missing", "Null"}) {
        // A sound that cannot be played keeps its registration, so isRegistered does not tell
        // whether it can be heard. Playing it must simply do nothing.
        EXPECT_TRUE(m.isRegistered(id));
        m.play(id);
        EXPECT_FALSE(m.isPlaying(id)) << id;
    }
}

// Reads the disk driver's output: signed 16-bit stereo samples.
class DiskOutput {
public:
    explicit DiskOutput(fs::path p) : path_(std::move(p)) {}
    std::uintmax_t size() const {
        std::error_code ec;
        auto s = fs::file_size(path_, ec);
        // A file that does not exist yet counts as empty, so callers can poll before the driver
        // has created it.
        return ec ? 0 : s;
    }
    // The largest |sample| in [from, to) bytes.
    int peak(std::uintmax_t from, std::uintmax_t to) const {
        std::ifstream in(path_, std::ios::binary);
        // Clears the two lowest bits to start on a whole stereo frame of 4 bytes: 4098 becomes
        // 4096.
        in.seekg(static_cast<std::streamoff>(from & ~std::uintmax_t(3)));
        int peak = 0;
        std::int16_t s;
        for (std::uintmax_t at = from & ~std::uintmax_t(3); at + 2 <= to; at += 2) {
            if (!in.read(reinterpret_cast<char*>(&s), 2)) break;
            // Widened to int before abs, since 32768, the size of the lowest sample, does not fit
            // in 16 bits.
            peak = std::max(peak, std::abs(int(s)));
        }
        return peak;
    }

private:
    fs::path path_;
};

TEST(MixerSoundManager, WhatIsHeardFollowsTheMuteAndTheVolume) {
    fs::path dir = fs::temp_directory_path() / ("zelvo-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "out.raw";
    ScopedEnv drv("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
    {
        // The block destroys the manager, and with it the open output, before the folder is
        // removed below.
        MixerSoundManager m;
        ASSERT_EQ(m.driver(), "disk");
        DiskOutput disk(out);
        // One buffer is 1024 frames of 4 bytes. After a change, skip two buffers (one may
        // already be mixed), then look at the next four.
        const std::uintmax_t buffer = 1024 * 4;
        auto audibleAfterNow = [&](int expectLoud) {
            // With 10000 bytes written so far, the window runs from 18192 to 34576. Waiting for
            // the file to grow past its end ties the check to the mixed output and not to the
            // clock.
            std::uintmax_t start = disk.size() + 2 * buffer;
            bool grew = waitFor([&] { return disk.size() >= start + 4 * buffer; });
            EXPECT_TRUE(grew);
            int peak = disk.peak(start, start + 4 * buffer);
            // Silence means that every sample read is exactly 0, not merely quiet.
            return expectLoud ? peak > 5000 : peak == 0;
        };
        m.registerSound("bgm", tone(0.25), 0.7, "BGM", -1);
        m.play("bgm");
        EXPECT_TRUE(audibleAfterNow(true)) << "music should be heard";
        m.muteGroup("BGM", true);
        EXPECT_TRUE(audibleAfterNow(false)) << "muted music should be silent";
        // The volume is stored but must not lift the mute; the next unmuting makes it audible.
        m.setVolume("bgm", 0.7);
        EXPECT_TRUE(audibleAfterNow(false)) << "a volume set while muted stays silent";
        m.muteGroup("BGM", false);
        EXPECT_TRUE(audibleAfterNow(true)) << "unmuting brings the music back";
        m.setVolume("bgm", 0);
        EXPECT_TRUE(audibleAfterNow(false)) << "volume 0 is silent";

        // Effects: a muted group stays silent for voices started after the mute.
        m.registerSound("CheerFinal", tone(3.0), 0.8, "SFX", 0);
        m.muteGroup("SFX", true);
        // The music is still at volume 0 from the step above, so what is measured from here on
        // comes from the effect alone. It plays once, so its 3 seconds must outlast both checks.
        m.play("CheerFinal");
        EXPECT_TRUE(audibleAfterNow(false)) << "an effect played while muted is silent";
        m.muteGroup("SFX", false);
        EXPECT_TRUE(audibleAfterNow(true)) << "its voice is heard once unmuted";
    }
    fs::remove_all(dir);
}

}  // namespace
