# orv_include_view(TARGET dir...): TARGET's own sources can include only headers from the listed
# folders of the source tree (a folder may be nested, such as host/view). The view is a folder of
# links in the build tree.
function(orv_include_view target)
    set(view ${CMAKE_BINARY_DIR}/include-views/${target})
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view})
    foreach(dir ${ARGN})
        get_filename_component(parent ${view}/${dir} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${view})
endfunction()

# orv_layer(NAME FOLDERS dir... SEES dir... [EXCLUDE file...]): a static library of the .cpp files
# in FOLDERS but the EXCLUDE ones (names without a folder), whose own sources see only the folders
# in SEES. What links the library includes from the source root as usual.
function(orv_layer name)
    cmake_parse_arguments(LAYER "" "" "FOLDERS;SEES;EXCLUDE" ${ARGN})
    set(sources "")
    foreach(dir ${LAYER_FOLDERS})
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        foreach(file ${LAYER_EXCLUDE})
            list(REMOVE_ITEM dir_sources ${CMAKE_SOURCE_DIR}/${dir}/${file})
        endforeach()
        list(APPEND sources ${dir_sources})
    endforeach()
    add_library(${name} STATIC ${sources})
    orv_include_view(${name} ${LAYER_SEES})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    orv_warnings(${name})
endfunction()
