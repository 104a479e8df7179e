# The drawing layer of the platform draws into cairo image surfaces, reads fonts through fontconfig and
# FreeType and writes PNG files with libpng. The libraries join the platform's link; their include
# directories reach the platform's sources (whichever target compiles them) at the end of configuration,
# when the targets exist. The drawing benchmark also measures plain cairo, so it links cairo itself.
pkg_check_modules(TAVUI_GDI REQUIRED IMPORTED_TARGET cairo fontconfig freetype2 libpng)
list(APPEND TAVUI_EXTRA_LIBS PkgConfig::TAVUI_GDI)

function(tavui_gdi_link_targets)
    foreach(target tavui_platform tavui bench_gdi)
        if(TARGET ${target})
            target_link_libraries(${target} PRIVATE PkgConfig::TAVUI_GDI)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tavui_gdi_link_targets)
