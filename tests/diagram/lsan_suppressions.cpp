// Mesa's off-screen renderer keeps some of its allocations to the end of the
// process. The patterns of .ci/lsan.supp are compiled in as well, because
// the test environment that CTest passes carries only its first entry
// (ASAN_OPTIONS), so LSAN_OPTIONS and its suppression file never arrive.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libOSMesa\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n";
}
