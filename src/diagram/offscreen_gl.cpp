/*
 * Defines, with C linkage, each gl and OSMesa function the diagram code calls, and forwards every
 * call through a table of function pointers. The table starts with stubs that do nothing and
 * return a zero value; OSMesaGetIntegerv is the one exception and reports INT_MAX for the two size
 * limits. LoadOffscreenGl opens the library and looks up every symbol into a local table, copies
 * that into the global one only when all are found, and then keeps the handle so later calls
 * return at once. A mutex guards the load and the library name, while the forwarders read the
 * table without it.
 */
#include "diagram/offscreen_gl.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <dlfcn.h>

#include <climits>
#include <mutex>

#ifndef VELK_OSMESA_SONAME
#error "VELK_OSMESA_SONAME names the off-screen renderer's library (src/diagram/CMakeLists.txt sets it)"
#endif

// Every function of the table: result, name, parameters and the arguments
// that pass them on. The definitions below repeat the headers' declarations
// with C linkage, so the compiler rejects a parameter list that differs.
#define VELK_OFFSCREEN_GL_FUNCTIONS(X)                                                                                \
    X(OSMesaContext, OSMesaCreateContextExt,                                                                          \
      (GLenum format, GLint depthBits, GLint stencilBits, GLint accumBits, OSMesaContext sharelist),                  \
      (format, depthBits, stencilBits, accumBits, sharelist))                                                         \
    X(void, OSMesaDestroyContext, (OSMesaContext ctx), (ctx))                                                         \
    X(void, OSMesaGetIntegerv, (GLint pname, GLint * value), (pname, value))                                          \
    X(GLboolean, OSMesaMakeCurrent, (OSMesaContext ctx, void *buffer, GLenum type, GLsizei width, GLsizei height),   \
      (ctx, buffer, type, width, height))                                                                             \
    X(void, glAlphaFunc, (GLenum func, GLclampf ref), (func, ref))                                                    \
    X(void, glBegin, (GLenum mode), (mode))                                                                           \
    X(void, glBitmap,                                                                                                 \
      (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,                     \
       const GLubyte *bitmap),                                                                                        \
      (width, height, xorig, yorig, xmove, ymove, bitmap))                                                            \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                        \
    X(void, glClear, (GLbitfield mask), (mask))                                                                       \
    X(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha))   \
    X(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))          \
    X(void, glColor4fv, (const GLfloat *v), (v))                                                                      \
    X(void, glDisable, (GLenum cap), (cap))                                                                           \
    X(void, glDrawBuffer, (GLenum mode), (mode))                                                                      \
    X(void, glEnable, (GLenum cap), (cap))                                                                            \
    X(void, glEnd, (void), ())                                                                                        \
    X(void, glFinish, (void), ())                                                                                     \
    X(void, glFlush, (void), ())                                                                                      \
    X(void, glGetFloatv, (GLenum pname, GLfloat * params), (pname, params))                                           \
    X(void, glGetIntegerv, (GLenum pname, GLint * params), (pname, params))                                           \
    X(void, glLineStipple, (GLint factor, GLushort pattern), (factor, pattern))                                       \
    X(void, glLineWidth, (GLfloat width), (width))                                                                    \
    X(void, glLoadIdentity, (void), ())                                                                               \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                                      \
    X(void, glOrtho,                                                                                                  \
      (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val, GLdouble far_val),            \
      (left, right, bottom, top, near_val, far_val))                                                                  \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                               \
    X(void, glPixelTransferf, (GLenum pname, GLfloat param), (pname, param))                                          \
    X(void, glPixelTransferi, (GLenum pname, GLint param), (pname, param))                                            \
    X(void, glPointSize, (GLfloat size), (size))                                                                      \
    X(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))                                                  \
    X(void, glRasterPos2f, (GLfloat x, GLfloat y), (x, y))                                                            \
    X(void, glRasterPos3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                              \
    X(void, glReadBuffer, (GLenum mode), (mode))                                                                      \
    X(void, glReadPixels,                                                                                             \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid * pixels),                 \
      (x, y, width, height, format, type, pixels))                                                                    \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                      \
    X(void, glVertex2d, (GLdouble x, GLdouble y), (x, y))                                                             \
    X(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))                                                               \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

namespace {

// A function while the library is not loaded: it does nothing and gives a
// zero result (no context, a failed bind).
template <class F>
struct Unloaded;
// Matches only function-pointer types. Call takes the same parameters and returns a
// value-initialised R: nullptr for an OSMesaContext result, 0 (false) for a GLboolean result, and
// nothing for void.
template <class R, class... A>
struct Unloaded<R (*)(A...)> {
    static R Call(A...) { return R(); }
};

// OSMesa's size limits before the load: none of its own, so that without a
// context every image ends, as for any context that was not created, with
// the failed bind and its message.
void UnloadedGetIntegerv(GLint pname, GLint *value) {
    *value = (pname == OSMESA_MAX_WIDTH || pname == OSMESA_MAX_HEIGHT) ? INT_MAX : 0;
}

// Holds one member per function, typed exactly as the global declaration's pointer. Because the
// constructor is constexpr, the constinit table below is filled with the stubs at compile time,
// before any static constructor could call a forwarder.
struct Table {
// decltype(&::name) names the global declaration from the headers, which is the one the forwarders
// below define. So a stub, a found symbol and a forwarder all share one signature.
#define VELK_ENTRY(result, name, params, args) decltype(&::name) name = &Unloaded<decltype(&::name)>::Call;
    VELK_OFFSCREEN_GL_FUNCTIONS(VELK_ENTRY)
#undef VELK_ENTRY
    constexpr Table() { OSMesaGetIntegerv = &UnloadedGetIntegerv; }
};

// Written once, by the load that succeeds, before the first gl call that
// draws; read by every call after.
constinit Table table;

// Serialises LoadOffscreenGl, OffscreenGlLibrary and SetOffscreenGlLibraryForTesting. This keeps
// the check of library and the read of testLibrary consistent with each other.
std::mutex loadMutex;
void *library = nullptr;          // never closed
const char *testLibrary = nullptr;  // a test's replacement for the build's soname

// The library the next load opens; the caller holds loadMutex.
const char *LibraryName() { return testLibrary != nullptr ? testLibrary : VELK_OSMESA_SONAME; }

// dlerror gives null when no error is pending. The fallback, a library or symbol name, still tells
// the reader what was being looked for.
std::string LastDlError(const char *fallback) {
    const char *text = dlerror();
    return text != nullptr ? text : fallback;
}

template <class F>
bool Find(void *handle, const char *name, F *entry, std::string *why) {
    // Clears any older error so that the text read after dlsym belongs to this lookup.
    dlerror();
    void *symbol = dlsym(handle, name);
    // A null symbol counts as missing. The caller stops at the first one, so *why names that
    // symbol.
    if (symbol == nullptr) {
        *why = LastDlError(name);
        return false;
    }
    *entry = reinterpret_cast<F>(symbol);
    return true;
}

}  // namespace

extern "C" {
// For example, this expands to void glFlush() { return table.glFlush(); }. Returning a void
// expression is valid, so the same macro serves functions with and without a result.
#define VELK_FORWARD(result, name, params, args) \
    result name params { return table.name args; }
VELK_OFFSCREEN_GL_FUNCTIONS(VELK_FORWARD)
#undef VELK_FORWARD
}

// Takes the lock so that it does not read testLibrary while a test is setting it.
const char *OffscreenGlLibrary() {
    std::lock_guard<std::mutex> lock(loadMutex);
    return LibraryName();
}

// Once a load has succeeded, LoadOffscreenGl returns before reading the name. After that point a
// new name changes only what OffscreenGlLibrary reports.
void SetOffscreenGlLibraryForTesting(const char *soname) {
    std::lock_guard<std::mutex> lock(loadMutex);
    testLibrary = soname;
}

bool LoadOffscreenGl(std::string *why) {
    std::lock_guard<std::mutex> lock(loadMutex);
    // A non-null handle means the table is already complete, because library is set only after
    // every symbol is found.
    if (library != nullptr) return true;
    const char *name = LibraryName();
    // Clears a stale error so that a failed dlopen reports its own text.
    dlerror();
    // RTLD_LOCAL: Mesa's gl symbols stay out of the global scope, so nothing
    // else in the process binds to them by accident. A failed load is not
    // closed either: unloading LLVM half set up is riskier than keeping it.
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    // Both library and table stay as they were, so the stubs remain and the next call tries the
    // load again.
    if (handle == nullptr) {
        *why = LastDlError(name);
        return false;
    }
    // Starts as all stubs. The && short-circuits, so the first missing symbol ends the lookups and
    // leaves its text in *why.
    Table found;
    bool complete = true;
#define VELK_FIND(result, fname, params, args) complete = complete && Find(handle, #fname, &found.fname, why);
    VELK_OFFSCREEN_GL_FUNCTIONS(VELK_FIND)
#undef VELK_FIND
    if (!complete) return false;
    // The table is copied only when it is complete, so a partial load never mixes real functions
    // with stubs. On the failure path above, the handle stays open and library stays null, which
    // means a later call runs dlopen again.
    table = found;
    // Set after the table is copied. The next locked call then sees the handle only together with
    // a full table.
    library = handle;
    return true;
}
