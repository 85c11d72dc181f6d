# Desktop integration and the Debian package (make package).
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/parvolin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/parvolin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages and the changelog go in compressed as Debian keeps them: gzip -9n, no name or
# time stamp inside, so the same source gives the same bytes.
set(packaged_gz)
foreach(source parvolin.1 parvolin-simcontroller.1 changelog)
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/${source}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/${source} > ${gz}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source} VERBATIM)
    list(APPEND packaged_gz ${gz})
endforeach()
add_custom_target(packaged_docs ALL DEPENDS ${packaged_gz})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/parvolin.1.gz
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/parvolin-simcontroller.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Scan lists to open in the scan list's window, as the man page names them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.json")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvolin)
set(CPACK_PACKAGE_VENDOR "Parvolin developers")
set(CPACK_PACKAGE_CONTACT "Parvolin developers <parvolin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial line test tool: send messages, watch replies as a hex dump")
set(CPACK_PACKAGE_DESCRIPTION
"Parvolin is a desktop tool for testing equipment on a serial line, such as
controllers speaking MODBUS RTU or Omron Host Link. Pick a serial port and its
line settings, type a message in which a backslash and two hex digits stand
for any byte, send it once or at an interval, and watch the replies as a hex
dump of address, bytes and characters, which can be saved to a text file.
.
It computes the check values that simple controller protocols need (MODBUS
CRC, Host Link FCS, one-byte sums), encodes numbers, and adds them to the
message. The package also holds parvolin-simcontroller, a simulated MODBUS RTU
and Host Link controller on a virtual serial line, to try the program without
a device.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the window platform, the SVG icon, the CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-wqy-microhei")
# Qt's translations of its standard dialogs (the file dialog), loaded for the user's locale.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-translations-l10n")
include(CPack)
