/*
 * Settles the processor name at build time through compiler macros. SdlPlatform stores that name,
 * or a non-empty override, once at construction and returns it from then on; keepAwake goes
 * straight to SDL.
 */
#include "engine/runtime/Platform.hpp"

#include <SDL.h>

namespace engine {

std::string compiledArchitecture() {
#if defined(__aarch64__) || defined(__arm__) || defined(_M_ARM) || defined(_M_ARM64)
    return "ARM";
#elif defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#else
    return "unknown";
#endif
}

SdlPlatform::SdlPlatform(std::string archOverride)
    : arch_(archOverride.empty() ? compiledArchitecture() : std::move(archOverride)) {}

std::string SdlPlatform::processorArchitecture() const { return arch_; }

void SdlPlatform::keepAwake() { SDL_DisableScreenSaver(); }

}  // namespace engine
