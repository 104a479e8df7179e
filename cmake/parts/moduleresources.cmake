# Module resources: modrsrc (tools/modrsrc) turns resource files into the source of a module's resource
# section (platform/include/tvp/ModuleResourceFormat.h). Linking that source into a module gives the
# module its resources, found in memory while it is loaded and read from its file as data.
#
#   tavui_module_resources(<output.cpp> [<type> <name> <language> <file>]...)
#
# declares the generated source; add it to the module's sources.
add_executable(modrsrc ${CMAKE_SOURCE_DIR}/tools/modrsrc/main.cpp)
target_include_directories(modrsrc PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/include)

function(tavui_module_resources output)
    list(LENGTH ARGN count)
    math(EXPR remainder "${count} % 4")
    if(NOT remainder EQUAL 0)
        message(FATAL_ERROR "tavui_module_resources(${output}): resources come as <type> <name> <language> <file>")
    endif()
    set(files "")
    set(index 3)
    while(index LESS count)
        list(GET ARGN ${index} file)
        list(APPEND files ${file})
        math(EXPR index "${index} + 4")
    endwhile()
    get_filename_component(name ${output} NAME)
    add_custom_command(
        OUTPUT ${output}
        COMMAND modrsrc ${output} ${ARGN}
        DEPENDS modrsrc ${files}
        COMMENT "Generating the resource section ${name}"
        VERBATIM)
endfunction()
