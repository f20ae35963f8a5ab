# What a Linux desktop needs besides the executable: the desktop entry that puts the program
# in the menu, the AppStream metainfo that software centres read, and the icon in every size
# the hicolor theme looks for. Every file carries the application id that the program gives
# the desktop at start-up.
include(GNUInstallDirs)

set(ZEMLO_ICON_SIZES 16 32 48 64 128 256)

configure_file(${PROJECT_SOURCE_DIR}/res/zemlo.desktop.in ${ZEMLO_GENERATED_RES}/${ZEMLO_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/res/zemlo.metainfo.xml.in ${ZEMLO_GENERATED_RES}/${ZEMLO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZEMLO_GENERATED_RES}/${ZEMLO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEMLO_GENERATED_RES}/${ZEMLO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS ZEMLO_ICON_SIZES)
    install(FILES ${PROJECT_SOURCE_DIR}/res/icons/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${ZEMLO_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/scalable.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${ZEMLO_APP_ID}.svg)

# A Debian package; dpkg-shlibdeps works out the libraries it depends on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemlo)
set(CPACK_PACKAGE_VENDOR ${ZEMLO_ORGANIZATION})
set(CPACK_PACKAGE_CONTACT "${ZEMLO_ORGANIZATION} <zemlo@kestrin.dk>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zemlo sets up the messages that are posted automatically into an amateur-radio
chat: on connection, hello messages, unsolicited messages and on disconnection.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zemlo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The xcb platform plugin lives in libqt6gui6; Wayland sessions need Qt's own plugin as well.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-wine")
set(CPACK_STRIP_FILES ON)
include(CPack)
