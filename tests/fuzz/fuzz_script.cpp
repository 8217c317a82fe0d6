// Scripts for --script: any text parsed into commands, or refused with one line naming where.
#include <cstdint>
#include <vector>

#include "engine/runtime/Script.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<engine::ScriptCommand> commands;
    if (auto e = engine::parseScript(fuzzsupport::text(data, size), commands)) {
        if (e->message().find('\n') != std::string::npos) __builtin_trap();  // one line
    }
    return 0;
}
