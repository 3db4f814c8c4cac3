# orv_module_size(VAR): the size of the music area at the end of the program file, as the
# loader's own header states it (ModuleSize in sound/ModuleLoader.h): the music is padded to it.
function(orv_module_size var)
    file(STRINGS ${CMAKE_SOURCE_DIR}/sound/ModuleLoader.h line
         REGEX "constexpr uint32_t ModuleSize = [0-9]+;")
    string(REGEX MATCH "= ([0-9]+)" match "${line}")
    if(NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "sound/ModuleLoader.h states no ModuleSize")
    endif()
    set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
