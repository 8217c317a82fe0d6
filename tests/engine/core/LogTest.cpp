/*
 * Checks how log lines reach registered sinks and standard error. Each test adds callbacks that
 * record into its own local variables, writes lines through engine::log or debuglog::write, and
 * compares what was recorded. The sinks serve both writing functions and outlive the scope that
 * added them, so each one has to be removed before the locals it captured by reference go away.
 */
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace debuglog = engine::debuglog;

namespace {

TEST(Log, EverySinkGetsEveryLineUntilRemoved) {
    std::vector<std::string> a, b;
    auto ida = debuglog::addSink([&](const std::string& s) { a.push_back(s); });
    auto idb = debuglog::addSink([&](const std::string& s) { b.push_back(s); });
    EXPECT_NE(ida, idb);
    engine::log("Time Is Up");
    debuglog::removeSink(ida);
    debuglog::write("its working");
    debuglog::removeSink(idb);
    engine::log("nobody hears this");
    EXPECT_EQ(a, (std::vector<std::string>{"Time Is Up"}));
    EXPECT_EQ(b, (std::vector<std::string>{"Time Is Up", "its working"}));
}

TEST(Log, LinesArriveExactlyAsWritten) {
    std::vector<std::string> got;
    auto id = debuglog::addSink([&](const std::string& s) { got.push_back(s); });
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold only "a".
    std::string withNul("a\0b", 3);
    debuglog::write("Added Successfully");
    debuglog::write("");
    debuglog::write(withNul);
    debuglog::removeSink(id);
    EXPECT_EQ(got, (std::vector<std::string>{"Added Successfully", "", withNul}));
}

TEST(Log, SinkMayRemoveItselfWhileWriting) {
    int calls = 0;
    // Declared ahead of the lambda so it can be captured by reference; it holds the real id by the
    // time a line is written.
    debuglog::SinkId id = 0;
    id = debuglog::addSink([&](const std::string&) {
        ++calls;
        debuglog::removeSink(id);
    });
    engine::log("one");
    engine::log("two");
    EXPECT_EQ(calls, 1);
}

TEST(Log, SinkRemovedByAnotherDuringALineGetsNoMore) {
    std::vector<std::string> victim;
    debuglog::SinkId victimId = 0;
    // victimId is read when a line arrives, not now, so this sink sees the id assigned just below.
    // It is added first and so runs before its victim.
    auto killer = debuglog::addSink([&](const std::string&) { debuglog::removeSink(victimId); });
    victimId = debuglog::addSink([&](const std::string& s) { victim.push_back(s); });
    engine::log("line");
    debuglog::removeSink(killer);
    EXPECT_TRUE(victim.empty());
}

TEST(Log, SinkAddedWhileWritingGetsTheNextLine) {
    std::vector<std::string> late;
    debuglog::SinkId lateId = 0;
    bool added = false;
    auto adder = debuglog::addSink([&](const std::string&) {
        // Without this guard the second line would add another sink and overwrite lateId, leaving
        // the earlier one with no id to remove it by.
        if (added) return;
        added = true;
        lateId = debuglog::addSink([&](const std::string& s) { late.push_back(s); });
    });
    engine::log("first");
    engine::log("second");
    debuglog::removeSink(adder);
    debuglog::removeSink(lateId);
    EXPECT_EQ(late, (std::vector<std::string>{"second"}));
}

TEST(Log, EchoGoesToStandardError) {
    ::testing::internal::CaptureStderr();
    debuglog::setEcho(true);
    engine::log("echoed line");
    debuglog::setEcho(false);
    engine::log("quiet line");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "echoed line\n");
}

}  // namespace
