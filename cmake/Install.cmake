# SPDX-License-Identifier: GPL-3.0-or-later
# Where `cmake --install` and the Debian package put things: the programs in bin/, everything
# they read at run time under share/tavrel/, and the desktop integration files.
include(GNUInstallDirs)
# Debian's place for the copyright file and documents; GNUInstallDirs' DOCDIR would take the
# project's capitalised name.
set(TAVREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavrel)

# The manual pages and the changelog, gzipped as Debian wants them; -n keeps name and time
# out, so that two builds give the same bytes.
function(tavrel_gzipped source destination)
  get_filename_component(name "${source}" NAME)
  set(copy "${CMAKE_BINARY_DIR}/gzipped/${name}")
  add_custom_command(
    OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/${source}" "${copy}"
    COMMAND gzip -9nf "${copy}"
    DEPENDS "${PROJECT_SOURCE_DIR}/${source}"
    COMMENT "Compressing ${source}"
    VERBATIM)
  string(REPLACE "." "_" target "${name}")
  add_custom_target(tavrel_gzipped_${target} ALL DEPENDS "${copy}.gz")
  install(FILES "${copy}.gz" DESTINATION ${destination})
endfunction()
tavrel_gzipped(docs/man/tavrel-batch.1 ${CMAKE_INSTALL_MANDIR}/man1)
tavrel_gzipped(packaging/changelog ${TAVREL_DOC_DIR})

install(TARGETS tavrel-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION ${TAVREL_DOC_DIR})
install(FILES "${PROJECT_SOURCE_DIR}/docs/guide.md" DESTINATION ${TAVREL_DOC_DIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/images/" DESTINATION ${TAVREL_DOC_DIR}/images
        FILES_MATCHING PATTERN "*.png")
install(DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/fixtures/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel/fixtures)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel/examples)

if(TAVREL_BUILD_GUI)
  install(TARGETS tavrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  tavrel_gzipped(docs/man/tavrel.1 ${CMAKE_INSTALL_MANDIR}/man1)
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
halves, places the feed system, cuts both halves and exports them as STEP files, or as STL and 3MF \
for printing, and checks whether the shot can be moulded, filled and the halves milled.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Debian ships programs without their symbols.
set(CPACK_STRIP_FILES ON)
# The runtime libraries the programs link, as dpkg-shlibdeps finds them: no -dev package
# (lib3mf1 for the 3MF export among them, from its shlibs file).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
