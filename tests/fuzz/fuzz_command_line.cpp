// The command line: one argument a line, after the program's name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/CommandLine.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<std::string> args = {"zelvo"};
    std::string_view rest = fuzzsupport::text(data, size);
    // The text "a\n\nb" gives the arguments "a", "" and "b"; a newline at the very end adds no
    // empty argument.
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        args.emplace_back(rest.substr(0, nl));
        // Without this break npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    engine::CommandLineResult r = engine::parseCommandLine(args);
    if (!r.ok() && r.error.find('\n') != std::string::npos) __builtin_trap();  // one line
    return 0;
}
