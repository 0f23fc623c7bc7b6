# qf_embed(NAME input_file LIST): compiles a binary file into a C++ array `const uint8_t NAME[]`
# with its size in `NAME_SIZE`, declared in generated/NAME.h, and appends the generated source
# to the list variable LIST of the layer that owns the data.
function(qf_embed name input list)
  set(out_cpp ${QF_GENERATED_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${out_cpp} ${QF_GENERATED_DIR}/${name}.h
    COMMAND bin2cpp ${name} ${input} ${out_cpp} ${QF_GENERATED_DIR}/${name}.h
    DEPENDS bin2cpp ${input}
    COMMENT "Embedding ${name}")
  set(${list} ${${list}} ${out_cpp} PARENT_SCOPE)
endfunction()
