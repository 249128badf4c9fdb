# cmake -DFOLDER=... -P fetch-freeglut-source.cmake: downloads Debian's freeglut source package into
# FOLDER and unpacks its upstream sources into FOLDER/source, unless they are there already. apt
# reads a sources file and keeps its lists and caches in FOLDER alone, so the machine's apt
# configuration is left as it was; the file names the mirror and release that the machine's own
# Debian packages come from. The download step of the Windows builds' freeglut.

if(NOT FOLDER)
    message(FATAL_ERROR "FOLDER is not set")
endif()
file(MAKE_DIRECTORY ${FOLDER})
# The two Windows builds share the download, and an IDE may build both at once.
file(LOCK ${FOLDER}/download.lock GUARD PROCESS TIMEOUT 600)
if(EXISTS ${FOLDER}/source/COPYING)
    return()
endif()

# run(COMMAND...): runs the command in FOLDER, its output shown only if it fails.
function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE status
        OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        string(JOIN " " command ${ARGN})
        message(FATAL_ERROR "${output}\nFailed (${status}): ${command}")
    endif()
endfunction()

file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" codename "${codename}")
# --no-release-info: the mirror is known from the configuration alone, even where the package
# lists have been cleared.
execute_process(
    COMMAND apt-get indextargets --no-release-info --format "$(REPO_URI)"
        "Identifier: Packages" "Release: ${codename}"
    OUTPUT_VARIABLE mirrors RESULT_VARIABLE status)
string(REGEX MATCH "^[^\n]+" mirror "${mirrors}")
if(NOT status EQUAL 0 OR NOT mirror)
    message(FATAL_ERROR "No Debian mirror for '${codename}' in apt's configuration")
endif()

file(MAKE_DIRECTORY ${FOLDER}/lists/partial ${FOLDER}/cache)
file(WRITE ${FOLDER}/sources.list "deb-src ${mirror} ${codename} main\n")
set(apt -o Dir::Etc::sourcelist=${FOLDER}/sources.list -o Dir::Etc::sourceparts=-
    -o Dir::State::Lists=${FOLDER}/lists -o Dir::Cache=${FOLDER}/cache)
# apt downloads as its own unprivileged user when it runs as root, and that user cannot write
# into a folder that root made.
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(user STREQUAL "0")
    list(APPEND apt -o APT::Sandbox::User=root)
endif()
run(apt-get ${apt} update)
file(GLOB old ${FOLDER}/freeglut_*)
if(old)
    file(REMOVE ${old})
endif()
run(apt-get ${apt} source --download-only freeglut)

# The upstream archive holds one folder, freeglut-VERSION, which becomes source/.
file(GLOB archive ${FOLDER}/freeglut_*.orig.tar.*)
file(REMOVE_RECURSE ${FOLDER}/unpacked ${FOLDER}/source)
file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${FOLDER}/unpacked)
file(GLOB top ${FOLDER}/unpacked/*)
file(RENAME ${top} ${FOLDER}/source)
file(REMOVE_RECURSE ${FOLDER}/unpacked)
