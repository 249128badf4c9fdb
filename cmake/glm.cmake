# GLM, the header-only matrix library of the shader companion, as the target glm-headers. The
# host's copy (Debian's libglm-dev) serves every build: a cross build must not see the host's
# other headers, so there it gets a folder of its own that holds GLM alone. FOG_GLM_INCLUDE_DIR
# (cmake/options.cmake) is where the host's copy lies.
set(glmInclude ${FOG_GLM_INCLUDE_DIR})
if(CMAKE_CROSSCOMPILING)
    set(glmInclude ${PROJECT_BINARY_DIR}/glm-alone)
    file(MAKE_DIRECTORY ${glmInclude})
    file(CREATE_LINK ${FOG_GLM_INCLUDE_DIR}/glm ${glmInclude}/glm SYMBOLIC)
endif()
add_library(glm-headers INTERFACE)
target_include_directories(glm-headers SYSTEM INTERFACE ${glmInclude})
