# The floors of the build. A target sees the headers of its own directory and of the
# targets it links, and no others, so an include that runs back up (the platform
# including the sessions, the core including a face or PuTTY's naming rules) fails to
# compile. Includes keep their spelling from the source root ("platform/registry.h"):
# each directory gets an include root of its own in the build tree, holding one
# symbolic link, named as the directory, to that directory alone.

# Hands `target` the headers of the directory it is defined in, with `scope` as for
# target_include_directories: PUBLIC (INTERFACE for a header-only target) so that whoever
# links it sees them too.
function(quorvel_own_headers target scope)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_CURRENT_BINARY_DIR}/include-root)
    if(NOT IS_SYMLINK ${root}/${dir})
        get_filename_component(parent ${root}/${dir} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${dir} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()
