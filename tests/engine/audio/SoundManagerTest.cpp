// The rules every sound manager keeps (ids, groups, volumes, mutes, events), run against the
// recording manager and the mixer on the dummy driver alike.
#include "engine/audio/MixerSoundManager.hpp"
#include "engine/audio/RecordingSoundManager.hpp"
#include "engine/audio/SoundManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "AudioTestSupport.hpp"

namespace {

using audiotest::LogCapture;
using engine::SoundEvent;

// Declared but not defined, so a manager type without its own specialization below cannot be built
// into the tests.
template <class M>
std::unique_ptr<M> makeManager();
template <>
std::unique_ptr<engine::RecordingSoundManager> makeManager() {
    return std::make_unique<engine::RecordingSoundManager>();
}
template <>
std::unique_ptr<engine::MixerSoundManager> makeManager() {
    return std::make_unique<engine::MixerSoundManager>(engine::MixerSoundManager::Options{true});
}

// Runs each rule against a manager of type M with three sounds in two groups, one looping music in
// BGM and two effects in SFX. The tests reach the members through this->, which the language
// requires because the base class depends on M.
template <class M>
class SoundRules : public ::testing::Test {
protected:
    void SetUp() override {
        mgr = makeManager<M>();
        mgr->setObserver([this](const SoundEvent& e) { trace.push_back(engine::describe(e)); });
        auto tone = engine::SoundAsset::fromMemory(audiotest::sineWav(0.3), "tone");
        // As the game registers them: the music first, then effects.
        mgr->registerSound("bgm", tone, 0.7, "BGM", -1);
        mgr->registerSound("ButtonSfx", tone, 0.8, "SFX", 0);
        mgr->registerSound("CountingSfx", tone, 0.8, "SFX", 0);
        // Drops whatever was reported during setup, so a test compares only the events that its
        // own calls cause.
        trace.clear();
    }
    std::unique_ptr<M> mgr;
    std::vector<std::string> trace;
};

using Managers = ::testing::Types<engine::RecordingSoundManager, engine::MixerSoundManager>;
// Instantiates each TYPED_TEST below once per listed type. A manager added to the list also needs
// a makeManager specialization.
TYPED_TEST_SUITE(SoundRules, Managers);

TYPED_TEST(SoundRules, MuteHoldsForLaterVolumesAndLaterPlays) {
    auto& m = *this->mgr;
    m.muteGroup("BGM", true);
    m.setVolume("bgm", 0.7);  // a map entry sets it again while muted
    EXPECT_TRUE(m.isGroupMuted("BGM"));
    // The mute leaves the sound's own volume readable at 0.7; only the effective volume drops to
    // zero.
    EXPECT_DOUBLE_EQ(m.volume("bgm"), 0.7);
    EXPECT_EQ(m.effectiveVolume("bgm"), 0.0);
    m.play("bgm");
    m.setVolume("bgm", 0.5);
    // Neither playing the sound nor giving it a new volume lifts the mute.
    EXPECT_EQ(m.effectiveVolume("bgm"), 0.0);
    // The other group is untouched.
    EXPECT_DOUBLE_EQ(m.effectiveVolume("ButtonSfx"), 0.8);
    m.muteGroup("BGM", false);
    // Unmuting applies the latest volume, the 0.5 set during the mute, not the 0.7 that held when
    // the mute began.
    EXPECT_DOUBLE_EQ(m.effectiveVolume("bgm"), 0.5);
    m.setVolume("bgm", 0.7);
    EXPECT_DOUBLE_EQ(m.effectiveVolume("bgm"), 0.7);
    // Six calls give six events. The volume events carry the requested value even while the group
    // is muted, and setting 0.7 over an existing 0.7 is reported too.
    EXPECT_EQ(this->trace, (std::vector<std::string>{"mute BGM on", "volume bgm 0.7", "sound bgm",
                                                     "volume bgm 0.5", "mute BGM off",
                                                     "volume bgm 0.7"}));
}

TYPED_TEST(SoundRules, MutingAGroupSilencesEveryMemberAndHoldsForSoundsRegisteredLater) {
    auto& m = *this->mgr;
    m.muteGroup("SFX", true);
    auto tone = engine::SoundAsset::fromMemory(audiotest::sineWav(0.1), "tone");
    // Registered after the mute, so it can only come out silent if the mute is kept with the group
    // and not copied to the sounds present at the time.
    m.registerSound("CheerFinal", tone, 0.8, "SFX", 0);
    for (const char* id : {"ButtonSfx", "CountingSfx", "CheerFinal"}) {
        EXPECT_EQ(m.effectiveVolume(id), 0.0) << id;
        EXPECT_DOUBLE_EQ(m.volume(id), 0.8) << id;
    }
    EXPECT_DOUBLE_EQ(m.effectiveVolume("bgm"), 0.7);
    EXPECT_FALSE(m.isGroupMuted("BGM"));
    // A group with no sounds at all can be muted too, and that is remembered.
    m.muteGroup("Voices", true);
    EXPECT_TRUE(m.isGroupMuted("Voices"));
}

TYPED_TEST(SoundRules, PlayReportsTheEffectiveVolumeItStartsAt) {
    auto& m = *this->mgr;
    std::vector<SoundEvent> events;
    // Collects the raw events, because the text form of a play names only the id and would hide
    // the volume checked here.
    m.setObserver([&](const SoundEvent& e) { events.push_back(e); });
    m.play("ButtonSfx");
    m.muteGroup("SFX", true);
    m.play("ButtonSfx");
    // Stops the test on a wrong count, which keeps the indexing below within range.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, SoundEvent::Kind::Play);
    EXPECT_EQ(events[0].group, "SFX");
    EXPECT_DOUBLE_EQ(events[0].value, 0.8);
    EXPECT_EQ(events[1].kind, SoundEvent::Kind::Mute);
    EXPECT_EQ(events[1].group, "SFX");
    // A play in a muted group is still reported, with 0.0 as its value, rather than being dropped.
    EXPECT_EQ(events[2].value, 0.0);
}

TYPED_TEST(SoundRules, UnknownIdsDoNothingButLogOneLineNamingThem) {
    auto& m = *this->mgr;
    struct Case {
        const char* what;
        // Takes the base class, so one table of calls serves both manager types.
        std::function<void(engine::SoundManager&)> call;
    };
    const Case cases[] = {
        {"play", [](engine::SoundManager& s) { s.play("NoSuchSfx"); }},
        {"stop", [](engine::SoundManager& s) { s.stop("NoSuchSfx"); }},
        {"setVolume", [](engine::SoundManager& s) { s.setVolume("NoSuchSfx", 0.3); }},
        {"volume", [](engine::SoundManager& s) { EXPECT_EQ(s.volume("NoSuchSfx"), 0.0); }},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged by one call cannot count towards the next.
        LogCapture log;
        c.call(m);
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        // The search includes the quotation marks, so the message has to quote the id as well as
        // mention it.
        EXPECT_NE(log.lines[0].find("\"NoSuchSfx\""), std::string::npos) << log.lines[0];
    }
    EXPECT_FALSE(m.isRegistered("NoSuchSfx"));
    // Unknown ids are not reported to the observer either; the trace is still as empty as SetUp
    // left it.
    EXPECT_TRUE(this->trace.empty());
    // Ids are case-sensitive: "buttonsfx" is not "ButtonSfx".
    EXPECT_FALSE(m.isRegistered("buttonsfx"));
    EXPECT_TRUE(m.isRegistered("ButtonSfx"));
}

TYPED_TEST(SoundRules, VolumesAreClampedToTheAudibleRange) {
    auto& m = *this->mgr;
    const struct {
        // Values above 1 become 1 and negative ones 0. NaN must become 0 as well, and needs care
        // in a clamp because every ordered comparison with it is false.
        double set, expect;
    } cases[] = {{1.5, 1.0}, {-0.2, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {0.25, 0.25}, {0.0, 0.0}, {1.0, 1.0}};
    for (const auto& c : cases) {
        m.setVolume("ButtonSfx", c.set);
        EXPECT_EQ(m.volume("ButtonSfx"), c.expect) << c.set;
    }
}

TYPED_TEST(SoundRules, RegisteringAnIdAgainReplacesItInPlace) {
    auto& m = *this->mgr;
    auto tone = engine::SoundAsset::fromMemory(audiotest::sineWav(0.1), "tone");
    // Changes volume, group and loop count in a single call, so each one can be seen to come from
    // the new registration.
    m.registerSound("ButtonSfx", tone, 0.3, "UI", 2);
    EXPECT_DOUBLE_EQ(m.volume("ButtonSfx"), 0.3);
    EXPECT_EQ(m.group("ButtonSfx"), "UI");
    EXPECT_EQ(m.loops("ButtonSfx"), 2);
    // The ids come back in registration order, and the replaced one keeps its second place instead
    // of moving to the end.
    EXPECT_EQ(m.ids(), (std::vector<std::string>{"bgm", "ButtonSfx", "CountingSfx"}));
    m.muteGroup("SFX", true);
    // Muting the old group no longer reaches the sound, so its membership really moved to UI.
    EXPECT_DOUBLE_EQ(m.effectiveVolume("ButtonSfx"), 0.3);
}

TEST(SoundEventText, ReadsAsTheTraceWritesIt) {
    const struct {
        SoundEvent e;
        const char* text;
    } cases[] = {
        {{SoundEvent::Kind::Play, "ButtonSfx", "SFX", 0.8}, "sound ButtonSfx"},
        {{SoundEvent::Kind::Volume, "bgm", "BGM", 0.5}, "volume bgm 0.5"},
        {{SoundEvent::Kind::Volume, "bgm", "BGM", 0.7}, "volume bgm 0.7"},
        {{SoundEvent::Kind::Volume, "bgm", "BGM", 1.0}, "volume bgm 1"},
        {{SoundEvent::Kind::Volume, "bgm", "BGM", 0.0}, "volume bgm 0"},
        {{SoundEvent::Kind::Mute, "", "SFX", 1}, "mute SFX on"},
        {{SoundEvent::Kind::Mute, "", "BGM", 0}, "mute BGM off"},
        {{SoundEvent::Kind::Stop, "bgm", "BGM", 0}, "stop bgm"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::describe(c.e), c.text);
}

TEST(RecordingSoundManager, LoopsPlayUntilStoppedAndEffectsCountAsPlayed) {
    engine::RecordingSoundManager m;
    auto tone = engine::SoundAsset::fromMemory(audiotest::sineWav(0.1), "tone");
    m.registerSound("bgm", tone, 0.7, "BGM", -1);
    m.registerSound("otherMusic", tone, 0.7, "BGM", -1);
    m.registerSound("CountingSfx", tone, 0.8, "SFX", 0);
    EXPECT_FALSE(m.isPlaying("bgm"));
    m.play("bgm");
    for (int i = 0; i < 3; ++i) m.play("CountingSfx");
    EXPECT_TRUE(m.isPlaying("bgm"));
    // A sound with 0 loops does not count as playing even straight after its play call, unlike one
    // registered with -1.
    EXPECT_FALSE(m.isPlaying("CountingSfx"));
    EXPECT_EQ(m.playCount("CountingSfx"), 3);
    EXPECT_EQ(m.plays(), (std::vector<std::string>{"bgm", "CountingSfx", "CountingSfx",
                                                   "CountingSfx"}));
    // Muting does not stop the music; it keeps playing silently.
    m.muteGroup("BGM", true);
    EXPECT_TRUE(m.isPlaying("bgm"));
    // One music at a time.
    m.play("otherMusic");
    EXPECT_FALSE(m.isPlaying("bgm"));
    EXPECT_TRUE(m.isPlaying("otherMusic"));
    m.stop("otherMusic");
    EXPECT_FALSE(m.isPlaying("otherMusic"));
    // The seven are the bgm play, three effect plays, the mute, the otherMusic play and the stop.
    // Replacing bgm with otherMusic adds no stop event of its own, so the mute sits at index 4 and
    // the stop at index 6.
    ASSERT_EQ(m.events().size(), 7u);
    EXPECT_EQ(m.events()[4].kind, SoundEvent::Kind::Mute);
    EXPECT_EQ(m.events()[6].kind, SoundEvent::Kind::Stop);
    m.clearEvents();
    EXPECT_TRUE(m.events().empty());
    EXPECT_EQ(m.playCount("CountingSfx"), 0);
    // Clearing empties the recorded events and the play counts but leaves group mutes in force.
    EXPECT_TRUE(m.isGroupMuted("BGM"));
}

// Play counts are per id: they go on across a re-registration of it and start again after
// clearEvents; ids never played (or never registered) count 0.
TEST(RecordingSoundManager, PlayCountsFollowTheIdThroughReRegistration) {
    engine::RecordingSoundManager m;
    // The recorder takes a null asset here, since these counts need no sound data.
    m.registerSound("ButtonSfx", nullptr, 0.8, "SFX", 0);
    m.registerSound("CountingSfx", nullptr, 0.8, "SFX", 0);
    m.play("CountingSfx");
    m.play("CountingSfx");
    m.registerSound("CountingSfx", nullptr, 0.5, "UI", 0);
    m.play("CountingSfx");
    // Registering records no event, so three plays give exactly three, and the last carries the
    // new group and volume.
    ASSERT_EQ(m.events().size(), 3u);  // the play after it is the new sound's
    EXPECT_EQ(m.events()[2].group, "UI");
    EXPECT_DOUBLE_EQ(m.events()[2].value, 0.5);
    m.registerSound("CheerFinal", nullptr, 0.8, "SFX", 0);
    m.play("CheerFinal");
    // Two plays before the re-registration and one after it add up to 3.
    EXPECT_EQ(m.playCount("CountingSfx"), 3);
    EXPECT_EQ(m.playCount("CheerFinal"), 1);
    EXPECT_EQ(m.playCount("ButtonSfx"), 0);
    EXPECT_EQ(m.playCount("NoSuchSfx"), 0);
    m.clearEvents();
    m.play("CheerFinal");
    EXPECT_EQ(m.playCount("CountingSfx"), 0);
    // Counted from the clear onwards: the play before it is forgotten, giving 1 and not 2.
    EXPECT_EQ(m.playCount("CheerFinal"), 1);
    EXPECT_EQ(m.plays(), std::vector<std::string>{"CheerFinal"});
}

}  // namespace
