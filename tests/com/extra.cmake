# A module for the loader tests, named like a Windows library and placed beside libtavui.so so that a
# bare-name LoadLibraryW finds it there.
add_library(tavui_sample_module SHARED ${CMAKE_CURRENT_SOURCE_DIR}/com/module/SampleModule.cc)
target_link_libraries(tavui_sample_module PRIVATE tavui)
set_target_properties(tavui_sample_module PROPERTIES
    OUTPUT_NAME SampleModule PREFIX "" SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(test_com tavui_sample_module)
target_compile_definitions(test_com PRIVATE TAVUI_SAMPLE_MODULE="$<TARGET_FILE:tavui_sample_module>")
