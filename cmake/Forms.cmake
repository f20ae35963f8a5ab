# Compiles form descriptions with uic into headers that the build declares as outputs, so that
# Ninja sees a header change and rebuilds what includes it in the same run. Under AUTOUIC the
# headers are hidden by-products of the autogen step: one build after a form edit regenerated
# the header and compiled nothing, and the program kept the old form until a second build.
function(zemlo_add_forms target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
    file(MAKE_DIRECTORY ${dir})
    set(headers)
    foreach(form IN LISTS ARGN)
        get_filename_component(path ${form} ABSOLUTE)
        get_filename_component(name ${form} NAME_WE)
        set(header ${dir}/ui_${name}.h)
        add_custom_command(OUTPUT ${header}
            COMMAND Qt6::uic -o ${header} ${path}
            MAIN_DEPENDENCY ${path}
            DEPENDS Qt6::uic
            COMMENT "Compiling form ${form}"
            VERBATIM)
        list(APPEND headers ${header})
    endforeach()
    set_source_files_properties(${headers} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${ARGN} ${headers})
    target_include_directories(${target} PUBLIC ${dir})
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
    # A build folder made while AUTOUIC compiled the forms still holds its headers in the autogen
    # include folder, which AUTOMOC keeps on the include path ahead of ours; they would shadow
    # the current forms.
    file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include/ui_*.h)
    if(stale)
        file(REMOVE ${stale})
    endif()
endfunction()
