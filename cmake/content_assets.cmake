# The content's embedded assets: the three one-bit pictures (two PBM pictures and the font's
# glyph sheet) packed into run-length streams, and the table texture made from its wood
# parameters. Each source in data/ is editable text; the tools below run at build time.
qf_host_executable(pack_image tools/pack_image.cpp)
qf_host_executable(make_table_texture tools/make_table_texture.cpp)

set(QF_CONTENT_DATA "")
function(qf_packed_image name kind source)
  set(packed ${QF_GENERATED_DIR}/${name}.bin)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND pack_image ${kind} ${CMAKE_SOURCE_DIR}/${source} ${packed}
    DEPENDS pack_image ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Packing ${source}")
  qf_embed(${name} ${packed} QF_CONTENT_DATA)
  set(QF_CONTENT_DATA ${QF_CONTENT_DATA} PARENT_SCOPE)
endfunction()

qf_packed_image(PACKED_IMAGE_A pbm data/image-a.pbm)
qf_packed_image(PACKED_IMAGE_B pbm data/image-b.pbm)
qf_packed_image(PACKED_FONT font data/font.txt)

set(QF_TABLE_TEXTURE_BIN ${QF_GENERATED_DIR}/TABLE_TEXTURE.bin)
add_custom_command(
  OUTPUT ${QF_TABLE_TEXTURE_BIN}
  COMMAND make_table_texture ${CMAKE_SOURCE_DIR}/data/table-texture.txt ${QF_TABLE_TEXTURE_BIN}
  DEPENDS make_table_texture ${CMAKE_SOURCE_DIR}/data/table-texture.txt
  COMMENT "Making the table texture")
qf_embed(TABLE_TEXTURE ${QF_TABLE_TEXTURE_BIN} QF_CONTENT_DATA)
