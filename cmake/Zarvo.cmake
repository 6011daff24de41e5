# Helpers shared by every folder's CMakeLists.txt, and the instrumented
# builds.

# clang fuses a multiply and an add into one rounding where the processor
# can (the wide pixel loops); gcc, in standard C++, does not. Neither does
# any build here, so that every build draws and mixes the same values.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-ffp-contract=off)
endif()

# ZARVO_SANITIZE: every target of the build (platform, game, tools, tests)
# under AddressSanitizer and UndefinedBehaviorSanitizer; undefined behaviour
# stops the program like a memory error does.
# Built at -O1, as the sanitizers' own guides suggest: reports keep their
# frames and the build takes about half the time of -O2.
if(ZARVO_SANITIZE)
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ZARVO_THREADS_SANITIZE: every target under ThreadSanitizer.
if(ZARVO_THREADS_SANITIZE)
  add_compile_options(-O1 -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# ZARVO_FUZZ: every library is instrumented for libFuzzer's coverage and the
# sanitizers, so that a target's fuzzer sees the branches of the readers it
# feeds, not only its own source. The target "fuzz" builds every fuzz target.
if(ZARVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZARVO_FUZZ needs clang: CC=clang CXX=clang++ cmake -DZARVO_FUZZ=ON ...")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz)
  # The readers' libraries (zlib, libpng, libjpeg-turbo, FreeType, libogg,
  # libvorbis) instrumented the same way, as static libraries in this
  # prefix (scripts/fuzz-smoke builds it from the pinned tarballs). Every
  # pkg-config query for them answers with these copies. Each program holds
  # them whole and exports their symbols: cairo and fontconfig stay the
  # system's shared libraries and bring in the system's FreeType, libpng and
  # zlib, and the dynamic linker then binds their calls to the program's
  # copies too, so that one copy of each library runs in the process.
  set(ZARVO_FUZZ_PREFIX "" CACHE PATH "Instrumented readers' libraries for the fuzz build (scripts/fuzz-smoke)")
  if(ZARVO_FUZZ_PREFIX)
    if(NOT EXISTS ${ZARVO_FUZZ_PREFIX}/.complete)
      message(FATAL_ERROR "ZARVO_FUZZ_PREFIX ${ZARVO_FUZZ_PREFIX} holds no complete build of the libraries")
    endif()
    set(ENV{PKG_CONFIG_PATH} "${ZARVO_FUZZ_PREFIX}/lib/pkgconfig")
    file(GLOB archives ${ZARVO_FUZZ_PREFIX}/lib/*.a)
    set(zarvo_fuzz_archives "")
    foreach(archive IN LISTS archives)
      # libpng.a is another name of libpng16.a: each archive once.
      if(NOT IS_SYMLINK ${archive})
        string(APPEND zarvo_fuzz_archives " ${archive}")
      endif()
    endforeach()
    add_link_options(-rdynamic "SHELL:-Wl,--whole-archive${zarvo_fuzz_archives} -Wl,--no-whole-archive")
  else()
    message(WARNING "ZARVO_FUZZ_PREFIX is not set: the readers' libraries are the system's, which the fuzzers do "
                    "not see into (scripts/fuzz-smoke sets it)")
  endif()
endif()

# zarvo_system_sources(<list variable>): keeps the files of this system. What
# differs between systems sits in <name>_posix.cpp beside <name>_windows.cpp.
function(zarvo_system_sources variable)
  set(files ${${variable}})
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    list(FILTER files EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  # A system's own file is compiled on its own: the macros of the system's
  # headers (<windows.h> has many) would reach the files batched after it.
  foreach(file IN LISTS files)
    if(file MATCHES "_(posix|windows)\\.cpp$")
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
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

# zarvo_test(<name> SOURCES <files>... [LIBS <targets>...] [COST <n>])
# one GoogleTest executable, its cases registered with CTest, each case a test
# of its own. Cross-built, the program is one test: under an emulator every
# start of a program costs far more than the cases themselves, and the
# program's output still names each failing case.
function(zarvo_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # main comes from zarvo_test_main (tests/support/TestMain.cpp).
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarvo_test_main zarvo_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZARVO_SOURCE_ROOT="${CMAKE_SOURCE_DIR}/"
    ZARVO_BINARY_ROOT="${CMAKE_BINARY_DIR}/")
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # MinGW's GCC 12 at -O3 warns of overlapping copies inside std::string
    # that cannot happen (a known false warning of that compiler).
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # The same compiler's other false warnings inside std::string (copies out
    # of the bounds of a short string), which the precompiled headers bring
    # out in a few test programs. Which programs they hit depends on the
    # length of the source folder's path, so all of them are off.
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
  # The library headers compiled once, with zarvo_test_main.
  target_precompile_headers(${name} REUSE_FROM zarvo_test_main)
  # A program's test files are compiled a few to one source: a test file on
  # its own spends most of its compile time instantiating the same
  # GoogleTest, standard-library and game templates as its neighbours do.
  # Each file is still included whole by its own path, so that it builds
  # the same on its own, and its traces name it.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Included into the batch's source, a file's fixtures in an anonymous
    # namespace look to GCC like a header's, which it warns of.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    # COST starts a program's cases before the rest: a fresh clone has no
    # record of how long each test takes, and CTest otherwise starts them in
    # the order they are declared, which leaves the longest ones (drawing the
    # whole demo at large sizes) to run alone at the end of the suite.
    set(properties)
    if(ARG_COST)
      set(properties PROPERTIES COST ${ARG_COST})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${properties})
  endif()
endfunction()

# zarvo_bench(<name> SOURCES <files>... [LIBS <targets>...])
function(zarvo_bench name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarvo_test_support benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zarvo_fuzz(<name> SOURCES <files>... CORPUS <folder> [LIBS <targets>...]):
# a libFuzzer target, built only with ZARVO_FUZZ=ON and clang, with its seed
# corpus (a folder of the source tree, relative to the current one). The
# fuzz scripts find each target and its corpus in the build's fuzz-targets/.
function(zarvo_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZARVO_FUZZ)
    return()
  endif()
  if(NOT ARG_CORPUS OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
    message(FATAL_ERROR "fuzz target ${name} needs a seed corpus folder (CORPUS)")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE ZARVO_SOURCE_ROOT="${CMAKE_SOURCE_DIR}/")
  add_dependencies(fuzz ${name})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${name}
       CONTENT "$<TARGET_FILE:${name}>\n${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}\n")
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt,
# but those named after EXCEPT.
function(zarvo_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST ARG_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
