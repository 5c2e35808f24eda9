#pragma once
// The one version number of every program of the suite; the build gives it from the project's
// version, kept in the top CMakeLists.txt alone.
#ifndef QG_VERSION
#error "QG_VERSION comes from the build (add_compile_definitions in the top CMakeLists.txt)"
#endif

namespace qg::platform {

inline constexpr const char* kVersion = QG_VERSION;

}  // namespace qg::platform
