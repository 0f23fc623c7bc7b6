# The browser build, through Emscripten (emcmake): the show on platform/web as a page
# (quarterframe.js, quarterframe.wasm, index.html and its scripts in QF_WEB_OUTPUT), and the
# capture program on the offline platform for Node (QF_WEB_OUTPUT/node/quarterframe-capture.js).
# scripts/web.sh passes what this needs:
#   QF_HOST_TOOLS        a native build's qf_host_tools.cmake: the asset tools run on this machine
#   QF_WEB_OPENMPT       libopenmpt built for wasm (lib/libopenmpt.a, include/libopenmpt/)
#   QF_WEB_ZLIB_SOURCE   Debian's zlib source tree  } compiled here, for the capture
#   QF_WEB_PNG_SOURCE    Debian's libpng source tree } program's PNG pictures
#   QF_WEB_OUTPUT        where the page goes
foreach(var QF_HOST_TOOLS QF_WEB_OPENMPT QF_WEB_ZLIB_SOURCE QF_WEB_PNG_SOURCE QF_WEB_OUTPUT)
  if(NOT ${var})
    message(FATAL_ERROR "The web build wants -D${var}=...: build it with scripts/web.sh")
  endif()
endforeach()

# Every object takes part in C++ exceptions (the show ends by throwing; libopenmpt reports a
# bad module by throwing): Emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

include(${QF_HOST_TOOLS})
set(QF_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${QF_GENERATED_DIR})
set(QF_DATA_SOURCES "")
include(cmake/embed.cmake)
include(cmake/content_assets.cmake)
include(cmake/music_assets.cmake)
include(cmake/text_assets.cmake)

add_library(qf_web_openmpt STATIC IMPORTED)
set_target_properties(qf_web_openmpt PROPERTIES
  IMPORTED_LOCATION ${QF_WEB_OPENMPT}/lib/libopenmpt.a
  INTERFACE_INCLUDE_DIRECTORIES ${QF_WEB_OPENMPT}/include)

# The show itself, as in the native build.
file(GLOB QF_DEMO_SOURCES CONFIGURE_DEPENDS
  core/*.cpp display/*.cpp content/*.cpp raster/*.cpp scenes/*.cpp music/*.cpp)
add_library(qf_demo STATIC ${QF_DEMO_SOURCES} ${QF_DATA_SOURCES})
target_include_directories(qf_demo PUBLIC ${CMAKE_SOURCE_DIR} ${QF_GENERATED_DIR})
target_link_libraries(qf_demo PUBLIC qf_web_openmpt)

# Shared platform code. Without threads there is one core, and "No Sound" cannot run on a
# thread of its own: the browser platform brings its own.
file(GLOB QF_PLATFORM_COMMON_SOURCES CONFIGURE_DEPENDS platform/common/*.cpp)
list(FILTER QF_PLATFORM_COMMON_SOURCES EXCLUDE REGEX "/core_count\\.cpp$")
add_library(qf_platform_common STATIC ${QF_PLATFORM_COMMON_SOURCES}
  platform/web/single_core/single_core.cpp)
target_include_directories(qf_platform_common PUBLIC ${CMAKE_SOURCE_DIR})
set(QF_PLATFORM_WEB_COMMON_SOURCES ${QF_PLATFORM_COMMON_SOURCES})
list(FILTER QF_PLATFORM_WEB_COMMON_SOURCES EXCLUDE REGEX "/no_sound_device\\.cpp$")

# The browser platform, and the page.
file(GLOB QF_PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_library(qf_platform_web STATIC ${QF_PLATFORM_WEB_SOURCES} ${QF_PLATFORM_WEB_COMMON_SOURCES}
  platform/web/single_core/single_core.cpp)
target_include_directories(qf_platform_web PUBLIC ${CMAKE_SOURCE_DIR})

# Asyncify lets the show's own loop yield to the browser; the player never yields, so it is
# left uninstrumented (a third of the growth Asyncify would otherwise cost).
set(QF_ASYNCIFY_REMOVE "OpenMPT::*,openmpt::*,openmpt_*,mpt::*")
add_executable(quarterframe platform/web/main/web_main.cpp)
target_link_libraries(quarterframe PRIVATE "$<LINK_GROUP:RESCAN,qf_demo,qf_platform_web>")
target_link_options(quarterframe PRIVATE
  -sASYNCIFY=1 "-sASYNCIFY_REMOVE=[${QF_ASYNCIFY_REMOVE}]" -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=[HEAPU8]
  -sINVOKE_RUN=0 -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -sMODULARIZE=0 --closure=0)
set_target_properties(quarterframe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_OUTPUT})

file(GLOB QF_WEB_PAGE_FILES CONFIGURE_DEPENDS platform/web/page/*)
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

# The offline platform and the capture program, for Node, on the real file system.
file(GLOB QF_PLATFORM_OFFLINE_SOURCES CONFIGURE_DEPENDS platform/offline/*.cpp)
add_library(qf_platform_offline STATIC ${QF_PLATFORM_OFFLINE_SOURCES})
target_link_libraries(qf_platform_offline PUBLIC qf_platform_common)
file(GLOB QF_CAPTURE_SOURCES CONFIGURE_DEPENDS tools/capture/*.cpp)
add_executable(quarterframe-capture ${QF_CAPTURE_SOURCES})
target_link_libraries(quarterframe-capture PRIVATE
  "$<LINK_GROUP:RESCAN,qf_demo,qf_platform_offline>" qf_web_png)
target_link_options(quarterframe-capture PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608)
set_target_properties(quarterframe-capture PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_OUTPUT}/node SUFFIX .js)
