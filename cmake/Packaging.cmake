# The Debian package: `cmake --build <build> --target package` writes
# kestrova_<version>_<arch>.deb into the build directory (scripts/build-deb.sh
# does the whole road).  Libraries the binaries link are found by
# dpkg-shlibdeps; what they open at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VENDOR "Kestrova")
# The site that builds the package names itself here (and in the changelog).
set(KESTROVA_PACKAGE_MAINTAINER "Kestrova maintainers <kestrova@example.com>" CACHE STRING
    "Maintainer of the Debian package: Name <address>")
set(CPACK_PACKAGE_CONTACT "${KESTROVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monthly operating report of a property-management company")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrova produces a department's monthly operating report (月度Orvanta) from
the company's SQL Server database: per budget account of the approved plan,
the amount executed in the month and in the year to date, the annual budget
and the execution ratio. Every figure drills down to the documents behind
it, and the report and its lists export to an .xlsx workbook. The database
is only ever read.

The package holds the desktop program kestrova and the command-line tool
kestrova-report for month-end runs and scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so dpkg-shlibdeps cannot see them: the FreeTDS ODBC
# driver for SQL Server, Qt's SQLite driver for the demo, a CJK font for the
# windows, and Qt's own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "tdsodbc, libqt6sql6-sqlite, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's documentation files: the copyright and a compressed changelog.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${doc_dir})
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
set(changelog_gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/changelog.Debian > ${changelog_gz}
  DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian)
add_custom_target(kestrova-debian-changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${doc_dir})

include(CPack)
