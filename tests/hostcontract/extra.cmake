# The host-contract program is written as an independent host would be: it sees the public header
# and the platform's Windows-named headers only (both come with the tavui target) and links with
# libtavui.so alone.
if(TARGET test_hostcontract)
    set_property(TARGET test_hostcontract PROPERTY INCLUDE_DIRECTORIES "")
    set_property(TARGET test_hostcontract PROPERTY COMPILE_DEFINITIONS "")
    set_property(TARGET test_hostcontract PROPERTY LINK_LIBRARIES tavui GTest::gtest GTest::gtest_main)
endif()
