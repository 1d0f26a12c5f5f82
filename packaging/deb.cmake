# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package (make package): what cmake --install puts in place, with
# the documents Debian asks for, and the library dependencies worked out by
# dpkg-shlibdeps.

# The project has no mail domain of its own yet: .invalid marks the placeholder.
set(DRMVL_PACKAGE_MAINTAINER "DRUMVALLOR developers <dev@drumvallor.invalid>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"")
set(DRMVL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/drmvl)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_SOURCE_DIR}/COPYING DESTINATION ${DRMVL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${DRMVL_DOCDIR})
if(GZIP_PROGRAM)
  set(DEB_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(
    OUTPUT ${DEB_CHANGELOG}
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${DEB_CHANGELOG}
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_target(deb_changelog ALL DEPENDS ${DEB_CHANGELOG})
  install(FILES ${DEB_CHANGELOG} DESTINATION ${DRMVL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drmvl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DRUMVALLOR developers")
set(CPACK_PACKAGE_CONTACT "${DRMVL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "naval battle game against the computer")
set(CPACK_PACKAGE_DESCRIPTION "You and the computer each hide a fleet of eight ships and eight mines on a
sea of 15 by 19 cells, then fire at each other's board until one side has
sunk all eight of the other's ships. Every sinking earns its side one more
shot per turn; a shot into an enemy mine ends the turn.

The game plays as it did on a DOS PC with a VGA card, a mouse and the PC
speaker, in a window or full screen, with optional islands, mine sweeping,
a submarine that can submerge and a spy ship that can move, and a table of
the twenty best results.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
