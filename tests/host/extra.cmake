# A program built the way a host driver module is: the public header and the platform headers it
# includes are its only view of the project. Its source ends in .cc so that the folder's GoogleTest
# executable does not take it in.
#
# It does not call getDevIC yet. Once the engine exports it, link the program against the library
# (target_link_libraries(host_header_only PRIVATE tavui)) and let the program call it.
add_executable(host_header_only ${CMAKE_CURRENT_SOURCE_DIR}/host/HostHeaderOnly.cc)
target_include_directories(host_header_only PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/platform/include)
add_test(NAME host.HeaderOnly COMMAND host_header_only)
set_tests_properties(host.HeaderOnly PROPERTIES LABELS host)
