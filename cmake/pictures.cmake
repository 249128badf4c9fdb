# The pictures the programs read from their working directory are kept in data/ and copied beside
# the executables. The copies are outputs of their own, made from the files in data/, so a picture
# remade there reaches the executables' folder on the next build, relinked or not.

set(fogPictures floor.bmp wall.bmp)

# The executables' folder: the top of the build, or its configuration's folder in an IDE's build.
get_property(multiConfig GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multiConfig)
    set(fogProgramFolder ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>)
else()
    set(fogProgramFolder ${CMAKE_CURRENT_BINARY_DIR})
endif()

set(sources ${fogPictures})
list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/data/)
set(copies ${fogPictures})
list(TRANSFORM copies PREPEND ${fogProgramFolder}/)
add_custom_command(OUTPUT ${copies}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fogProgramFolder}
    COMMAND ${CMAKE_COMMAND} -E copy ${sources} ${fogProgramFolder}
    DEPENDS ${sources}
    COMMENT "Copying the pictures beside the executables"
    VERBATIM)
add_custom_target(fog-pictures DEPENDS ${copies})

# fog_pictures_beside(TARGET...): the targets' executables find the pictures beside them once
# they are built.
function(fog_pictures_beside)
    foreach(target IN LISTS ARGN)
        add_dependencies(${target} fog-pictures)
    endforeach()
endfunction()
