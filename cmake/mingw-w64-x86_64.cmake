# Cross build for 64-bit Windows with Debian's MinGW-w64 (GCC, POSIX threads). Used for the
# program and for the Qt it links; the -posix compilers, since the -win32 ones lack std::thread
# and the runtime DLLs the package ships come from the posix variant.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZEMLO_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZEMLO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEMLO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEMLO_MINGW_TRIPLE}-windres)
set(CMAKE_STRIP ${ZEMLO_MINGW_TRIPLE}-strip)

# Libraries, headers and packages come only from the MinGW root and from the Qt for Windows
# named by ZEMLO_WINDOWS_QT (tools/windows/build-qt.sh prints its folder), never from Linux.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZEMLO_MINGW_TRIPLE})
if(ZEMLO_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${ZEMLO_WINDOWS_QT})
    list(APPEND CMAKE_PREFIX_PATH ${ZEMLO_WINDOWS_QT})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEMLO_WINDOWS_QT)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
