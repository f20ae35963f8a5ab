# Started where there is no display, the program says so in one line on stderr, naming the
# platforms the toolkit tried, and ends with exit code 1 instead of aborting.
# Usage: cmake -D PROGRAM=ZEMLO -P NoDisplay.cmake
cmake_minimum_required(VERSION 3.25)

set(failures)
function(expect title platforms rc out err)
    # fontconfig says so when the system's font cache is stale and there is no home folder to
    # keep one of its own in: the machine's state, which tools/setup.sh mends, not the program's.
    set(font_cache "Fontconfig error: No writable cache directories\n")
    string(FIND "${err}" "${font_cache}" at)
    if(at GREATER_EQUAL 0)
        string(REPLACE "${font_cache}" "" err "${err}")
        message(STATUS "${title}: note: the system's font cache is stale")
    endif()
    string(REGEX REPLACE "[^\n]" "" newlines "${err}")
    string(LENGTH "${newlines}" count)
    set(problems)
    if(NOT rc STREQUAL "1")
        list(APPEND problems "exit code ${rc}, not 1")
    endif()
    if(NOT out STREQUAL "")
        list(APPEND problems "wrote on stdout")
    endif()
    if(NOT count EQUAL 1 OR NOT err MATCHES "^[^\n]*: no display to connect to ")
        list(APPEND problems "stderr is not one line saying there is no display")
    endif()
    foreach(platform IN LISTS platforms)
        if(NOT err MATCHES "\"${platform}\"")
            list(APPEND problems "the line does not name the platform ${platform}")
        endif()
    endforeach()
    if(problems)
        list(JOIN problems ", " problems)
        set(failures "${failures}${title}: ${problems}; stderr was:\n${err}\n" PARENT_SCOPE)
    else()
        message(STATUS "${title}: ${err}")
    endif()
endfunction()

execute_process(COMMAND env -i "${PROGRAM}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
expect("empty environment" "xcb" "${rc}" "${out}" "${err}")

# Told to try Wayland first, then X11, where neither has a display.
string(RANDOM LENGTH 12 name)
set(runtime "${CMAKE_CURRENT_BINARY_DIR}/no-display-${name}")
file(MAKE_DIRECTORY "${runtime}")
execute_process(
    COMMAND env -i "XDG_RUNTIME_DIR=${runtime}" WAYLAND_DISPLAY=zemlo-none "QT_QPA_PLATFORM=wayland;xcb"
            "${PROGRAM}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
file(REMOVE_RECURSE "${runtime}")
expect("Wayland, then X11" "wayland;xcb" "${rc}" "${out}" "${err}")

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
