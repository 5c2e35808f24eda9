# qg_add_test(NAME SOURCES a.cpp ... LIBS lib ... [QT])
# One GoogleTest executable; its cases are found by CTest when the tests run.
# QT marks a test that needs a (offscreen) platform plug-in.
function(qg_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT)
    target_compile_definitions(${name} PRIVATE QG_TEST_QT)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# qg_add_benchmark(NAME SOURCES a.cpp ... LIBS lib ...): built, never run by CTest.
function(qg_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# qg_add_folder(FOLDER): add_subdirectory of a folder the build lists. Without its CMakeLists.txt
# the configure stops and names the file, rather than leaving the folder out. A macro, so the
# folder is added from the caller's scope.
macro(qg_add_folder qg_folder)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${qg_folder}/CMakeLists.txt)
    file(RELATIVE_PATH qg_missing ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${qg_folder})
    message(FATAL_ERROR
            "The build lists the folder ${qg_missing}, but ${qg_missing}/CMakeLists.txt is missing")
  endif()
  add_subdirectory(${qg_folder})
endmacro()
