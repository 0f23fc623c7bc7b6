# The browser build's own targets (the rest is the native build's, on the libraries of
# cmake/web_libraries.cmake): the show on platform/web as a page (index.html, its scripts,
# manifest, icons and service worker, quarterframe.js and quarterframe.wasm, and the
# single-file page quarterframe-single.html) in QF_WEB_OUTPUT/site, a folder of the page's own
# files alone, to copy to any static host; and the offline platform's pieces for the capture
# program under Node (QF_WEB_OUTPUT/node/quarterframe-capture.js).
set(QF_WEB_SITE ${QF_WEB_OUTPUT}/site)
file(MAKE_DIRECTORY ${QF_WEB_SITE})

# Without threads the browser has one core, and "No Sound" cannot pull on a thread of its
# own: the browser platform brings both.
qf_folder_library(qf_platform_web platform/web)
target_link_libraries(qf_platform_web PUBLIC qf_platform_common)

# Asyncify lets the show's own loop yield to the browser; the player never yields, so it is
# left uninstrumented (most of the growth Asyncify would otherwise cost). The runtime stays
# after a show: the page runs it again.
set(QF_ASYNCIFY_REMOVE "OpenMPT::*,openmpt::*,openmpt_*,mpt::*")
set(QF_WEB_EXPORTS _qfRunShow _qfEndShow _qfTitlePicture _qfScreenWidth _qfScreenHeight
  _qfMixingRate _malloc _free)
list(JOIN QF_WEB_EXPORTS "," QF_WEB_EXPORTS)
add_executable(quarterframe platform/web/main/web_main.cpp)
qf_instrument(quarterframe)
target_link_libraries(quarterframe PRIVATE qf_show qf_platform_web)
target_link_options(quarterframe PRIVATE
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=[qf_js_wait_for_display_frame,qf_js_let_page_paint]"
  "-sASYNCIFY_REMOVE=[${QF_ASYNCIFY_REMOVE}]" -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=0
  "-sEXPORTED_FUNCTIONS=[${QF_WEB_EXPORTS}]"
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/js/library_quarterframe.js)
set_property(TARGET quarterframe APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/web/js/library_quarterframe.js)
set_target_properties(quarterframe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_SITE})

# The page's own files, as they are.
file(GLOB QF_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/page/*)
set(QF_WEB_PAGE_OUTPUTS "")
foreach(file ${QF_WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${QF_WEB_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${QF_WEB_SITE}/${name}
    DEPENDS ${file})
  list(APPEND QF_WEB_PAGE_OUTPUTS ${QF_WEB_SITE}/${name})
endforeach()

# The page's icons (the manifest's and the tab's), painted like the desktop's.
include(cmake/icons.cmake)
foreach(size 48 192 512)
  qf_paint_icon(${size} ${QF_WEB_SITE}/icon-${size}.png)
  list(APPEND QF_WEB_PAGE_OUTPUTS ${QF_WEB_SITE}/icon-${size}.png)
endforeach()

# The service worker keeps every file of the page for a visit without the server, in a cache
# named by a hash of them all: a new build is a new cache, never a mix of two.
set(QF_WEB_PROGRAM ${QF_WEB_SITE}/quarterframe.js ${QF_WEB_SITE}/quarterframe.wasm)
set(QF_WEB_WORKER ${QF_WEB_SITE}/quarterframe-sw.js)
string(JOIN "|" QF_WEB_KEPT ${QF_WEB_PAGE_OUTPUTS} ${QF_WEB_PROGRAM})
add_custom_command(OUTPUT ${QF_WEB_WORKER}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QF_WEB_WORKER}
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/platform/web/offline/quarterframe-sw.js.in
          "-DFILES=${QF_WEB_KEPT}"
          -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${QF_WEB_PAGE_OUTPUTS} quarterframe
          ${CMAKE_SOURCE_DIR}/platform/web/offline/quarterframe-sw.js.in
          ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMENT "Writing the page's service worker" VERBATIM)

# The single-file page, for a page opened from a file (file://), where the browser lets it
# fetch nothing beside it: everything but the offline cache inside one HTML file.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QF_WEB_SINGLE ${QF_WEB_SITE}/quarterframe-single.html)
add_custom_command(OUTPUT ${QF_WEB_SINGLE}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/web_single_page.py ${QF_WEB_SINGLE}
          ${QF_WEB_SITE}
  DEPENDS ${QF_WEB_PAGE_OUTPUTS} quarterframe ${CMAKE_SOURCE_DIR}/cmake/web_single_page.py
  COMMENT "Writing the single-file page" VERBATIM)
add_custom_target(qf_web_page ALL DEPENDS ${QF_WEB_PAGE_OUTPUTS} ${QF_WEB_WORKER}
  ${QF_WEB_SINGLE})

# The offline platform under Node: WebAssembly without threads, so one core, and "No Sound"
# is never opened (the capture's own output always is); Node's umask at start. Node's
# descriptors are the real ones (NODERAWFS): its standard streams are the POSIX system's.
target_sources(qf_platform_offline PRIVATE platform/offline/node/node_core_count.cpp
  platform/common/threads/no_sound_device.cpp platform/common/threads/sound_timer.cpp
  platform/posix/posix_standard_streams.cpp)

# The capture program for Node, on the real file system. Threads are not there: the capture's
# parallel work runs on the calling thread, and jobs that start another process (ffmpeg) say
# that they cannot. Nor is libebur128 built here: this capture program measures no loudness
# and takes no --loudness (its video job needs ffmpeg anyway). The umask is taken by a static object, which no call would pull in from a
# library: it goes into the program itself.
function(qf_web_capture_for_node)
  if(NOT TARGET quarterframe-capture)
    return()
  endif()
  target_sources(quarterframe-capture PRIVATE ${CMAKE_SOURCE_DIR}/platform/offline/node/node_umask.cpp)
  target_link_options(quarterframe-capture PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608)
  set_target_properties(quarterframe-capture PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${QF_WEB_OUTPUT}/node SUFFIX .js)
endfunction()
