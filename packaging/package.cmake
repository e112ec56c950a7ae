# Installation and the Debian package (`make package`): both programs, the desktop entry, the
# icon (scalable and 48 px) and the manual page of tavlin-kbd, which the build writes from the
# program's own help. Included from the top-level list file, where CPack has to be set up.
include(GNUInstallDirs)

set(TAVLIN_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# ---- Manual page ----
find_program(TAVLIN_HELP2MAN help2man REQUIRED)
set(TAVLIN_MANPAGE ${CMAKE_BINARY_DIR}/packaging/tavlin-kbd.1)
add_custom_command(
  OUTPUT ${TAVLIN_MANPAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-manpage $<TARGET_FILE:tavlin-kbd> ${TAVLIN_MANPAGE}
  COMMAND gzip -9nf ${TAVLIN_MANPAGE}
  DEPENDS tavlin-kbd ${PROJECT_SOURCE_DIR}/scripts/make-manpage
  COMMENT "Writing the manual page of tavlin-kbd from its help"
  VERBATIM)
add_custom_target(tavlin_manpage ALL DEPENDS ${TAVLIN_MANPAGE}.gz)

# ---- What is installed ----
install(TARGETS tavlin-keyboard tavlin-kbd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TAVLIN_PACKAGING_DIR}/tavlin-keyboard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVLIN_PACKAGING_DIR}/tavlin-keyboard.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${TAVLIN_PACKAGING_DIR}/tavlin-keyboard-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
        RENAME tavlin-keyboard.png)
install(FILES ${TAVLIN_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- The Debian package ----
# Its version comes from the program's own version text ("1.6.1b" becomes 1.6.1~b, which Debian
# sorts before the release 1.6.1).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/model/appinfo.h TAVLIN_SHORT_VERSION_LINE
     REGEX "kShortVersion = \"")
string(REGEX MATCH "\"([0-9]+\\.[0-9]+\\.[0-9]+)([a-z]*)\"" _ "${TAVLIN_SHORT_VERSION_LINE}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The version text in src/model/appinfo.h (${CMAKE_MATCH_1}${CMAKE_MATCH_2}) "
                      "does not match the project version ${PROJECT_VERSION}")
endif()
set(TAVLIN_DEB_VERSION ${CMAKE_MATCH_1})
if(CMAKE_MATCH_2)
  string(APPEND TAVLIN_DEB_VERSION "~${CMAKE_MATCH_2}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlin-keyboard)
set(CPACK_PACKAGE_VENDOR "Tavlin")
set(CPACK_PACKAGE_CONTACT "Tavlin Keyboard Calculator <keyboard@tavlin.example>")
set(CPACK_PACKAGE_VERSION ${TAVLIN_DEB_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "resistor ladder calculator for keypads read through one A/D input")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tavlin Keyboard Calculator picks the resistor values of a keypad of up to 8 x 8 keys\n"
  "that is read through a single A/D converter input, proves by worst-case analysis over\n"
  "tolerance, temperature, contact resistance and converter accuracy that every key has a\n"
  "window of A/D counts of its own, and writes a C function that decodes the keys.\n"
  "This package holds the desktop program tavlin-keyboard and the command line tavlin-kbd.")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${TAVLIN_DEB_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavlin.example")
# dpkg-shlibdeps works out the run-time packages (Qt 6, the C++ library) from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
