# scripthost: a host program written against the standard Active Scripting and automation interfaces
# alone. It sees only the platform's Windows-named headers (not the engine's public header, not the
# platform's sources) and links with libtavui.so as any outside program would. Its source ends in .cc
# so that the folder's test executable does not take it in.
add_executable(scripthost ${CMAKE_CURRENT_LIST_DIR}/ScriptHost.cc)
target_include_directories(scripthost PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
target_link_libraries(scripthost PRIVATE $<TARGET_FILE:tavui>)
add_dependencies(scripthost tavui)
set_target_properties(scripthost PROPERTIES BUILD_RPATH $<TARGET_FILE_DIR:tavui>)
add_test(NAME scripthost COMMAND scripthost)
set_tests_properties(scripthost PROPERTIES LABELS scripthost)
