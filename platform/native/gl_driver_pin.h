#pragma once
// Mesa's GL driver leaks a little at exit and unloads itself, which leaves the leak checker of
// sanitizer builds with unnamed frames it cannot suppress. Call before the first GL context:
// the driver then stays loaded, and the suppressions that come with this file name it.
namespace rd {

void KeepGlDriverLoaded();

}  // namespace rd
