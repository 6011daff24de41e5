# Windows x64 through Debian's MinGW-w64 (posix threads). The libraries come
# from the prefix that scripts/build-windows builds (ZARVO_WINDOWS_PREFIX);
# programs built here run under Wine when CMake or CTest runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_ASM_NASM_COMPILER nasm)

if(NOT ZARVO_WINDOWS_PREFIX AND DEFINED ENV{ZARVO_WINDOWS_PREFIX})
  set(ZARVO_WINDOWS_PREFIX $ENV{ZARVO_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARVO_WINDOWS_PREFIX)

# Headers, libraries and packages only from the MinGW sysroot and the prefix;
# programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZARVO_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${ZARVO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static archives only (Debian's zlib also has an import library), and the
# C++ and thread runtimes linked in: the programs need no DLL of ours.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

if(ZARVO_WINDOWS_PREFIX)
  set(PKG_CONFIG_EXECUTABLE ${ZARVO_WINDOWS_PREFIX}/cross/pkg-config CACHE FILEPATH "")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/wine-run)
