# Checks the floors (see tests/CMakeLists.txt):
# - builds each probe of the floors: a source including a floor above its
#   own (or beside it) must not build, one including its own floor or one
#   below must;
# - runs the build's include check (SCAN) over each probe folder of CLIMBS,
#   each holding an include through "..": every one must be refused; over
#   CLEAN, whose includes are all by path: it must pass; and over the
#   FOLDERS of the tree under SOURCE_DIR: they must pass.
#   cmake -DBUILD_DIR=... -DPROBES="target=builds|fails,..." -DSCAN=... -DSOURCE_DIR=...
#         -DFOLDERS=a,b -DCLIMBS="dir,..." -DCLEAN=dir -P check_layers.cmake
set(_bad 0)

# Runs the command after `what` and `expect` (passes or fails) and says how
# it came out; sets _bad when not as expected.
function(expect_outcome what expect)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(_rc EQUAL 0)
        set(_got passes)
    else()
        set(_got fails)
    endif()
    if(_got STREQUAL expect)
        message(STATUS "${what}: ${_got}, as it should")
    else()
        message(STATUS "${what}: ${_got}, but it should not\n${_out}${_err}")
        set(_bad 1 PARENT_SCOPE)
    endif()
endfunction()

string(REPLACE "," ";" _list "${PROBES}")
foreach(_p ${_list})
    string(REPLACE "=" ";" _pair ${_p})
    list(GET _pair 0 _target)
    list(GET _pair 1 _expect)
    if(_expect STREQUAL "builds")
        set(_expect passes)
    endif()
    expect_outcome("building ${_target}" ${_expect} ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${_target})
endforeach()

string(REPLACE "," ";" _climbs "${CLIMBS}")
foreach(_dir ${_climbs})
    expect_outcome("include check of ${_dir}" fails ${CMAKE_COMMAND} -DROOT=${_dir} -P ${SCAN})
endforeach()
expect_outcome("include check of ${CLEAN}" passes ${CMAKE_COMMAND} -DROOT=${CLEAN} -P ${SCAN})
expect_outcome("include check of the tree" passes
    ${CMAKE_COMMAND} -DROOT=${SOURCE_DIR} -DFOLDERS=${FOLDERS} -P ${SCAN})

if(_bad)
    message(FATAL_ERROR "a floor reaches a floor above it or beside it, cannot reach one below, "
        "or the include check misses an include through \"..\"")
endif()
