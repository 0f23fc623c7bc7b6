# qf_embed(NAME input_file): compiles a binary file into a C++ array `const uint8_t NAME[]` with
# its size in `NAME_SIZE`, declared in generated/NAME.h, and adds it to the show's sources.
function(qf_embed name input)
  set(out_cpp ${QF_GENERATED_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${out_cpp} ${QF_GENERATED_DIR}/${name}.h
    COMMAND bin2cpp ${name} ${input} ${out_cpp} ${QF_GENERATED_DIR}/${name}.h
    DEPENDS bin2cpp ${input}
    COMMENT "Embedding ${name}")
  set(QF_DATA_SOURCES ${QF_DATA_SOURCES} ${out_cpp} PARENT_SCOPE)
endfunction()
