# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DRMVL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DRMVL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRMVL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DRMVL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DRMVL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools built for Windows run under Wine.
find_program(DRMVL_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(DRMVL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DRMVL_WINE})
endif()
