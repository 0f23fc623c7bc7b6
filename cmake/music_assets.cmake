# The show's module. Until the song of our own is composed, a small placeholder song, laid out
# by the tests' ModuleImage builder, is embedded instead; the sound system reads it through
# generated/module_image_data.h as MODULE_IMAGE / MODULE_IMAGE_SIZE.
add_executable(placeholder_module
  ${CMAKE_SOURCE_DIR}/tests/fixtures/placeholder_module.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/module_image_builder.cpp)
target_include_directories(placeholder_module PRIVATE ${CMAKE_SOURCE_DIR})
set(QF_PLACEHOLDER_MODULE ${QF_GENERATED_DIR}/placeholder.s3mimage)
add_custom_command(
  OUTPUT ${QF_PLACEHOLDER_MODULE}
  COMMAND placeholder_module ${QF_PLACEHOLDER_MODULE}
  DEPENDS placeholder_module
  COMMENT "Laying out the placeholder module")
qf_embed(MODULE_IMAGE ${QF_PLACEHOLDER_MODULE})
file(WRITE ${QF_GENERATED_DIR}/module_image_data.h "#pragma once\n#include \"MODULE_IMAGE.h\"\n")

# The S3M writer lives in music/s3m_writer.cpp; a minimal stand-in serves until it exists.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/music/s3m_writer.cpp)
  list(APPEND QF_DATA_SOURCES ${CMAKE_SOURCE_DIR}/tests/fixtures/s3m_writer_stand_in.cpp)
endif()
