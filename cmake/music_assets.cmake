# The song: songc synthesizes the samples from data/music/song.txt and writes the embedded
# module image and, beside the build, the same song as a standard .s3m for any tracker. The
# S3M writer and the song's parser are shared with the program and its tests.
qf_host_and_target_library(qf_s3m_writer music/s3m/s3m_writer.cpp)
qf_host_and_target_library(qf_song_source tools/songc/song_source.cpp)
qf_host_executable(songc tools/songc/songc.cpp tools/songc/sample_synth.cpp
  tools/songc/module_image_writer.cpp)
if(NOT QF_HOST_TOOLS_DIR)  # else songc is a native build's
  target_link_libraries(songc PRIVATE qf_song_source_host qf_s3m_writer_host)
endif()

set(QF_MUSIC_DATA "")
file(GLOB QF_SONG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/music/*)
add_custom_command(
  OUTPUT ${QF_GENERATED_DIR}/module_image.bin ${CMAKE_BINARY_DIR}/quarterframe.s3m
  COMMAND songc ${CMAKE_SOURCE_DIR}/data/music/song.txt ${QF_GENERATED_DIR}/module_image.bin
          ${CMAKE_BINARY_DIR}/quarterframe.s3m
  DEPENDS songc ${QF_SONG_SOURCES}
  COMMENT "Compiling the song")
qf_embed(MODULE_IMAGE ${QF_GENERATED_DIR}/module_image.bin QF_MUSIC_DATA)
