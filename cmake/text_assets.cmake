# The show's own texts: data/texts.txt, checked and turned into the ShowTexts record. A text
# the font cannot show or that does not fit its place fails the build.
qf_host_executable(texts2cpp tools/texts2cpp.cpp)
set(QF_SHOW_TEXTS_CPP ${QF_GENERATED_DIR}/show_texts_data.cpp)
add_custom_command(
  OUTPUT ${QF_SHOW_TEXTS_CPP}
  COMMAND texts2cpp ${CMAKE_SOURCE_DIR}/data/texts.txt ${QF_SHOW_TEXTS_CPP}
  DEPENDS texts2cpp ${CMAKE_SOURCE_DIR}/data/texts.txt
  COMMENT "Checking and embedding the show's texts")
set(QF_SCENES_DATA ${QF_SHOW_TEXTS_CPP})
