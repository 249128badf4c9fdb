# fog-build-settings: what every target of the project is built with, linked by each of them: the
# warnings, as errors with FOG_WARNINGS_AS_ERRORS (which the presets turn on, so that the builds
# the test command makes have none), and, in the sanitizer build, AddressSanitizer and
# UndefinedBehaviorSanitizer, where undefined behaviour stops the program at once instead of being
# reported and passed over.
add_library(fog-build-settings INTERFACE)
if(MSVC)
    target_compile_options(fog-build-settings INTERFACE /W4)
    if(FOG_WARNINGS_AS_ERRORS)
        target_compile_options(fog-build-settings INTERFACE /WX)
    endif()
else()
    target_compile_options(fog-build-settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
    if(FOG_WARNINGS_AS_ERRORS)
        target_compile_options(fog-build-settings INTERFACE -Werror)
    endif()
endif()
if(FOG_SANITIZE)
    target_compile_options(fog-build-settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(fog-build-settings INTERFACE -fsanitize=address,undefined)
endif()
