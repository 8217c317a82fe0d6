#pragma once
// Debug-log lines caught while a test looks: one helper for every test program.
//
//   LogCapture log;                 // catches from here to the end of the scope
//   thing.doSomethingThatLogs();
//   EXPECT_TRUE(log.has("converted"));
//
//   auto lines = captureLog([&] { thing.doSomethingThatLogs(); });

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace testsupport {

// Collects the debug-log lines written while it is alive.
class LogCapture {
public:
    LogCapture() : id_(engine::debuglog::addSink([this](const std::string& l) { lines.push_back(l); })) {}
    ~LogCapture() { engine::debuglog::removeSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether some line holds `part`.
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    engine::debuglog::SinkId id_;
};

// The lines that `fn` writes to the debug log.
inline std::vector<std::string> captureLog(const std::function<void()>& fn) {
    LogCapture capture;
    fn();
    return capture.lines;
}

}  // namespace testsupport
