# Fails when a source includes a path through "..": "../shell/Main.h",
# "freight/common/../shell/Main.h", <../x.h>, also with backslashes. Such an
# include is looked up beside the including file, in the source folder
# itself, and so reaches any floor past the include views of the build.
#   cmake -DROOT=<folder> [-DFOLDERS=a,b,...] -P check_includes.cmake
# Scans the *.h and *.cpp files under ROOT/<each folder> (all of ROOT
# without FOLDERS) and names every offending line.
if(NOT ROOT)
    message(FATAL_ERROR "check_includes: ROOT is not set")
endif()
set(_patterns)
if(FOLDERS)
    string(REPLACE "," ";" _folders "${FOLDERS}")
    foreach(_f ${_folders})
        list(APPEND _patterns ${ROOT}/${_f}/*.h ${ROOT}/${_f}/*.cpp)
    endforeach()
else()
    set(_patterns ${ROOT}/*.h ${ROOT}/*.cpp)
endif()
file(GLOB_RECURSE _files ${_patterns})
list(SORT _files)

set(_found 0)
foreach(_file ${_files})
    file(STRINGS ${_file} _lines ENCODING UTF-8 REGEX "^[ \t]*#[ \t]*include")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*[<\"]([^\">]*)[\">]")
            set(_path "${CMAKE_MATCH_2}")
            if(_path MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)")
                file(RELATIVE_PATH _rel ${ROOT} ${_file})
                message(STATUS "${_rel}: ${_line}")
                math(EXPR _found "${_found} + 1")
            endif()
        endif()
    endforeach()
endforeach()
if(_found GREATER 0)
    message(FATAL_ERROR "${_found} include(s) climb out of their folder through \"..\"; "
        "include the header by its path from the top of the tree (\"platform/db/Db.h\")")
endif()
