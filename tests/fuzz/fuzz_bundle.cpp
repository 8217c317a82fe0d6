// The animation bundle: any bytes as the zip, converted; a bundle that converts is played.
#include <cstdint>

#include "engine/timeline/BundleConverter.hpp"
#include "tests/fuzz/PlayBundle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string error;
    engine::BundlePtr bundle = engine::BundleConverter::convertNow(data, size, &error);
    if (!bundle && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
    fuzzsupport::playBundle(bundle);
    return 0;
}
