# The Debian package (scripts/package): CPack's DEB generator. The libraries the programs
# link give their packages through dpkg-shlibdeps; what is only loaded at run time is named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME planwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Planwright maintainers <maintainers@users.noreply.c-seed-00f8c955.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "office organiser for projects, tasks and the daily agenda")
set(CPACK_PACKAGE_DESCRIPTION
  "Planwright is a desktop organiser for a small office. A manager and the
staff keep projects and tasks in one shared database (an SQLite file or a
PostgreSQL server, through ODBC); every user gets a daily agenda, task lists,
an archive, contacts, a calendar, reports to view, print or export, and an
assistant that reads the agenda aloud.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dayglass plugin is found by the program at run time, not by the linker.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/program/plugins)
# Loaded at run time: the ODBC drivers the data sources name, the speech data and the
# recogniser's US English model, and the fonts the reports lay out with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "unixodbc-common, libsqliteodbc, odbc-postgresql, espeak-ng-data, pocketsphinx-en-us, fonts-dejavu-core, fonts-liberation2")
include(CPack)
