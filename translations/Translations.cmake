# The texts of the program for translators: planwright.ts holds every source text (the
# template a new language starts from), planwright_<language>.ts the translations. Building
# update_translations reads the sources afresh into all of them; each language's .qm goes
# into the program folder's translations folder and is installed beside the templates.
# The sources of every library, and those of the date control.
get_property(planwright_translated_sources GLOBAL PROPERTY PLANWRIGHT_SOURCES)
get_target_property(planwright_dayglass_sources dayglass SOURCES)
list(FILTER planwright_dayglass_sources INCLUDE REGEX "\\.(cpp|h)$")
list(TRANSFORM planwright_dayglass_sources PREPEND ${CMAKE_SOURCE_DIR}/dayglass/)
list(APPEND planwright_translated_sources ${planwright_dayglass_sources}
  ${CMAKE_SOURCE_DIR}/app/planwright_main.cpp ${CMAKE_SOURCE_DIR}/app/admin_main.cpp)
file(GLOB planwright_languages CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/planwright_*.ts)
# No line numbers in the files: they would change with every edit of the code.
qt_add_lupdate(planwright
  TS_FILES ${CMAKE_CURRENT_LIST_DIR}/planwright.ts ${planwright_languages}
  SOURCES ${planwright_translated_sources}
  INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}
  OPTIONS -locations none -no-obsolete -silent)
if(planwright_languages)
  set_source_files_properties(${planwright_languages} PROPERTIES
    OUTPUT_LOCATION ${PLANWRIGHT_PROGRAM_DIR}/translations)
  qt_add_lrelease(planwright TS_FILES ${planwright_languages} QM_FILES_OUTPUT_VARIABLE planwright_qm_files)
  install(FILES ${planwright_qm_files} DESTINATION ${PLANWRIGHT_INSTALL_DATADIR}/translations)
endif()
