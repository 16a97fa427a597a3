# Called by the build: fills the program directory APP_DIR.
file(MAKE_DIRECTORY ${APP_DIR}/report)
file(GLOB _templates ${REPORT_SRC}/*.fr3)
foreach(t ${_templates})
    file(COPY ${t} DESTINATION ${APP_DIR}/report)
endforeach()
file(GLOB _pictures ${RES_SRC}/*.png ${RES_SRC}/*.jpg)
foreach(p ${_pictures})
    file(COPY ${p} DESTINATION ${APP_DIR})
endforeach()
if(NOT EXISTS ${APP_DIR}/dhdb.dat)
    file(COPY ${DB} DESTINATION ${APP_DIR}
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
