# Compiles form descriptions with uic (Qt's qt_wrap_ui) into headers that the build declares as
# outputs, so that Ninja sees a header change and rebuilds what includes it in the same run.
# Under AUTOUIC the headers are hidden by-products of the autogen step: one build after a form
# edit regenerated the header and compiled nothing, and the program kept the old form until a
# second build.
function(zemlo_add_forms target)
    qt_wrap_ui(headers ${ARGN})
    target_sources(${target} PRIVATE ${ARGN} ${headers})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
    # A build folder made while AUTOUIC compiled the forms still holds its headers in the autogen
    # include folder, which AUTOMOC keeps on the include path ahead of ours; they would shadow
    # the current forms. So would those an older build wrote to a folder of their own.
    file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include/ui_*.h
        ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms/ui_*.h)
    if(stale)
        file(REMOVE ${stale})
    endif()
endfunction()
