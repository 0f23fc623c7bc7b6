# The desktop icon at the sizes the hicolor theme asks for, painted at build time from the title
# picture's one-bit source and the look in data/icon.txt.
find_package(ZLIB REQUIRED)
qf_host_executable(make_icon tools/make_icon.cpp)
target_link_libraries(make_icon PRIVATE ZLIB::ZLIB qf_png_encoder_host)

set(QF_ICON_SIZES 48 128 256)
set(QF_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
file(MAKE_DIRECTORY ${QF_ICON_DIR})
set(QF_ICONS "")
foreach(size ${QF_ICON_SIZES})
  set(icon ${QF_ICON_DIR}/quarterframe-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND make_icon ${CMAKE_SOURCE_DIR}/data/image-a.pbm ${CMAKE_SOURCE_DIR}/data/icon.txt
            ${size} ${icon}
    DEPENDS make_icon ${CMAKE_SOURCE_DIR}/data/image-a.pbm ${CMAKE_SOURCE_DIR}/data/icon.txt
    COMMENT "Painting the ${size}px icon")
  list(APPEND QF_ICONS ${icon})
endforeach()
add_custom_target(icons ALL DEPENDS ${QF_ICONS})
