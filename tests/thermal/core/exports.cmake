# libthermal.so exports exactly the ITA_* interface and the porting_* layer.
if(BUILD_TESTS)
  add_test(NAME thermal_exports
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:thermal>
                   ${CMAKE_SOURCE_DIR}/CV/include/ITADTD.h ${CMAKE_SOURCE_DIR}/thermal/support/porting.h)
endif()
