/*
 * Defines one null function pointer for each entry of RD_GL_FUNCTIONS, then fills them by name
 * through SDL. Load needs a current GL context and stops at the first missing entry, naming it in
 * error.
 */
#include "platform/shared/gl_api.h"

#include <SDL.h>

namespace rd::gl {

#define RD_GL_DEFINE(type, name) type name = nullptr;
RD_GL_FUNCTIONS(RD_GL_DEFINE)
#undef RD_GL_DEFINE

bool Load(std::string& error) {
#define RD_GL_LOAD(type, name)                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        error = "OpenGL ES entry point gl" #name " is missing";       \
        return false;                                                 \
    }
    RD_GL_FUNCTIONS(RD_GL_LOAD)
#undef RD_GL_LOAD
    return true;
}

}  // namespace rd::gl
