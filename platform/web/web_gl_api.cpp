// The renderer's GL ES 3 entry table bound to WebGL 2. The browser build links the GL functions
// directly (no lookup by name), so only the functions the renderer calls are pulled into the page.
#include <GLES3/gl3.h>
#undef GL_GLES_PROTOTYPES

#include "platform/shared/gl_api.h"

namespace rd::gl {

#define RD_GL_DEFINE(type, name) type name = nullptr;
RD_GL_FUNCTIONS(RD_GL_DEFINE)
#undef RD_GL_DEFINE

bool Load(std::string& error) {
    (void)error;  // linked, never missing
#define RD_GL_BIND(type, name) name = &gl##name;
    RD_GL_FUNCTIONS(RD_GL_BIND)
#undef RD_GL_BIND
    return true;
}

}  // namespace rd::gl
