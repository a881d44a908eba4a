#pragma once
// For test programs that open a GL context: Mesa's driver leaks a little at exit and unloads
// itself, which leaves the leak checker of sanitizer builds with unnamed frames. Keeping the
// driver loaded lets the suppressions below name it. Include in one file per test program.
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL\nleak:libGLESv2\nleak:libLLVM\nleak:libglapi.so\n";
}

namespace rd::testing {

inline void PinGlDriver() {
    static const bool pinned = [] {
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL.so.1",
                                "libEGL_mesa.so.0", "libGLESv2.so.2"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)pinned;
}

}  // namespace rd::testing
