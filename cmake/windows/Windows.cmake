# The Windows build's own pieces: what Debian gives only for Linux comes here
# from its sources or headers. Included by the top CMakeLists.txt when the
# toolchain file cmake/windows/mingw-w64.cmake is in use.

# nlohmann-json is header-only: Debian's headers, through a folder of their
# own (the whole of /usr/include would hide MinGW's C library headers).
set(ZARVO_NLOHMANN_INCLUDE ${CMAKE_BINARY_DIR}/windows-include)
file(MAKE_DIRECTORY ${ZARVO_NLOHMANN_INCLUDE})
if(NOT EXISTS ${ZARVO_NLOHMANN_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${ZARVO_NLOHMANN_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZARVO_NLOHMANN_INCLUDE})

# GoogleTest from Debian's source package, built with this toolchain.
set(ZARVO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${ZARVO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It names its targets GTest::gtest and so on itself.
foreach(library gtest gtest_main gmock gmock_main)
  target_compile_options(${library} PRIVATE -w)
endforeach()

# Static archives only: CMake's Windows defaults also take import libraries,
# and Debian's MinGW zlib has one (the programs would need zlib1.dll).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# MinGW's <cmath> names M_PI and the other constants only when asked; called
# at the end of the top CMakeLists.txt for the targets whose code uses them.
function(zarvo_windows_math_constants)
  foreach(target IN ITEMS ${ARGN})
    if(TARGET ${target})
      target_compile_definitions(${target} INTERFACE _USE_MATH_DEFINES)
      get_target_property(kind ${target} TYPE)
      if(NOT kind STREQUAL "INTERFACE_LIBRARY")
        target_compile_definitions(${target} PRIVATE _USE_MATH_DEFINES)
      endif()
    endif()
  endforeach()
endfunction()

# MinGW's GCC 12 at -O3 warns of overlapping copies inside std::string and
# std::u16string that cannot happen (a known false warning of that compiler):
# the story's page cutting brings it out in the game's own code too.
add_compile_options(-Wno-restrict)
