# Desktop integration and the Debian package (make package).
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/parvolin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/parvolin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvolin)
set(CPACK_PACKAGE_VENDOR "Parvolin developers")
set(CPACK_PACKAGE_CONTACT "Parvolin developers <parvolin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial line test tool: send messages, watch replies as a hex dump")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the window platform, the SVG icon, the CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-wqy-microhei, libpcap0.8, libudev1")
# Qt's translations of its standard dialogs (the file dialog), loaded for the user's locale.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-translations-l10n")
include(CPack)
