# What `cmake --install` puts where a distribution expects it: the programs, the desktop entry
# with its icons, the manual pages, the AppStream data, the README and the licence.
include(GNUInstallDirs)
include(cmake/icons.cmake)

set(QF_APP_ID org.quarterframe.quarterframe)

# The manual pages carry the version of project(), like the programs' --version.
set(QF_MAN_DIR ${CMAKE_BINARY_DIR}/man)
foreach(page quarterframe.6 quarterframe-capture.1)
  configure_file(dist/man/${page}.in ${QF_MAN_DIR}/${page} @ONLY)
endforeach()

install(TARGETS quarterframe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The capture tool is optional in a show-only build.
if(TARGET quarterframe-capture)
  install(TARGETS quarterframe-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${QF_MAN_DIR}/quarterframe-capture.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${QF_MAN_DIR}/quarterframe.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES dist/${QF_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${QF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${QF_ICON_SIZES})
  install(FILES ${QF_ICON_DIR}/quarterframe-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quarterframe.png)
endforeach()

install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
