# What a Windows user unpacks or installs: zemlo.exe beside exactly what it loads, Qt's Core,
# Gui and Widgets, the windows platform plugin and the MinGW runtime, all stripped. The style
# the program draws with is Fusion, which lives inside Qt6Widgets.dll, so no style plugin ships.
install(TARGETS zemlo RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin DESTINATION platforms)
# The MinGW runtime, as cmake/Wine.cmake found it.
install(FILES ${ZEMLO_MINGW_RUNTIME} DESTINATION .)

# install(TARGETS) strips the executable; the libraries come as they were built, so every one
# is stripped once in place.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE binaries \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(binary IN LISTS binaries)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

set(CPACK_PACKAGE_NAME zemlo)
set(CPACK_PACKAGE_VENDOR ${ZEMLO_ORGANIZATION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# The checks find the ZIP by this name; CPack's own variable changes for its source package.
set(ZEMLO_PACKAGE_FILE_NAME zemlo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${ZEMLO_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${ZEMLO_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# An installer as well where NSIS is there: a Start-menu entry with the program's icon and an
# uninstaller, listed under Apps with the icon and version.
find_program(ZEMLO_MAKENSIS makensis)
if(ZEMLO_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE ${ZEMLO_MAKENSIS})
    # A 64-bit installer for a 64-bit program: it runs where the program runs, under a Wine
    # without 32-bit support too, and installs into the 64-bit Program Files.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_PACKAGE_EXECUTABLES zemlo ${ZEMLO_NAME})
    set(CPACK_NSIS_PACKAGE_NAME ${ZEMLO_NAME})
    set(CPACK_NSIS_DISPLAY_NAME ${ZEMLO_NAME})
    set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/zemlo.ico)
    set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/zemlo.ico)
    set(CPACK_NSIS_INSTALLED_ICON_NAME zemlo.exe)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN zemlo.exe)
endif()
include(CPack)
