# How the Windows build runs its own programs on Linux: under Wine, through
# tools/windows/wine-run.sh, with Qt's libraries and the MinGW runtime found where they were
# built or installed. CMake puts the emulator in front of the tests; the build puts it in front
# of its own tools (the icon's decoder), which are built for Windows too.

# The compiler's own runtime: the C++ library, the unwinder and the POSIX threads the -posix
# compilers build on. GCC names where each lies; the package ships them (cmake/Windows.cmake).
set(ZEMLO_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    list(APPEND ZEMLO_MINGW_RUNTIME ${path})
endforeach()

# Qt's bin/ and the compiler's folders.
get_filename_component(ZEMLO_RUNTIME_DIRS ${Qt6_DIR}/../../../bin ABSOLUTE)
foreach(path IN LISTS ZEMLO_MINGW_RUNTIME)
    get_filename_component(dir ${path} DIRECTORY)
    list(APPEND ZEMLO_RUNTIME_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES ZEMLO_RUNTIME_DIRS)

set(ZEMLO_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/windows/wine-run.sh)
foreach(dir IN LISTS ZEMLO_RUNTIME_DIRS)
    list(APPEND ZEMLO_WINE_RUN --dlls ${dir})
endforeach()
# The in-process tests and the build's tools share a prefix of the build folder's own and take
# turns on it. Qt's offscreen platform on Windows reads its fonts from a folder.
set(ZEMLO_WINE_FONTS /usr/share/fonts/truetype/liberation2 CACHE PATH
    "Fonts for Qt's offscreen platform under Wine")
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEMLO_WINE_RUN} --prefix ${PROJECT_BINARY_DIR}/wine
    --one-at-a-time --fonts ${ZEMLO_WINE_FONTS})
