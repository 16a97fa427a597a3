# Called by the build: fills the program directory APP_DIR.
file(MAKE_DIRECTORY ${APP_DIR}/report)
# A template is laid out only where none is there yet: the operator may
# change and save it in the designer, and the next build keeps that.
file(GLOB _templates ${REPORT_SRC}/*.fr3)
foreach(t ${_templates})
    get_filename_component(_name ${t} NAME)
    if(NOT EXISTS ${APP_DIR}/report/${_name})
        file(COPY ${t} DESTINATION ${APP_DIR}/report)
    endif()
endforeach()
file(GLOB _pictures ${RES_SRC}/*.png ${RES_SRC}/*.jpg)
foreach(p ${_pictures})
    file(COPY ${p} DESTINATION ${APP_DIR})
endforeach()
if(NOT EXISTS ${APP_DIR}/dhdb.dat)
    file(COPY ${DB} DESTINATION ${APP_DIR}
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
