#include "engine/runtime/Trace.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/audio/SoundManager.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
struct TraceState {
    std::ofstream file;
    std::ostream* out = nullptr;
    debuglog::SinkId sink = 0;
    std::uint64_t frame = 0;
    std::string where;      // what the error line names: the path, or "standard output"
    std::string lostWhy;    // why the first line was lost; empty while every line got out
};
TraceState& st() {
    static TraceState s;
    return s;
}
void attachLog() {
    if (st().sink == 0)
        st().sink = debuglog::addSink([](const std::string& line) { Trace::write("log", line); });
}
}  // namespace

bool Trace::open(const std::string& path, std::string* error) {
    close();
    st().where = path == "-" ? "standard output" : path;
    if (path == "-") {
        st().out = &std::cout;
    } else {
        st().file.open(path, std::ios::out | std::ios::trunc);
        if (!st().file) {
            if (error) *error = "cannot write the trace to " + path + ": " + std::strerror(errno);
            return false;
        }
        st().out = &st().file;
    }
    attachLog();
    return true;
}

void Trace::openStream(std::ostream& out) {
    close();
    st().where = "its stream";
    st().out = &out;
    attachLog();
}

bool Trace::close(std::string* error) {
    if (st().sink) debuglog::removeSink(st().sink);
    st().sink = 0;
    if (st().out) {
        errno = 0;
        if (!st().out->flush() && st().lostWhy.empty()) st().lostWhy = std::strerror(errno);
        // A stream that failed says so for good; a later flush does not clear it.
        if (st().lostWhy.empty() && !*st().out) st().lostWhy = "write error";
    }
    bool wasOpen = st().out != nullptr;
    st().out = nullptr;
    if (st().file.is_open()) {
        errno = 0;
        st().file.close();
        if (st().file.fail() && st().lostWhy.empty())
            st().lostWhy = errno ? std::strerror(errno) : "write error";
    }
    st().file.clear();
    std::string lost = std::move(st().lostWhy);
    st().lostWhy.clear();
    if (!wasOpen || lost.empty()) return true;
    if (error) *error = "cannot write the trace to " + st().where + ": " + lost;
    return false;
}

bool Trace::active() { return st().out != nullptr; }

void Trace::write(std::string_view kind, std::string_view detail) {
    std::ostream* o = st().out;
    if (!o) return;
    // The line is put together first and goes out in one write: the score screen writes one
    // every frame, and each insertion into a stream has a fixed cost of its own.
    thread_local std::string line;
    char frame[24];
    char* frameEnd = std::to_chars(frame, frame + sizeof frame, st().frame).ptr;
    const size_t frameLen = static_cast<size_t>(frameEnd - frame);
    line.resize(frameLen + 1 + kind.size() + (detail.empty() ? 0 : 1 + detail.size()) + 1);
    char* p = std::copy(+frame, frameEnd, line.data());
    *p++ = ' ';
    p = std::copy(kind.begin(), kind.end(), p);
    if (!detail.empty()) {
        *p++ = ' ';
        p = std::copy(detail.begin(), detail.end(), p);
    }
    *p = '\n';
    // Flushed per line: a script that fails still leaves every line before the failure.
    errno = 0;
    o->write(line.data(), static_cast<std::streamsize>(line.size())).flush();
    if (!*o && st().lostWhy.empty()) st().lostWhy = errno ? std::strerror(errno) : "write error";
}

void traceSounds(SoundManager& sm) {
    sm.setObserver([](const SoundEvent& e) {
        if (!Trace::active()) return;  // the count-up plays a sound every frame
        thread_local std::string scratch;
        Trace::write(describeKind(e), describeDetail(e, scratch));
    });
}

void Trace::setFrame(std::uint64_t frame) { st().frame = frame; }
std::uint64_t Trace::frame() { return st().frame; }

std::string formatNumber(double v) {
    if (v == 0) return "0";  // also -0
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    // to_chars may pick an exponent ("1e+21"); plain digits read better for whole numbers
    // in the usual range.
    if (s.find('e') != std::string::npos && std::abs(v) < 1e21 && v == std::trunc(v)) {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        s.assign(buf, r.ptr);
    }
    return s;
}

}  // namespace engine
