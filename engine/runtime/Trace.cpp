#include "engine/runtime/Trace.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/core/Log.hpp"

namespace engine {
namespace {
struct TraceState {
    std::ofstream file;
    std::ostream* out = nullptr;
    debuglog::SinkId sink = 0;
    std::uint64_t frame = 0;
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
    st().out = &out;
    attachLog();
}

void Trace::close() {
    if (st().sink) debuglog::removeSink(st().sink);
    st().sink = 0;
    if (st().out) st().out->flush();
    st().out = nullptr;
    if (st().file.is_open()) st().file.close();
}

bool Trace::active() { return st().out != nullptr; }

void Trace::write(std::string_view kind, std::string_view detail) {
    std::ostream* o = st().out;
    if (!o) return;
    *o << st().frame << ' ' << kind;
    if (!detail.empty()) *o << ' ' << detail;
    // Flushed per line: a script that fails still leaves every line before the failure.
    *o << '\n' << std::flush;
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
