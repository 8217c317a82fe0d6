#include "engine/core/Log.hpp"

#include <cstdio>
#include <map>

namespace engine::debuglog {
namespace {
std::map<SinkId, Sink>& sinks() {
    static auto* s = new std::map<SinkId, Sink>;  // outlives every static that logs at exit
    return *s;
}
SinkId nextId = 1;
bool echo = false;
}  // namespace

void write(std::string_view line) {
    std::string s(line);
    if (echo) std::fprintf(stderr, "%s\n", s.c_str());
    // Sinks may add or remove sinks while a line is written: walk a copy, and skip the ones
    // removed meanwhile (their owners may be gone); new ones get the next line.
    auto copy = sinks();
    for (auto& [id, fn] : copy)
        if (sinks().count(id)) fn(s);
}

SinkId addSink(Sink sink) {
    SinkId id = nextId++;
    sinks()[id] = std::move(sink);
    return id;
}

void removeSink(SinkId id) { sinks().erase(id); }
void setEcho(bool on) { echo = on; }

}  // namespace engine::debuglog
