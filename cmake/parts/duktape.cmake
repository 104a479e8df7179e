# Duktape 2.7, compiled into libtavui.so from the single-file source that Debian's duktape-dev installs.
# Nothing of Duktape is kept in the repository: the three files are copied into the build tree here, and
# the copy of duk_config.h gets the project's settings appended at its override point:
#  - C++ exceptions instead of setjmp/longjmp, so that C++ objects with destructors may live in native
#    functions between script frames and are unwound correctly when a script error passes through them;
#  - a native stack check (tvpJsNativeStackLow, platform/src/jscript/NativeStackGuard.cpp) so that deep
#    recursion through the compiler, the regular-expression engine, JSON or calls nested through host
#    objects ends in a RangeError instead of a stack overflow;
#  - an execution check (tvpJsExecutionCheck) through which a host may stop a runaway script;
#  - Duktape's API declared without a visibility of its own, so that it stays hidden inside
#    libtavui.so with the rest of the platform's internals.
set(TAVUI_DUKTAPE_SOURCE_DIR "/usr/share/duktape" CACHE PATH "Folder holding duktape.c, duktape.h and duk_config.h")
# The copies live under generated/platform/, which only the platform (and programs built with the whole
# library statically) have on their include path: code that needs Duktape writes
# #include <duktape/duktape.h>.
set(TAVUI_PLATFORM_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/platform)
set(TAVUI_DUKTAPE_DIR ${TAVUI_PLATFORM_GENERATED_DIR}/duktape)

foreach(name duktape.c duktape.h duk_config.h)
    if(NOT EXISTS ${TAVUI_DUKTAPE_SOURCE_DIR}/${name})
        message(FATAL_ERROR "${TAVUI_DUKTAPE_SOURCE_DIR}/${name} is missing: install duktape-dev (scripts/deps)")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVUI_DUKTAPE_SOURCE_DIR}/${name})
endforeach()

file(MAKE_DIRECTORY ${TAVUI_DUKTAPE_DIR})
# duktape.c is compiled as C++; the .cpp name makes every generator and compiler treat it so.
configure_file(${TAVUI_DUKTAPE_SOURCE_DIR}/duktape.c ${TAVUI_DUKTAPE_DIR}/duktape.cpp COPYONLY)
configure_file(${TAVUI_DUKTAPE_SOURCE_DIR}/duktape.h ${TAVUI_DUKTAPE_DIR}/duktape.h COPYONLY)

file(READ ${TAVUI_DUKTAPE_SOURCE_DIR}/duk_config.h TAVUI_DUK_CONFIG)
set(TAVUI_DUK_MARKER "/* __OVERRIDE_DEFINES__ */")
string(FIND "${TAVUI_DUK_CONFIG}" "${TAVUI_DUK_MARKER}" TAVUI_DUK_MARKER_AT)
if(TAVUI_DUK_MARKER_AT LESS 0)
    message(FATAL_ERROR "duk_config.h has no override point; this Duktape version is not supported")
endif()
string(REPLACE "${TAVUI_DUK_MARKER}" "${TAVUI_DUK_MARKER}
/* tavui settings (cmake/parts/duktape.cmake) */
#if !defined(__cplusplus)
#error Duktape is built as C++ in tavui
#endif
extern int tvpJsNativeStackLow(void);
extern int tvpJsExecutionCheck(void* heapUserData);
#define DUK_USE_CPP_EXCEPTIONS
#define DUK_USE_NATIVE_STACK_CHECK() tvpJsNativeStackLow()
#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) tvpJsExecutionCheck(udata)
#undef DUK_EXTERNAL_DECL
#define DUK_EXTERNAL_DECL extern
#undef DUK_EXTERNAL
#define DUK_EXTERNAL
" TAVUI_DUK_CONFIG "${TAVUI_DUK_CONFIG}")
file(CONFIGURE OUTPUT ${TAVUI_DUKTAPE_DIR}/duk_config.h CONTENT "${TAVUI_DUK_CONFIG}" @ONLY)

set_source_files_properties(${TAVUI_DUKTAPE_DIR}/duktape.cpp PROPERTIES
    COMPILE_OPTIONS "-w;-fno-strict-aliasing")
list(APPEND TAVUI_PLATFORM_SOURCES ${TAVUI_DUKTAPE_DIR}/duktape.cpp)
