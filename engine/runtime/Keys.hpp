#pragma once
#include <cstdint>

namespace engine {

// The runtime's key codes, as carried in Event::keyCode of "keyDown" on the application.
// Printable keys use their upper-case character code; the rest follow the usual desktop codes.
namespace keys {
inline constexpr int kBack = 16777238;  // the device's Back key (Escape on the desktop)
inline constexpr int kMenu = 16777234;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
inline constexpr int kF1 = 112;  // F1..F12 = 112..123
}  // namespace keys

// Maps an SDL key code to the runtime's code; 0 for keys the runtime does not report.
int keyCodeFromSdl(std::int32_t sdlKeycode);

}  // namespace engine
