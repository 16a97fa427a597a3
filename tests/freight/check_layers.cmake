# Builds each probe of the floors (see tests/CMakeLists.txt) and checks that
# a source including a floor above its own does not build, while one
# including its own floor or one below does.
#   cmake -DBUILD_DIR=... -DPROBES="target=expect,..." -P check_layers.cmake
set(_bad 0)
string(REPLACE "," ";" _list "${PROBES}")
foreach(_p ${_list})
    string(REPLACE "=" ";" _pair ${_p})
    list(GET _pair 0 _target)
    list(GET _pair 1 _expect)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${_target}
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(_rc EQUAL 0)
        set(_got builds)
    else()
        set(_got fails)
    endif()
    if(_got STREQUAL _expect)
        message(STATUS "${_target}: ${_got}, as it should")
    else()
        message(STATUS "${_target}: ${_got}, but it should ${_expect}\n${_out}${_err}")
        set(_bad 1)
    endif()
endforeach()
if(_bad)
    message(FATAL_ERROR "a floor reaches a floor above it, or cannot reach one below")
endif()
