# The installed program: executables in bin, the date control plugin in a folder of its own
# under lib, templates and characters under share/planwright, and what the desktop needs.
install(TARGETS planwright planwright-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS dayglass LIBRARY DESTINATION ${PLANWRIGHT_INSTALL_PLUGINDIR})
# (The templates and characters are installed by program/, which lists them.)
install(FILES program/Office.DSN.example DESTINATION ${PLANWRIGHT_INSTALL_DATADIR})

set(PLANWRIGHT_APP_ID org.planwright.Planwright)
install(FILES app/${PLANWRIGHT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/icons/planwright.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
string(TIMESTAMP PLANWRIGHT_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(app/${PLANWRIGHT_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${PLANWRIGHT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${PLANWRIGHT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian's package documentation: the copyright and, gzipped, the changelog.
string(TIMESTAMP PLANWRIGHT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(planwright_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/planwright)

# Manual pages made from the programs' own --help and --version, so they cannot drift.
find_program(PLANWRIGHT_HELP2MAN help2man REQUIRED)
set(PLANWRIGHT_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(planwright_man_name "office organiser for projects, tasks and the daily agenda")
set(planwright-admin_man_name "create and fill Planwright databases")
set(planwright_manpages)
foreach(program planwright planwright-admin)
  set(page ${PLANWRIGHT_MAN_DIR}/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLANWRIGHT_MAN_DIR}
    # A sanitized build's programs run here too; their leak report is not the page's business.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${PLANWRIGHT_HELP2MAN} --no-info --section=1 "--name=${${program}_man_name}"
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${program}
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  list(APPEND planwright_manpages ${page}.gz)
endforeach()
add_custom_target(planwright_manpages ALL DEPENDS ${planwright_manpages})
install(FILES ${planwright_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
