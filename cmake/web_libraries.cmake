# What the browser build (emcmake) compiles for WebAssembly itself or takes from elsewhere, in
# place of the system's packages: libopenmpt built for wasm, zlib from Debian's source, and the
# asset tools of a native build. scripts/web.sh passes what this needs:
#   QF_HOST_TOOLS_DIR    a native build with the asset tools (target qf_host_tools) built
#   QF_WEB_OPENMPT       libopenmpt built for wasm (lib/libopenmpt.a, include/libopenmpt/)
#   QF_WEB_ZLIB_SOURCE   Debian's zlib source tree, compiled here for the capture's pictures
#   QF_WEB_OUTPUT        where the page goes
foreach(var QF_HOST_TOOLS_DIR QF_WEB_OPENMPT QF_WEB_ZLIB_SOURCE QF_WEB_OUTPUT)
  if(NOT ${var})
    message(FATAL_ERROR "The web build wants -D${var}=...: build it with scripts/web.sh")
  endif()
endforeach()

# Every object takes part in C++ exceptions (libopenmpt reports a bad module by throwing):
# Emscripten leaves catching off unless asked.
target_compile_options(qf_compile_flags INTERFACE -fexceptions)
target_link_options(qf_compile_flags INTERFACE -fexceptions)

add_library(qf_web_openmpt STATIC IMPORTED)
set_target_properties(qf_web_openmpt PROPERTIES
  IMPORTED_LOCATION ${QF_WEB_OPENMPT}/lib/libopenmpt.a
  INTERFACE_INCLUDE_DIRECTORIES ${QF_WEB_OPENMPT}/include)
set(QF_OPENMPT qf_web_openmpt)

# zlib for the capture program's PNG writer, from Debian's source: the same release as the
# native build links, so the pictures come out byte for byte the same.
set(QF_ZLIB_FILES adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
  inflate inftrees trees uncompr zutil)
list(TRANSFORM QF_ZLIB_FILES PREPEND ${QF_WEB_ZLIB_SOURCE}/)
list(TRANSFORM QF_ZLIB_FILES APPEND .c)
add_library(qf_web_zlib STATIC ${QF_ZLIB_FILES})
target_include_directories(qf_web_zlib PUBLIC ${QF_WEB_ZLIB_SOURCE})
target_compile_definitions(qf_web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(qf_web_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS qf_web_zlib)

# CLI11 is header-only: the build machine's package (Debian's libcli11-dev), its folder alone on
# the include path, so no other system header can shadow Emscripten's.
set(QF_CLI11_INCLUDE /usr/include/CLI CACHE PATH "CLI11's headers (Debian's libcli11-dev)")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
file(CREATE_LINK ${QF_CLI11_INCLUDE} ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
add_library(qf_web_cli11 INTERFACE)
target_include_directories(qf_web_cli11 INTERFACE ${CMAKE_BINARY_DIR}/cli11)
add_library(CLI11::CLI11 ALIAS qf_web_cli11)
