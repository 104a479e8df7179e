# An automation client written independently of the engine: it sees only the platform's Windows-named
# headers and links with libtavui.so alone, and checks what a program using the standard interfaces
# gets from the library. (Its source is a .cc file so that the default test program of this folder is
# not made from it.)
add_executable(automationhost ${CMAKE_CURRENT_SOURCE_DIR}/automationhost/AutomationHost.cc)
set_target_properties(automationhost PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/platform/include
    BUILD_RPATH $<TARGET_FILE_DIR:tavui>)
target_link_libraries(automationhost PRIVATE $<TARGET_LINKER_FILE:tavui>)
add_dependencies(automationhost tavui)
add_test(NAME automationhost COMMAND automationhost)
set_tests_properties(automationhost PROPERTIES LABELS automationhost)
