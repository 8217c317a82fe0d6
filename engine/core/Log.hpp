#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The debug log: lines for developers only, never shown to the player.
// Sinks (stderr, the trace, a test's capture) receive every line.
namespace debuglog {
using Sink = std::function<void(const std::string&)>;
using SinkId = int;

void write(std::string_view line);
SinkId addSink(Sink sink);
void removeSink(SinkId id);
// Lines also go to stderr when on (off by default; the desktop binary turns it on with --verbose).
void setEcho(bool on);
}  // namespace debuglog

inline void log(std::string_view line) { debuglog::write(line); }

}  // namespace engine
