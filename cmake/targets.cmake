# How every target of the project is compiled. Flags are set per target, never globally, so
# that the sanitizers and the fuzzer's coverage reach the program and its tests but never the
# build-time tools, which run on the build machine while the build is going on.

# Warnings, and exact double arithmetic: the precalculated content depends on it, so no FMA
# contraction and never fast-math. -Wshadow: a name that hides another in a wider scope (a
# member hidden by a parameter, a loop's variable by an inner one) reads as the one it hides.
add_library(qf_compile_flags INTERFACE)
target_compile_options(qf_compile_flags INTERFACE
  -Wall -Wextra -Wshadow -ffp-contract=off -fno-fast-math $<$<BOOL:${QF_WERROR}>:-Werror>)

# What the program, its tests, benchmarks and fuzzers are instrumented with.
add_library(qf_instrumentation INTERFACE)
if(QF_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QF_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Only the fuzzers link libFuzzer itself (fuzz/CMakeLists.txt).
  target_compile_options(qf_instrumentation INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(qf_instrumentation INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(QF_SANITIZE)
  target_compile_options(qf_instrumentation INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    # GCC's flow analysis sees through the sanitizers' checks less well and warns of
    # uninitialized values inside the standard library (std::regex); the plain build keeps it.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(qf_instrumentation INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# A target of the program or its tests: the project's flags and its instrumentation.
function(qf_instrument target)
  target_link_libraries(${target} PRIVATE qf_compile_flags qf_instrumentation)
endfunction()

# A library of the program: the .cpp files directly in FOLDER, plus any sources given after it.
function(qf_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name} STATIC ${sources} ${ARGN})
  qf_instrument(${name})
endfunction()

# A build-time tool: the project's flags, no instrumentation. `qf_host_tools` builds them all.
# A cross build (the browser's) cannot run what it compiles: it names a native build's folder
# in QF_HOST_TOOLS_DIR and runs the tools built there.
function(qf_host_executable name)
  if(QF_HOST_TOOLS_DIR)
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${QF_HOST_TOOLS_DIR}/${name})
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE qf_compile_flags)
  if(NOT TARGET qf_host_tools)
    add_custom_target(qf_host_tools)
  endif()
  add_dependencies(qf_host_tools ${name})
endfunction()

# Code that both a build-time tool and the program (or its tests) use: NAME for the program,
# instrumented like it, and NAME_host for the tools, plain. Both compile the same sources.
function(qf_host_and_target_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  qf_instrument(${name})
  if(QF_HOST_TOOLS_DIR)
    return()  # the tools come from a native build
  endif()
  add_library(${name}_host STATIC ${ARGN})
  target_include_directories(${name}_host PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_host PRIVATE qf_compile_flags)
endfunction()

# The show: plain procedural code over global tables, no platform, the same in every build.
# Its folders are layers, each including only those below it (tests/source_rules.sh checks the
# order): base < content < raster < scenes < display < music < show. The show calls the
# platform through the seam that base/platform.h declares; the platform is picked at link time.
# OPENMPT is the libopenmpt target the build links the mixer with.
function(qf_show_library openmpt)
  add_library(qf_base_headers INTERFACE)
  target_include_directories(qf_base_headers INTERFACE ${CMAKE_SOURCE_DIR} ${QF_GENERATED_DIR})
  set(sources "")
  foreach(layer base content raster scenes display music show)
    file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
    list(APPEND sources ${layer_sources})
  endforeach()
  add_library(qf_show STATIC ${sources} ${QF_CONTENT_DATA} ${QF_SCENES_DATA} ${QF_MUSIC_DATA})
  qf_instrument(qf_show)
  target_link_libraries(qf_show PUBLIC qf_base_headers qf_s3m_writer ${openmpt})
endfunction()

# Defines `macro` for the target's own sources when the system's C library has `symbol` (with
# the GNU extensions declared): a call one system alone has, with a portable fallback beside it.
function(qf_define_if_symbol target symbol header macro)
  include(CheckSymbolExists)
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
  check_symbol_exists(${symbol} ${header} ${macro})
  if(${macro})
    target_compile_definitions(${target} PRIVATE ${macro})
  endif()
endfunction()
