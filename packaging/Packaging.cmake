# What an installation holds besides the programs (the manual pages, the user guide, the
# copyright notice) and the Debian package cpack makes of it:
#   cmake --build build/default && (cd build/default && cpack -G DEB)
# Tests and benchmarks have no install rules, so they stay out of the package.

set(KINLOOM_MAINTAINER "The Kinloom developers <kinloom@users.noreply.github.com>")

# Debian installs manual pages and changelogs gzipped; -n leaves the time out, so a rebuild
# makes the same bytes.
set(man_pages kinloom-cli.1)
if(KINLOOM_GUI)
  list(APPEND man_pages kinloom.1)
endif()
set(gzipped)
foreach(page ${man_pages})
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page})
  list(APPEND gzipped ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# A native package's changelog, of this version; its date is SOURCE_DATE_EPOCH's when set.
string(TIMESTAMP KINLOOM_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(kinloom_docs ALL DEPENDS ${gzipped} ${CMAKE_BINARY_DIR}/changelog.gz)

# Debian keeps a package's documents in /usr/share/doc/PACKAGE; the GPL's text itself is in
# /usr/share/common-licenses, which the copyright file points to.
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md ${CMAKE_CURRENT_LIST_DIR}/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kinloom)

set(CPACK_PACKAGE_NAME kinloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kinloom developers")
set(CPACK_PACKAGE_CONTACT ${KINLOOM_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/kinloom/kinloom)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "genealogy editor for GEDCOM family-history files")
# Debian wants the long description in lines under 80 characters; cpack indents each line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kinloom opens GEDCOM 5.5.1 and 7.0 files and GEDZIP archives, lets you browse"
  "and edit their people, families and sources, and saves them back in their own"
  "encoding. It writes descendants and ancestors reports, extracts, charts and a"
  "static web site, merges files and duplicate people, checks for likely mistakes"
  "and converts between GEDCOM versions. The kinloom-cli program does the same"
  "work from scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kinloom_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What Qt loads at run time as plugins, which the libraries' own dependencies do not name: the
# display back-ends, the image formats (TIFF among them), SVG, and a font to draw text with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
