# zelvar_qt_tests(LIBS...): one test executable per tst_*.cpp in the calling folder, run offscreen.
function(zelvar_qt_tests)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_helpers.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  math(EXPR function_timeout "60000 * ${ZELVAR_TEST_TIME_SCALE}")
  math(EXPR test_timeout "300 * ${ZELVAR_TEST_TIME_SCALE}")
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${test_source} ${helpers})
    target_link_libraries(${target} PRIVATE ${ARGN} zelvar_test_support Qt6::Test)
    add_test(NAME ${folder}/${name} COMMAND ${target})
    set_tests_properties(${folder}/${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${function_timeout}"
      TIMEOUT ${test_timeout})
  endforeach()
endfunction()

# zelvar_test_needs_gpss(TARGET...): tests that run the bundled GPSS programs (and find the examples
# beside them) are built after them and get their folder as ZELVAR_GPSS_BIN.
function(zelvar_test_needs_gpss)
  foreach(target ${ARGN})
    add_dependencies(${target} gpsspc gpssrept gpss_examples)
    target_compile_definitions(${target} PRIVATE ZELVAR_GPSS_BIN="$<TARGET_FILE_DIR:gpsspc>")
  endforeach()
endfunction()
