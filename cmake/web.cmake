# The browser build, through Emscripten (emcmake): the show on platform/web as a page
# (index.html, its scripts, quarterframe.js and quarterframe.wasm in QF_WEB_OUTPUT), and the
# capture program on the offline platform for Node (QF_WEB_OUTPUT/node/quarterframe-capture.js).
# scripts/web.sh passes what this needs:
#   QF_HOST_TOOLS_DIR    a native build with the asset tools (target qf_host_tools) built
#   QF_WEB_OPENMPT       libopenmpt built for wasm (lib/libopenmpt.a, include/libopenmpt/)
#   QF_WEB_ZLIB_SOURCE   Debian's zlib source tree  } compiled here, for the capture
#   QF_WEB_PNG_SOURCE    Debian's libpng source tree } program's PNG pictures
#   QF_WEB_OUTPUT        where the page goes
foreach(var QF_HOST_TOOLS_DIR QF_WEB_OPENMPT QF_WEB_ZLIB_SOURCE QF_WEB_PNG_SOURCE QF_WEB_OUTPUT)
  if(NOT ${var})
    message(FATAL_ERROR "The web build wants -D${var}=...: build it with scripts/web.sh")
  endif()
endforeach()

# Every object takes part in C++ exceptions (libopenmpt reports a bad module by throwing):
# Emscripten leaves catching off unless asked.
target_compile_options(qf_compile_flags INTERFACE -fexceptions)
target_link_options(qf_compile_flags INTERFACE -fexceptions)

set(QF_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${QF_GENERATED_DIR})
configure_file(cmake/PROGRAM_VERSION.h.in ${QF_GENERATED_DIR}/PROGRAM_VERSION.h @ONLY)
qf_host_executable(bin2cpp)
include(cmake/embed.cmake)
include(cmake/content_assets.cmake)
include(cmake/music_assets.cmake)
include(cmake/text_assets.cmake)

add_library(qf_web_openmpt STATIC IMPORTED)
set_target_properties(qf_web_openmpt PROPERTIES
  IMPORTED_LOCATION ${QF_WEB_OPENMPT}/lib/libopenmpt.a
  INTERFACE_INCLUDE_DIRECTORIES ${QF_WEB_OPENMPT}/include)

# The show itself, as in the native build, on libopenmpt built for the browser.
qf_show_library(qf_web_openmpt)

# Without threads the browser has one core, and "No Sound" cannot pull on a thread of its
# own: the browser platform brings both. The offline platform (for Node) keeps the common ones,
# on one core too.
file(GLOB QF_PLATFORM_COMMON_SOURCES CONFIGURE_DEPENDS platform/common/*.cpp)
list(FILTER QF_PLATFORM_COMMON_SOURCES EXCLUDE REGEX "/(core_count|no_sound_device)\\.cpp$")
add_library(qf_platform_common STATIC ${QF_PLATFORM_COMMON_SOURCES})
qf_instrument(qf_platform_common)
target_link_libraries(qf_platform_common PUBLIC qf_base_headers)

qf_folder_library(qf_platform_web platform/web)
target_link_libraries(qf_platform_web PUBLIC qf_platform_common)

# Asyncify lets the show's own loop yield to the browser; the player never yields, so it is
# left uninstrumented (most of the growth Asyncify would otherwise cost).
set(QF_ASYNCIFY_REMOVE "OpenMPT::*,openmpt::*,openmpt_*,mpt::*")
set(QF_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/platform/web/page)
add_executable(quarterframe platform/web/main/web_main.cpp)
qf_instrument(quarterframe)
target_link_libraries(quarterframe PRIVATE qf_show qf_platform_web)
target_link_options(quarterframe PRIVATE
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=[qf_js_wait_for_display_frame,qf_js_let_page_paint]"
  "-sASYNCIFY_REMOVE=[${QF_ASYNCIFY_REMOVE}]" -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=[callMain]"
  "-sEXPORTED_FUNCTIONS=[_main,_qfTitlePicture]"
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/js/library_quarterframe.js)
set_property(TARGET quarterframe APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/web/js/library_quarterframe.js)
set_target_properties(quarterframe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_OUTPUT})

file(GLOB QF_WEB_PAGE_FILES CONFIGURE_DEPENDS ${QF_WEB_PAGE_DIR}/*)
set(QF_WEB_PAGE_OUTPUTS "")
foreach(file ${QF_WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${QF_WEB_OUTPUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${QF_WEB_OUTPUT}/${name}
    DEPENDS ${file})
  list(APPEND QF_WEB_PAGE_OUTPUTS ${QF_WEB_OUTPUT}/${name})
endforeach()
add_custom_target(qf_web_page ALL DEPENDS ${QF_WEB_PAGE_OUTPUTS})

# zlib and libpng for the capture program's PNG writer, from Debian's sources: the same
# releases as the native build links, so the pictures come out byte for byte the same.
set(QF_ZLIB_FILES adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
  inflate inftrees trees uncompr zutil)
list(TRANSFORM QF_ZLIB_FILES PREPEND ${QF_WEB_ZLIB_SOURCE}/)
list(TRANSFORM QF_ZLIB_FILES APPEND .c)
add_library(qf_web_zlib STATIC ${QF_ZLIB_FILES})
target_include_directories(qf_web_zlib PUBLIC ${QF_WEB_ZLIB_SOURCE})
target_compile_definitions(qf_web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(qf_web_zlib PRIVATE -w)

set(QF_PNG_FILES png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
  pngtrans pngwio pngwrite pngwtran pngwutil)
list(TRANSFORM QF_PNG_FILES PREPEND ${QF_WEB_PNG_SOURCE}/)
list(TRANSFORM QF_PNG_FILES APPEND .c)
set(QF_PNG_CONFIG_DIR ${CMAKE_BINARY_DIR}/libpng)
configure_file(${QF_WEB_PNG_SOURCE}/scripts/pnglibconf.h.prebuilt
  ${QF_PNG_CONFIG_DIR}/pnglibconf.h COPYONLY)
add_library(qf_web_png STATIC ${QF_PNG_FILES})
target_include_directories(qf_web_png PUBLIC ${QF_WEB_PNG_SOURCE} ${QF_PNG_CONFIG_DIR})
target_link_libraries(qf_web_png PUBLIC qf_web_zlib)
target_compile_options(qf_web_png PRIVATE -w)

# The offline platform and the capture program, for Node, on the real file system. Threads
# are not there: the capture's parallel work runs on the calling thread, and jobs that start
# another process (ffmpeg) say that they cannot. Nor is libebur128 built here: this capture
# program measures no loudness and takes no --loudness (its video job needs ffmpeg anyway).
qf_folder_library(qf_platform_offline platform/offline platform/web/node/node_core_count.cpp
  platform/common/no_sound_device.cpp)
target_link_libraries(qf_platform_offline PUBLIC qf_platform_common)
file(GLOB QF_CAPTURE_SOURCES CONFIGURE_DEPENDS capture/*.cpp)
add_executable(quarterframe-capture ${QF_CAPTURE_SOURCES} platform/web/node/node_umask.cpp)
qf_instrument(quarterframe-capture)
target_link_libraries(quarterframe-capture PRIVATE qf_show qf_platform_offline qf_web_png)
target_link_options(quarterframe-capture PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608)
set_target_properties(quarterframe-capture PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_OUTPUT}/node SUFFIX .js)
