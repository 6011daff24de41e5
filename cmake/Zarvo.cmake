# Helpers shared by every folder's CMakeLists.txt.

# zarvo_system_sources(<list variable>): keeps the files of this system. What
# differs between systems sits in <name>_posix.cpp beside <name>_windows.cpp.
function(zarvo_system_sources variable)
  set(files ${${variable}})
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    list(FILTER files EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${variable} ${files} PARENT_SCOPE)
endfunction()

# zarvo_platform_library(<area> [DEPENDS <targets>...] [PACKAGES <pkg-config names>...])
# builds platform/<area>/*.cpp into the static library platform_<area>.
function(zarvo_platform_library area)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zarvo_system_sources(sources)
  set(target platform_${area})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ZARVO_SOURCE_ROOT="${CMAKE_SOURCE_DIR}/")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  foreach(package IN LISTS ARG_PACKAGES)
    string(MAKE_C_IDENTIFIER ${package} id)
    if(NOT TARGET PkgConfig::${id})
      pkg_check_modules(${id} REQUIRED IMPORTED_TARGET GLOBAL ${package})
    endif()
    target_link_libraries(${target} PUBLIC PkgConfig::${id})
  endforeach()
endfunction()

# zarvo_test(<name> SOURCES <files>... [LIBS <targets>...])
# one GoogleTest executable, its cases registered with CTest. Tests run from
# the build folder's test-work directory so that fixtures never touch the tree.
function(zarvo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarvo_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZARVO_SOURCE_ROOT="${CMAKE_SOURCE_DIR}/"
    ZARVO_BINARY_ROOT="${CMAKE_BINARY_DIR}/")
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # MinGW's GCC 12 at -O3 warns of overlapping copies inside std::string
    # that cannot happen (a known false warning of that compiler).
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# zarvo_bench(<name> SOURCES <files>... [LIBS <targets>...])
function(zarvo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarvo_test_support benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zarvo_fuzz(<name> SOURCES <files>... [LIBS <targets>...]): a libFuzzer target,
# built only with ZARVO_FUZZ=ON and clang.
function(zarvo_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZARVO_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(zarvo_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
