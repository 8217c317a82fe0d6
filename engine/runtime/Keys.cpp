/*
 * Translates SDL key codes into the runtime's own codes, first by a list of named keys and then by
 * ranges for letters, digits and F1 to F12.
 */
#include "engine/runtime/Keys.hpp"

#include <SDL_keycode.h>

namespace engine {

int keyCodeFromSdl(std::int32_t k) {
    switch (k) {
        case SDLK_AC_BACK:
        case SDLK_ESCAPE: return keys::kBack;
        case SDLK_MENU: return keys::kMenu;
        case SDLK_BACKSPACE: return keys::kBackspace;
        case SDLK_TAB: return keys::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::kEnter;
        case SDLK_SPACE: return keys::kSpace;
        case SDLK_PAGEUP: return keys::kPageUp;
        case SDLK_PAGEDOWN: return keys::kPageDown;
        case SDLK_END: return keys::kEnd;
        case SDLK_HOME: return keys::kHome;
        case SDLK_LEFT: return keys::kLeft;
        case SDLK_UP: return keys::kUp;
        case SDLK_RIGHT: return keys::kRight;
        case SDLK_DOWN: return keys::kDown;
        case SDLK_DELETE: return keys::kDelete;
        default: break;
    }
    // SDL numbers letter keys by their lower-case characters, so SDLK_c is 2 past SDLK_a and
    // becomes 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    // F5 is 4 past F1 and gives 112 + 4 = 116.
    if (k >= SDLK_F1 && k <= SDLK_F12) return keys::kF1 + (k - SDLK_F1);
    return 0;
}

}  // namespace engine
