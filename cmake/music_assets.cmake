# The song: songc synthesizes the samples from data/music/song.txt and writes the embedded
# ModuleImage and, beside the build, the same song as a standard .s3m for any tracker.
file(GLOB QF_SONGC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/songc/*.cpp)
add_executable(songc ${QF_SONGC_SOURCES} ${CMAKE_SOURCE_DIR}/music/s3m_writer.cpp)
target_include_directories(songc PRIVATE ${CMAKE_SOURCE_DIR})

file(GLOB QF_SONG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/music/*)
add_custom_command(
  OUTPUT ${QF_GENERATED_DIR}/module_image.bin ${CMAKE_BINARY_DIR}/quarterframe.s3m
  COMMAND songc ${CMAKE_SOURCE_DIR}/data/music/song.txt ${QF_GENERATED_DIR}/module_image.bin
          ${CMAKE_BINARY_DIR}/quarterframe.s3m
  DEPENDS songc ${QF_SONG_SOURCES}
  COMMENT "Compiling the song")
qf_embed(MODULE_IMAGE ${QF_GENERATED_DIR}/module_image.bin)
