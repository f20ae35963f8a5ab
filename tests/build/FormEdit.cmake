# One build after an edit of any form description runs the new form. Copies the sources into a
# folder of their own, builds the program, then changes a caption in one form after the other,
# builds once after each change and reads the captions from the running program: the edited
# forms show their new captions, the others their old ones.
# Usage: cmake -D SOURCE_DIR=DIR -D WORK_DIR=DIR -D PLUGIN_DIR=DIR [-D CXX=COMPILER] -P FormEdit.cmake
# WORK_DIR is kept between runs, so that a later run builds only what the form change touches.
cmake_minimum_required(VERSION 3.25)

set(copy "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")
set(report "${WORK_DIR}/captions.txt")
# Each form edited: its file, the captions plugin's name for the button, the button's caption
# and the caption it is changed to.
set(edits
    "forms/Main.ui|Form1.Button2|S&top|Pa&use"
    "forms/Unit2.ui|Form2.Button2|&Cancel|&Drop")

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
set(forms)
foreach(edit IN LISTS edits)
    string(REPLACE "|" ";" edit "${edit}")
    list(GET edit 0 form)
    list(GET edit 2 old)
    list(GET edit 3 new)
    string(REPLACE "&" "&amp;" old "${old}")
    string(REPLACE "&" "&amp;" new "${new}")
    file(READ "${SOURCE_DIR}/${form}" original)
    string(REPLACE "<string notr=\"true\">${old}</string>" "<string notr=\"true\">${new}</string>" edited
        "${original}")
    if(edited STREQUAL original)
        message(FATAL_ERROR "${form} has no caption ${old} to edit")
    endif()
    string(MAKE_C_IDENTIFIER "${form}" key)
    set(original_${key} "${original}")
    set(edited_${key} "${edited}")
    list(APPEND forms "${form}")
endforeach()

# Whether the program shows each form's caption edited (the first `count` forms) or as it was.
function(expect_captions count when)
    read_captions(captions)
    set(index 0)
    foreach(edit IN LISTS edits)
        string(REPLACE "|" ";" edit "${edit}")
        list(GET edit 0 form)
        list(GET edit 1 button)
        list(GET edit 2 old)
        list(GET edit 3 new)
        if(index LESS count)
            set(shown "${new}")
            set(gone "${old}")
        else()
            set(shown "${old}")
            set(gone "${new}")
        endif()
        if(NOT "${button}=${shown}" IN_LIST captions OR "${button}=${gone}" IN_LIST captions)
            message(FATAL_ERROR "${when}, the program does not show ${form} with ${button} ${shown}:\n${captions_text}")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()

set(compiler)
if(CXX)
    set(compiler -D "CMAKE_CXX_COMPILER=${CXX}")
endif()
run("${CMAKE_COMMAND}" -S "${copy}" -B "${build}" -G Ninja -D CMAKE_BUILD_TYPE=Release
    -D BUILD_TESTING=OFF ${compiler})

# Written afresh, the forms are newer than anything built from them, as after a contributor's edit.
foreach(form IN LISTS forms)
    string(MAKE_C_IDENTIFIER "${form}" key)
    file(WRITE "${copy}/${form}" "${original_${key}}")
endforeach()
build_once()
expect_captions(0 "before the edits")

set(count 0)
foreach(form IN LISTS forms)
    string(MAKE_C_IDENTIFIER "${form}" key)
    file(WRITE "${copy}/${form}" "${edited_${key}}")
    build_once()
    math(EXPR count "${count} + 1")
    expect_captions(${count} "one build after the edit of ${form}")
    message(STATUS "one build after the edit of ${form}, the program shows it")
endforeach()
