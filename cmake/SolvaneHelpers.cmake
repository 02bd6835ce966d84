# One helper per kind of target, so every target gets the same settings.

# solvane_include_root(<target> <PUBLIC|PRIVATE|INTERFACE>)
# A target sees the headers of its own folder and of the targets it links, nothing else:
# its include root holds one link, <root>/<folder under the project> -> that folder, so
# "engine/X.h" resolves only for targets that link an engine library.
function(solvane_include_root name scope)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  target_include_directories(${name} ${scope} ${root})
endfunction()

# solvane_interface_library(<name> HEADERS ... [LIBS ...])
# Headers other libraries compile against without linking code (interfaces, plain records).
function(solvane_interface_library name)
  cmake_parse_arguments(A "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} INTERFACE ${A_HEADERS})
  solvane_include_root(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${A_LIBS})
  add_library(Solvane::${name} ALIAS ${name})
endfunction()

# solvane_static_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Code compiled into several deliverables and the tests (PIC, hidden symbols).
function(solvane_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  solvane_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  add_library(Solvane::${name} ALIAS ${name})
endfunction()

# solvane_shared_library(<name> SOURCES ... [LIBS ...] EXPORTS_MAP <file>)
# A deliverable loaded by name: only its extern "C" exports are visible.
function(solvane_shared_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  solvane_include_root(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  # Static libraries linked in must not leak their symbols.
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--no-undefined")
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    NO_SONAME OFF)
endfunction()

# solvane_executable(<name> SOURCES ... [LIBS ...])
function(solvane_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  solvane_include_root(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# solvane_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program in the program folder; each test case becomes a ctest test.
function(solvane_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${SOLVANE_BIN_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
               LABELS "${A_LABELS}"
               TIMEOUT 300)
endfunction()

# solvane_benchmark(<name> SOURCES ... [LIBS ...])
function(solvane_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

# solvane_fuzzer(<name> SOURCES ... [LIBS ...])
# libFuzzer target with ASan/UBSan; test.sh runs each for a bounded time.
function(solvane_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY SOLVANE_FUZZERS ${name})
endfunction()
