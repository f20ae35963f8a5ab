# One build after an edit of a form description runs the new form. Copies the sources into a
# folder of their own, builds the program, changes a caption in the copy's main form, builds
# once more and reads the captions from the running program.
# Usage: cmake -D SOURCE_DIR=DIR -D WORK_DIR=DIR -D PLUGIN_DIR=DIR [-D CXX=COMPILER] -P FormEdit.cmake
# WORK_DIR is kept between runs, so that a later run builds only what the form change touches.
cmake_minimum_required(VERSION 3.25)

set(copy "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")
set(report "${WORK_DIR}/captions.txt")
set(form "${copy}/forms/Main.ui")
set(old "S&amp;top")
set(new "Pa&amp;use")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
    endif()
endfunction()

# The captions of the running program's windows, buttons and menu entries, read by the
# captions plugin under the offscreen platform.
function(read_captions variable)
    file(REMOVE "${report}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "QT_PLUGIN_PATH=${PLUGIN_DIR}"
                "QT_QPA_GENERIC_PLUGINS=zemlocaptions:${report}" "${build}/zemlo"
        RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${report}")
        message(FATAL_ERROR "the program did not report its captions (${rc}):\n${err}")
    endif()
    file(STRINGS "${report}" lines)
    set(${variable} "${lines}" PARENT_SCOPE)
    list(JOIN lines "\n" text)
    set(${variable}_text "${text}" PARENT_SCOPE)
endfunction()

function(build_once)
    run("${CMAKE_COMMAND}" --build "${build}" --target zemlo --parallel 4)
endfunction()

# Copying keeps each file's time, so only what differs from the last run is copied again.
foreach(part CMakeLists.txt cmake src forms res)
    file(COPY "${SOURCE_DIR}/${part}" DESTINATION "${copy}")
endforeach()
file(READ "${SOURCE_DIR}/forms/Main.ui" original)
string(REPLACE "<string notr=\"true\">${old}</string>" "<string notr=\"true\">${new}</string>" edited "${original}")
if(edited STREQUAL original)
    message(FATAL_ERROR "forms/Main.ui has no caption ${old} to edit")
endif()
string(REPLACE "&amp;" "&" old_caption "${old}")
string(REPLACE "&amp;" "&" new_caption "${new}")

set(compiler)
if(CXX)
    set(compiler -D "CMAKE_CXX_COMPILER=${CXX}")
endif()
run("${CMAKE_COMMAND}" -S "${copy}" -B "${build}" -G Ninja -D CMAKE_BUILD_TYPE=Release
    -D BUILD_TESTING=OFF ${compiler})

# Written afresh, the form is newer than anything built from it, as after a contributor's edit.
file(WRITE "${form}" "${original}")
build_once()
read_captions(before)
if(NOT "Button2=${old_caption}" IN_LIST before)
    message(FATAL_ERROR "before the edit, the program shows no ${old_caption}:\n${before_text}")
endif()

file(WRITE "${form}" "${edited}")
build_once()
read_captions(after)
if(NOT "Button2=${new_caption}" IN_LIST after OR "Button2=${old_caption}" IN_LIST after)
    message(FATAL_ERROR "one build after the edit, the program shows the old form:\n${after_text}")
endif()
message(STATUS "one build after the edit, the program shows ${new_caption}")
