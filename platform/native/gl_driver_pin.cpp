#include "platform/native/gl_driver_pin.h"

#include <dlfcn.h>

#include <initializer_list>

// Read by the leak checker of sanitizer builds only; an unused function otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL\nleak:libGLESv2\nleak:libLLVM\nleak:libglapi.so\n";
}

namespace rd {

void KeepGlDriverLoaded() {
    static const bool pinned = [] {
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL.so.1",
                                "libEGL_mesa.so.0", "libGLESv2.so.2"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);  // a missing one is simply not pinned
        return true;
    }();
    (void)pinned;
}

}  // namespace rd
