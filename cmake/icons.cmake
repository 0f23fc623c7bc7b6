# The desktop icon at the sizes the hicolor theme asks for, painted at build time from the title
# picture's one-bit source and the look in data/icon.txt. The page paints its icons the same way.
qf_host_executable(make_icon tools/make_icon.cpp)
if(NOT QF_HOST_TOOLS_DIR)
  find_package(ZLIB REQUIRED)
  target_link_libraries(make_icon PRIVATE ZLIB::ZLIB)
endif()

# The icon of SIZE×SIZE pixels as the PNG file OUTPUT.
function(qf_paint_icon size output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND make_icon ${CMAKE_SOURCE_DIR}/data/image-a.pbm ${CMAKE_SOURCE_DIR}/data/icon.txt
            ${size} ${output}
    DEPENDS make_icon ${CMAKE_SOURCE_DIR}/data/image-a.pbm ${CMAKE_SOURCE_DIR}/data/icon.txt
    COMMENT "Painting the ${size}px icon")
endfunction()

if(EMSCRIPTEN)
  return()  # no desktop to install them on
endif()
set(QF_ICON_SIZES 48 128 256)
set(QF_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
file(MAKE_DIRECTORY ${QF_ICON_DIR})
set(QF_ICONS "")
foreach(size ${QF_ICON_SIZES})
  set(icon ${QF_ICON_DIR}/quarterframe-${size}.png)
  qf_paint_icon(${size} ${icon})
  list(APPEND QF_ICONS ${icon})
endforeach()
add_custom_target(icons ALL DEPENDS ${QF_ICONS})
