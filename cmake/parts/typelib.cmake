# The ZorOV type library: a build-time generator (C++, so that nothing beyond the compiler is needed)
# turns the one description in automation/ into the binary library ZorOV.tlb, the C++ declarations of
# the dual interfaces and the typed invoke stubs. libtavui.so embeds the library as its resource
# "TYPELIB" 1, in the resource section the module resource generator makes (moduleresources.cmake).
file(GLOB TYPELIBGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/typelibgen/*.cpp)
add_executable(typelibgen ${TYPELIBGEN_SOURCES})
target_include_directories(typelibgen PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/include)
target_link_libraries(typelibgen PRIVATE nlohmann_json::nlohmann_json)

set(TAVUI_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${TAVUI_GENERATED_DIR})
set(ZOROV_DESCRIPTION ${CMAKE_SOURCE_DIR}/automation/ZorOV.json)
set(ZOROV_OUTPUTS
    ${TAVUI_GENERATED_DIR}/ZorOV.h
    ${TAVUI_GENERATED_DIR}/ZorOVStubs.cpp
    ${TAVUI_GENERATED_DIR}/ZorOV.tlb)
add_custom_command(
    OUTPUT ${ZOROV_OUTPUTS}
    COMMAND typelibgen ${ZOROV_DESCRIPTION} ${TAVUI_GENERATED_DIR}
    DEPENDS typelibgen ${ZOROV_DESCRIPTION}
    COMMENT "Generating the ZorOV type library"
    VERBATIM)
add_custom_target(zorov_typelib DEPENDS ${ZOROV_OUTPUTS})
tavui_module_resources(${TAVUI_GENERATED_DIR}/EngineResources.cpp TYPELIB 1 0 ${TAVUI_GENERATED_DIR}/ZorOV.tlb)
list(APPEND TAVUI_EXTRA_SOURCES
    ${TAVUI_GENERATED_DIR}/ZorOV.h
    ${TAVUI_GENERATED_DIR}/ZorOVStubs.cpp
    ${TAVUI_GENERATED_DIR}/EngineResources.cpp)
