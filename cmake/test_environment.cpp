// Linked into every test program: the sanitizer options and, for window tests, the offscreen
// platform, set here because CTest properties of discovered tests cannot carry a list.
#include <cstdlib>

#ifdef QG_TEST_QT
// Fontconfig is built without frame pointers: the fast unwinder stops inside it, and a leak
// suppression could then name the library only, never the function below.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:fast_unwind_on_malloc=0"; }
#else
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
#endif
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

#ifdef QG_TEST_QT
// Fontconfig keeps what it allocates while it loads its configuration (the first time Qt asks
// it for fonts) for the life of the process; that is not ours to mend. Only allocations made
// under that call are suppressed: a leak of ours that passes through Qt or fontconfig elsewhere
// is still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:FcInitLoadConfigAndFonts\n"; }

namespace {
// Before main, so a QApplication built anywhere in the test sees it; a value the caller set wins.
const int kOffscreen = (setenv("QT_QPA_PLATFORM", "offscreen", 0), 0);
}  // namespace
#endif
