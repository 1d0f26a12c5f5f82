# SPDX-License-Identifier: GPL-2.0-or-later
# The game as a static web page: WebAssembly through emcmake, with the page,
# its glue and the data files beside it. The build tools (the font converter,
# the art compiler, the speaker's step table) run natively, so their outputs
# come from a host build.
#   emcmake cmake -S . -B build-web -DDRMVL_HOST_BUILD=<native build dir>

set(DRMVL_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "Native build holding generated/ (the fonts, the step table) and data/")
set(HOST_ROM_FONTS ${DRMVL_HOST_BUILD}/generated/rom_fonts.cpp)
set(HOST_SPEAKER_STEPS ${DRMVL_HOST_BUILD}/generated/speaker_steps.cpp)
set(HOST_DATA ${DRMVL_HOST_BUILD}/data)
foreach(needed ${HOST_ROM_FONTS} ${HOST_SPEAKER_STEPS} ${HOST_DATA}/DRMVL.IMG)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: build the native configuration first (make build)")
  endif()
endforeach()

set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The platform without libpng (screenshots get a writer of their own here),
# without the SDL window and without the headless machine. The speaker's
# synthesis (its step table is most of its size) plays in the worklet's module
# below; the game's program only sends it the tones, so the synthesis, the WAV
# writer and the native audio device's stream stay out: a call to them from
# the page's sources stops the link instead of doubling the download.
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS
  src/platform/*.cpp src/platform/pc/*.cpp src/platform/automation/*.cpp)
list(REMOVE_ITEM WEB_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/png_writer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/pc/speaker_synth.cpp ${CMAKE_SOURCE_DIR}/src/platform/pc/audio_out.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/pc/speaker_stream.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
# The icons the native build draws, in the sizes the manifest names.
set(HOST_ICON_SIZES_TEXT "32 48 64 128 256")
# The rooms' sources as the native build has them (CMakeLists.txt).
set(WEB_GAME_SOURCES ${DRMVL_MAIN_SOURCE})
foreach(room ${DRMVL_ROOMS})
  list(APPEND WEB_GAME_SOURCES ${DRMVL_${room}_SOURCES})
endforeach()

add_executable(drmvl_web ${WEB_GAME_SOURCES} ${WEB_PLATFORM_SOURCES} ${WEB_BACKEND_SOURCES} ${HOST_ROM_FONTS})
target_include_directories(drmvl_web PRIVATE src)
set_target_properties(drmvl_web PROPERTIES OUTPUT_NAME drmvl SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR})
target_compile_options(drmvl_web PRIVATE -Oz)
set(WEB_EXPORTS
  _main,_drmvl_state,_drmvl_script,_drmvl_audio_ready,_drmvl_script_running,_drmvl_key,_drmvl_touch_point,_drmvl_touch_click,_drmvl_touch_hold)
target_link_options(drmvl_web PRIVATE
  -Oz
  -sENVIRONMENT=web
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['drmvl_js_wait','drmvl_js_exit']"
  -sASYNCIFY_STACK_SIZE=262144
  -sINITIAL_MEMORY=33554432
  -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=${WEB_EXPORTS}
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','UTF8ToString']"
  -lidbfs.js
  "SHELL:--js-library ${WEB_DIR}/glue.js"
  "SHELL:--pre-js ${WEB_DIR}/pre.js"
  "SHELL:--preload-file ${HOST_DATA}/DRMVL.IMG@/data/DRMVL.IMG"
  "SHELL:--preload-file ${HOST_DATA}/DRMVL.SH1@/data/DRMVL.SH1"
  "SHELL:--preload-file ${HOST_DATA}/DRMVL.SH2@/data/DRMVL.SH2"
  "SHELL:--preload-file ${HOST_DATA}/DRMVL.FNT@/data/DRMVL.FNT")
set_property(TARGET drmvl_web APPEND PROPERTY LINK_DEPENDS
  ${WEB_DIR}/glue.js ${WEB_DIR}/pre.js ${HOST_DATA}/DRMVL.IMG ${HOST_DATA}/DRMVL.SH1
  ${HOST_DATA}/DRMVL.SH2 ${HOST_DATA}/DRMVL.FNT)

# The speaker's synthesis for the audio worklet: a module of its own, with
# no JavaScript around it, that the worklet instantiates on the audio thread.
add_executable(drmvl_speaker ${WEB_DIR}/worklet/speaker_module.cpp src/platform/pc/speaker_synth.cpp
  src/platform/pc/speaker.cpp ${HOST_SPEAKER_STEPS})
target_include_directories(drmvl_speaker PRIVATE src)
set_target_properties(drmvl_speaker PROPERTIES OUTPUT_NAME speaker SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR})
target_compile_options(drmvl_speaker PRIVATE -O2)
target_link_options(drmvl_speaker PRIVATE -O2 -sSTANDALONE_WASM --no-entry)

# The page around the program, copied at every build, with the icons of the
# native build and a service worker whose cache is named after the files.
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${WEB_DIR} -DSITE_DIR=${SITE_DIR} -DICON_DIR=${DRMVL_HOST_BUILD}/icons
          "-DICON_SIZES=${HOST_ICON_SIZES_TEXT}"
          -P ${WEB_DIR}/site.cmake
  COMMENT "Putting the page together")
add_dependencies(web_page drmvl_web drmvl_speaker)
