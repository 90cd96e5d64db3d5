# panomura_layer_includes(target layer): the target's public headers are the
# files under src/<layer>/, included as "<layer>/<subsystem>/<file>.h". Each
# target gets an include root of its own that holds only its layer, so an
# include of a layer the target does not link fails to compile.
function(panomura_layer_includes target layer)
    set(root ${PROJECT_BINARY_DIR}/include/${layer})
    file(MAKE_DIRECTORY ${root})
    if(NOT EXISTS ${root}/${layer})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
