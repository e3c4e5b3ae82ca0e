# Small helpers so that every folder lists its own sources and tests.

# quorvel_core_sources(files...): widget-free code linked by the app and every test.
function(quorvel_core_sources)
  target_sources(quorvel_core PRIVATE ${ARGN})
endfunction()

# quorvel_gui_sources(files...): widget code; skipped in core-only (sanitizer) builds.
function(quorvel_gui_sources)
  if(TARGET quorvel_widgets)
    target_sources(quorvel_widgets PRIVATE ${ARGN})
  endif()
endfunction()

# quorvel_test(NAME name SOURCES files... [GUI] [LABELS labels...] [LIBS libs...] [TIMEOUT s]
#              [X_SERVER wms...])
# Builds a QtTest executable and registers it with CTest: headless, with its settings
# and documents in a private folder under the build tree. The test's main
# (QUORVEL_TEST_MAIN, QUORVEL_GUILESS_TEST_MAIN) isolates the process again, so a binary run by
# hand never touches the user's own settings either.
# X_SERVER runs the test on a private X server instead of the offscreen platform, once under
# each window manager named ("none" for a bare server), as tests name_<wm>.
function(quorvel_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LABELS;LIBS;X_SERVER" ${ARGN})
  if(T_GUI AND NOT TARGET quorvel_widgets)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE quorvel_core quorvel_testsupport Qt5::Test ${T_LIBS})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE quorvel_widgets quorvel_guitestsupport)
  endif()
  set(tests)
  if(T_X_SERVER)
    foreach(wm ${T_X_SERVER})
      add_test(NAME ${T_NAME}_${wm}
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/with-x-server.sh" ${wm} $<TARGET_FILE:${T_NAME}>)
      list(APPEND tests ${T_NAME}_${wm})
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(tests ${T_NAME})
  endif()
  set(home "${CMAKE_BINARY_DIR}/test-home/${T_NAME}")
  set(env "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_RUNTIME_DIR=${home}/run;QUORVEL_HID_BUS=")
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}")
  if(T_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_TIMEOUT)
    set(limit ${T_TIMEOUT})
  else()
    set(limit 300)
  endif()
  # A sanitizer build with widgets (no stage of the test command) runs the widget tests
  # several times slower; its limits grow alike.
  if(QUORVEL_SANITIZE AND TARGET quorvel_widgets)
    math(EXPR limit "${limit} * 4")
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${limit})
endfunction()

# quorvel_bench(NAME name SOURCES files... [GUI] [LIBS libs...]): a Google Benchmark program.
function(quorvel_bench)
  cmake_parse_arguments(B "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  if(B_GUI AND NOT TARGET quorvel_widgets)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE quorvel_core benchmark::benchmark ${B_LIBS})
  if(B_GUI)
    target_link_libraries(${B_NAME} PRIVATE quorvel_widgets)
  endif()
endfunction()
