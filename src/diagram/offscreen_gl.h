// Mesa's off-screen renderer, loaded when the image pass first needs it.
//
// The programs do not link libOSMesa: loading it (and LLVM behind it) costs
// every process about 90 ms and 50 MB, also runs that draw nothing. Instead
// offscreen_gl.cpp defines each gl and OSMesa function the diagram code calls
// and forwards it through a table that LoadOffscreenGl fills from the library
// named at build time. A gl or OSMesa function that is called in src/diagram
// and missing from that table fails to link.
//
// Until a load succeeds the functions act as without a context: gl calls do
// nothing, OSMesaCreateContextExt gives no context, OSMesaMakeCurrent fails
// and OSMesaGetIntegerv reports no size limit of its own.
#pragma once

#include <string>

// Loads the library once and fills the table; later calls reuse it. The
// library is never unloaded (leak reports of Mesa's own allocations stay
// symbolised). On failure returns false with dlerror's text in *why, and a
// later call tries again.
bool LoadOffscreenGl(std::string *why);

// The library file name the next load opens: the soname the build found.
const char *OffscreenGlLibrary();

// Tests only: names another library for the loads that follow until the first
// one succeeds (nullptr restores the build's). Never reached by the
// program's inputs.
void SetOffscreenGlLibraryForTesting(const char *soname);
