# One test executable per tst_*.cpp in the calling folder, run offscreen, named FOLDER_tst_NAME.
function(zelvar_add_qt_test test_source)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_filename_component(name ${test_source} NAME_WE)
  set(target ${folder}_${name})
  math(EXPR function_timeout "60000 * ${ZELVAR_TEST_TIME_SCALE}")
  math(EXPR test_timeout "300 * ${ZELVAR_TEST_TIME_SCALE}")
  add_executable(${target} ${test_source})
  target_link_libraries(${target} PRIVATE ${ARGN} Qt6::Test)
  add_test(NAME ${folder}/${name} COMMAND ${target})
  set_tests_properties(${folder}/${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${function_timeout}"
    TIMEOUT ${test_timeout})
endfunction()

# zelvar_logic_tests(LIBS lib... TESTS tst_name...): tests of logic without widgets; each links only
# the libraries it tests, not the test support and the window libraries behind it.
function(zelvar_logic_tests)
  cmake_parse_arguments(arg "" "" "LIBS;TESTS" ${ARGN})
  foreach(name ${arg_TESTS})
    zelvar_add_qt_test(${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${arg_LIBS})
  endforeach()
endfunction()

# zelvar_qt_tests(LIBS...): every tst_*.cpp of the folder that zelvar_logic_tests did not take, with
# the test support and the folder's *_helpers.cpp.
function(zelvar_qt_tests)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_helpers.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    if(NOT TARGET ${folder}_${name})
      zelvar_add_qt_test(${test_source} ${ARGN} zelvar_test_support)
      target_sources(${folder}_${name} PRIVATE ${helpers})
    endif()
  endforeach()
endfunction()

# The test asks the bundled simulator: it is built first, and without it the test fails and says so.
function(zelvar_test_uses_simulator target)
  add_dependencies(${target} gpsspc)
  target_compile_definitions(${target} PRIVATE ZELVAR_SIMULATOR="$<TARGET_FILE:gpsspc>")
endfunction()

# zelvar_test_needs_gpss(TARGET...): tests that run the bundled GPSS programs (and find the examples
# beside them) are built after them and get their folder as ZELVAR_GPSS_BIN.
function(zelvar_test_needs_gpss)
  foreach(target ${ARGN})
    add_dependencies(${target} gpsspc gpssrept gpss_examples)
    target_compile_definitions(${target} PRIVATE ZELVAR_GPSS_BIN="$<TARGET_FILE_DIR:gpsspc>")
  endforeach()
endfunction()
