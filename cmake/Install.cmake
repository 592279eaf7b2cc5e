# Where `cmake --install` and the Debian package put things: the programs in bin/, everything
# they read at run time under share/tavrel/, and the desktop integration files.
include(GNUInstallDirs)

install(TARGETS tavrel-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/fixtures/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel/fixtures)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel/examples)

if(TAVREL_BUILD_GUI)
  install(TARGETS tavrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/res/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel/res
          FILES_MATCHING PATTERN "*.svg")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/tavrel.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${PROJECT_SOURCE_DIR}/res/logos/logo-icon-nobackground.svg"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME tavrel.svg)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/tavrel-mime.xml"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavrel.xml)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tavrel developers <dev@tavrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design two-part injection moulds from part models")
set(CPACK_PACKAGE_DESCRIPTION "Tavrel imports part models (STEP, STL, OBJ) into a fixture of two blank mould \
halves, places the feed system, cuts both halves and exports them as STEP files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The runtime libraries the programs link, as dpkg-shlibdeps finds them: no -dev package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
