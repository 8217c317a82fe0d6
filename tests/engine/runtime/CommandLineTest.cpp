/*
 * Checks how parseCommandLine turns a list of arguments into a CommandLine, and what usageText
 * prints. A result is either ok, with the options filled in, or carries an error that must be one
 * line naming the offending argument or its problem. The good cases read the options one by one,
 * while the bad ones run through a single parameterised test fed by a table of BadCase entries.
 */
#include <gtest/gtest.h>

#include "engine/runtime/CommandLine.hpp"

namespace engine {
namespace {

TEST(CommandLine, EveryOptionIsRead) {
    // Values are accepted both as the following argument and after an equals sign; --window uses
    // the second form here and the table below the first.
    auto r = parseCommandLine({"--scale", "2", "--window=640x960", "--save-dir", "/tmp/s",
                               "--assets", "a", "--seed", "42", "--headless", "--script", "s.txt",
                               "--trace", "-", "--arch", "ARM", "--verbose"});
    ASSERT_TRUE(r.ok()) << r.error;
    const CommandLine& o = r.options;
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.windowWidth, 640);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.tracePath, "-");
    EXPECT_EQ(o.arch, "ARM");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.help);
}

TEST(CommandLine, NothingGivenMeansDefaults) {
    auto r = parseCommandLine(std::vector<std::string>{});
    ASSERT_TRUE(r.ok());
    // These fields can tell "not given" from a real value, so the caller is left to pick the
    // default.
    EXPECT_FALSE(r.options.scale);
    EXPECT_FALSE(r.options.windowWidth);
    EXPECT_FALSE(r.options.seed);
    EXPECT_FALSE(r.options.headless);
}

TEST(CommandLine, HelpVersionAndFlags) {
    auto r = parseCommandLine({"--help", "--version", "--fullscreen"});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.options.help);
    EXPECT_TRUE(r.options.version);
    EXPECT_TRUE(r.options.fullscreen);
}

struct BadCase {
    std::vector<std::string> args;
    const char* mentions;  // the error line names what is wrong
    // gtest finds this friend by argument lookup and prints the arguments when a case fails,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.args); }
};

class CommandLineBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineBad, OneLineNamingTheProblem) {
    auto r = parseCommandLine(GetParam().args);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
}

// A missing value and an empty one after "=" give the same message. Numbers must be used up whole,
// so "12z" fails although it starts with digits, and a flag such as --headless refuses a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineBad,
    ::testing::Values(BadCase{{"--scale", "3"}, "--scale"}, BadCase{{"--scale", "1.5"}, "--scale"},
                      BadCase{{"--scale"}, "needs a value"}, BadCase{{"--scale="}, "needs a value"},
                      BadCase{{"--window", "640"}, "--window"},
                      BadCase{{"--window", "0x960"}, "--window"},
                      BadCase{{"--window", "640x-1"}, "--window"},
                      BadCase{{"--window", "axb"}, "--window"},
                      BadCase{{"--seed", "-4"}, "--seed"}, BadCase{{"--seed", "12z"}, "--seed"},
                      BadCase{{"--frobnicate"}, "--frobnicate"}, BadCase{{"-x"}, "-x"},
                      BadCase{{"level3"}, "level3"}, BadCase{{"--headless=yes"}, "no value"},
                      BadCase{{"--script"}, "--script"}, BadCase{{"--trace"}, "--trace"},
                      BadCase{{"--fullscreen", "--window", "640x960"}, "exclude"}));

TEST(CommandLine, UsageListsEveryOption) {
    std::string u = usageText("zelvo");
    for (const char* opt : {"--scale", "--window", "--fullscreen", "--save-dir", "--assets",
                            "--seed", "--headless", "--script", "--trace", "--arch", "--verbose",
                            "--help", "--version"})
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
    // rfind with position 0 can match at the very start only, so this is a prefix check.
    EXPECT_EQ(u.rfind("usage: zelvo", 0), 0u);
}

}  // namespace
}  // namespace engine
