# Called by the build: turns SCHEMA (db/schema.sql) into the delivered
# database DB with user_version STEPS. The file is private to its owner
# before anything is written into it, and replaces DB only once complete.
set(_tmp ${DB}.tmp)
file(REMOVE ${_tmp} ${_tmp}-journal)
file(TOUCH ${_tmp})
file(CHMOD ${_tmp} PERMISSIONS OWNER_READ OWNER_WRITE)
execute_process(COMMAND ${SQLITE3_EXE} -bail ${_tmp} INPUT_FILE ${SCHEMA} OUTPUT_QUIET RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "sqlite3 failed on ${SCHEMA}")
endif()
execute_process(COMMAND ${SQLITE3_EXE} -bail ${_tmp} "pragma user_version = ${STEPS}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "sqlite3 could not set the schema version of ${_tmp}")
endif()
file(RENAME ${_tmp} ${DB})
