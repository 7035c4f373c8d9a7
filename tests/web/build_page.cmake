# Configure and build the web page: cmake -DSOURCE_DIR=… -DBUILD_DIR=… -DPAGE_DIR=…
# -DEMCMAKE=… -P build_page.cmake. Run by the browser test's set-up.
foreach(var SOURCE_DIR BUILD_DIR PAGE_DIR EMCMAKE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_page.cmake needs -D${var}=…")
  endif()
endforeach()
execute_process(
  COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=Release -DEFIELD_WEB_DIR=${PAGE_DIR}
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the web build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the web page failed")
endif()
