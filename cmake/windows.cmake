# The Windows build, cross-compiled on Debian (make windows does all of it):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DDRMVL_WINDOWS_LIBS=$(scripts/windows/libraries.sh) -DDRMVL_HOST_BUILD=build
# The libraries come cross-built from Debian's sources; the build tools (the
# font converter, the art compiler, the speaker's step table) run natively, so
# the built-in character sets, the step table, the data files and the icons
# come from a host build.

set(DRMVL_WINDOWS_LIBS "" CACHE PATH "Prefix of the cross-built SDL2, zlib and libpng (scripts/windows/libraries.sh)")
set(DRMVL_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "Native build holding generated/ (the fonts, the step table), data/ and icons/")
if(NOT DRMVL_WINDOWS_LIBS OR NOT EXISTS ${DRMVL_WINDOWS_LIBS}/bin/SDL2.dll)
  message(FATAL_ERROR "DRMVL_WINDOWS_LIBS must name the prefix scripts/windows/libraries.sh prints")
endif()
set(ROM_FONTS_CPP ${DRMVL_HOST_BUILD}/generated/rom_fonts.cpp)
set(SPEAKER_STEPS_CPP ${DRMVL_HOST_BUILD}/generated/speaker_steps.cpp)
set(HOST_DATA_DIR ${DRMVL_HOST_BUILD}/data)
set(HOST_ICON_DIR ${DRMVL_HOST_BUILD}/icons)
foreach(needed ${ROM_FONTS_CPP} ${SPEAKER_STEPS_CPP} ${HOST_DATA_DIR}/DRMVL.IMG ${HOST_ICON_DIR}/drmvl-256.png)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: build the native configuration first (make build)")
  endif()
endforeach()

# The toolchain searches its own root only: the prefix is one more root.
list(APPEND CMAKE_FIND_ROOT_PATH ${DRMVL_WINDOWS_LIBS})
find_package(SDL2 REQUIRED CONFIG)
set(DRMVL_SDL2 SDL2::SDL2)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
set(SDL2_DLL ${DRMVL_WINDOWS_LIBS}/bin/SDL2.dll)

# The C++ runtime is linked in: beside the program only SDL2.dll is needed.
add_link_options(-static)
# The C runtime declares the thread-safe localtime_r only when asked.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# The data files, as the host build made them.
set(DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(DATA_NAMES DRMVL.IMG DRMVL.SH1 DRMVL.SH2 DRMVL.FNT)
set(DATA_FILES)
set(HOST_DATA_FILES)
foreach(name ${DATA_NAMES})
  list(APPEND DATA_FILES ${DATA_DIR}/${name})
  list(APPEND HOST_DATA_FILES ${HOST_DATA_DIR}/${name})
endforeach()
# The icons go beside them, where the tests look.
add_custom_command(
  OUTPUT ${DATA_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${HOST_DATA_FILES} ${DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${HOST_ICON_DIR} ${CMAKE_BINARY_DIR}/icons
  DEPENDS ${HOST_DATA_FILES}
  COMMENT "Taking the data files and icons from the host build")
add_custom_target(data ALL DEPENDS ${DATA_FILES})

# The platform's Windows half: the file calls, in place of pc/files.cpp (the
# data folder's choice above them is the same file on both), and the entry
# that hands the game its command line in UTF-8.
set(WINDOWS_DIR ${CMAKE_SOURCE_DIR}/src/platform/windows)
set(WINDOWS_PC_SOURCES ${WINDOWS_DIR}/files_win32.cpp ${WINDOWS_DIR}/wide_text.cpp ${WINDOWS_DIR}/app_data.cpp)
set(WINDOWS_SDL_SOURCES ${WINDOWS_DIR}/window_settings_win32.cpp)
set(WINDOWS_PC_REPLACED ${CMAKE_SOURCE_DIR}/src/platform/pc/files.cpp)
# The benchmarks measure with Linux's clocks, and are not built here.
set(WINDOWS_SDL_LEFT_OUT ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_audio_bench.cpp)

# The program: the entry, the icon, the manifest and the version in its
# resources, SDL2.dll copied beside it (so it runs from the build folder).
function(drmvl_windows_program target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(ico ${CMAKE_BINARY_DIR}/drmvl.ico)
  set(pngs)
  foreach(size 32 48 64 128 256)
    list(APPEND pngs ${HOST_ICON_DIR}/drmvl-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${ico}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/windows/make_ico.py ${ico} ${pngs}
    DEPENDS ${pngs} ${CMAKE_SOURCE_DIR}/scripts/windows/make_ico.py
    COMMENT "Packing the icons into drmvl.ico")
  set(DRMVL_ICO ${ico})
  set(CMAKE_CURRENT_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  configure_file(${WINDOWS_DIR}/drmvl.rc.in ${CMAKE_BINARY_DIR}/drmvl.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/drmvl.rc PROPERTIES
    OBJECT_DEPENDS "${ico};${WINDOWS_DIR}/drmvl.manifest")
  target_sources(${target} PRIVATE ${WINDOWS_DIR}/program_entry.cpp ${CMAKE_BINARY_DIR}/drmvl.rc)
  # The game's main is called by wmain; renamed, it loses main's implicit return 0.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/flow/drmvl.cpp TARGET_DIRECTORY ${target}
    PROPERTIES COMPILE_DEFINITIONS main=DrmvlMain COMPILE_OPTIONS -Wno-return-type)
  target_link_options(${target} PRIVATE -municode)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SDL2_DLL} $<TARGET_FILE_DIR:${target}>)
endfunction()

# build-windows/drmvl-2.3-windows-x64.zip: the program (its debugging
# information stripped), SDL2.dll, the data files, README.txt and COPYING in
# one folder. README.txt is the player's part of the README in Windows' words,
# whole in itself: the zip holds nothing it points to elsewhere.
function(drmvl_windows_zip target)
  set(stage ${CMAKE_BINARY_DIR}/zip/drmvl-${PROJECT_VERSION}-windows-x64)
  set(zip ${CMAKE_BINARY_DIR}/drmvl-${PROJECT_VERSION}-windows-x64.zip)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  set(licence ${CMAKE_SOURCE_DIR}/COPYING)
  if(NOT EXISTS ${licence})
    set(licence /usr/share/common-licenses/GPL-2)
  endif()
  configure_file(${licence} ${CMAKE_BINARY_DIR}/COPYING.txt COPYONLY)
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${SDL2_DLL} ${DATA_FILES} ${CMAKE_BINARY_DIR}/README.txt ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/COPYING.txt ${stage}/COPYING
    COMMAND ${CMAKE_STRIP} ${stage}/$<TARGET_FILE_NAME:${target}>
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2000-01-01 drmvl-${PROJECT_VERSION}-windows-x64
    DEPENDS ${target} ${SDL2_DLL} ${DATA_FILES} ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/COPYING.txt
    COMMENT "Packing ${zip}")
  add_custom_target(windows_zip ALL DEPENDS ${zip})
endfunction()

# The art compiler is a build tool of the host, not built for Windows: its
# test is left out of the list discovery makes (ctest then runs each listed
# test by name). Tests of things Windows lacks (FIFOs, file modes, users,
# signals, fork) are left out by #ifndef _WIN32 in their sources.
set(WINDOWS_TESTS_NOT_HERE ArtcRefusal.*)
list(JOIN WINDOWS_TESTS_NOT_HERE ":" not_here)

# Windows programs of the build (test discovery, the tests) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR env "GTEST_FILTER=-${not_here}" ${CMAKE_SOURCE_DIR}/tests/windows/wine.sh)

# GoogleTest from the sources Debian's googletest package installs (it names
# its own GTest::gtest).
if(BUILD_TESTING)
  set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(EXISTS ${GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
endif()

function(drmvl_windows_test target area)
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/windows/posix_compat.h)
  # The build's paths with Wine's drive for the root: a child started in a
  # folder on another drive (the temporary folder is on C:) finds them too.
  target_compile_definitions(${target} PRIVATE
    DRMVL_DATA_DIR="Z:${DATA_DIR}" DRMVL_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}" DRMVL_BINARY="Z:$<TARGET_FILE:drmvl>")
  if(area STREQUAL "platform")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*.cpp)
    target_sources(${target} PRIVATE ${sources})
  endif()
endfunction()

# The game's own process under Wine: the same outputs as the host build's,
# the zip in a fresh prefix, the window on a virtual X server.
function(drmvl_windows_script_tests)
  set(host ${DRMVL_HOST_BUILD}/drmvl)
  add_test(NAME windows_same_outputs
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/same_outputs.sh ${host} ${HOST_DATA_DIR} $<TARGET_FILE:drmvl> ${DATA_DIR})
  set_tests_properties(windows_same_outputs PROPERTIES TIMEOUT 300)
  add_test(NAME windows_zip
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/zip_test.sh ${CMAKE_BINARY_DIR}/drmvl-${PROJECT_VERSION}-windows-x64.zip ${host} ${HOST_DATA_DIR})
  set_tests_properties(windows_zip PROPERTIES TIMEOUT 300)
  add_test(NAME windows_window
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/window_test.sh $<TARGET_FILE:drmvl> ${DATA_DIR})
  set_tests_properties(windows_window PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77)
endfunction()
