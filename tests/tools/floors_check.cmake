# The floors check (cmake/Floors.cmake) on small trees of one file each, then on the real tree.
#   cmake -DFLOORS_SCRIPT=<cmake/Floors.cmake> -DTREE=<source tree> -DWORK_DIR=<scratch> -P floors_check.cmake
cmake_minimum_required(VERSION 3.16)

# Each case: name | file | its text | "" when the check must pass, else a part of the fault it reports.
set(cases
  "below|controls/A.cpp|#include \"device/DataModel.h\"|"
  "own folder|controls/A.cpp|#include \"controls/NumSpin.h\"|"
  "ground from everywhere|device/A.cpp|#include \"base/GlobalConfig.h\"|"
  "upward|controls/A.cpp|#include \"services/ShowMsgBox.h\"|controls/A.cpp: includes services/ShowMsgBox.h from floor services, above its own (controls)"
  "ground upward|base/ThemeLoader.cpp|#include \"controls/Pictures.h\"|base/ThemeLoader.cpp: includes controls/Pictures.h from floor controls"
  "ground to the top|base/SetLanguage.cpp|#include \"app/StartupSettings.h\"|from floor top, above its own (ground)"
  "top uses everything|app/main.cpp|#include \"mainwindow/Marlune.h\"|"
  "subsystem to main window|scenes/A.cpp|#include \"mainwindow/Marlune.h\"|from floor mainwindow"
  "sideways|scenes/A.cpp|#include \"inputs/InputDlg.h\"|scenes/A.cpp: includes inputs/InputDlg.h, another folder of its floor (subsystems)"
  "side door|inputs/A.h|#include \"outputs/SetLinkDlg.h\"|"
  "side door in a form|inputs/A.ui|<customwidget><header>scenes/PresetForm.h</header></customwidget>|"
  "side door one way|outputs/A.h|#include \"inputs/InputTitleDlg.h\"|another folder of its floor"
  "side door only to its room|inputs/A.cpp|#include \"outputs/OutputDlg.h\"|another folder of its floor"
  "form header upward|controls/A.ui|<customwidget><header>mainwindow/OptionsMenuBtn.h</header></customwidget>|controls/A.ui: includes mainwindow/OptionsMenuBtn.h"
  "angle brackets|controls/A.cpp|#include <services/KeyNavigation.h>|includes services/KeyNavigation.h"
  "spaced directive|controls/A.cpp|  #  include \"services/KeyNavigation.h\"|includes services/KeyNavigation.h"
  "commented out|controls/A.cpp|// #include \"services/KeyNavigation.h\"|"
  "library header|controls/A.cpp|#include <QtWidgets/QWidget>|"
  "new file at the top|app/Extra.cpp|#include \"mainwindow/Marlune.h\"|"
  "include of no floor|device/A.cpp|#include \"tools/devsim/DevSimModel.h\"|device/A.cpp: includes tools/devsim/DevSimModel.h, which is on no floor"
  "outside the floors|tests/x/tst_a.cpp|#include \"mainwindow/Marlune.h\"|"
)

set(failures "")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(LENGTH parts count)
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 text)
  set(expected "")
  if(count GREATER 3)
    list(GET parts 3 expected)
  endif()
  math(EXPR n "${n} + 1")
  set(tree "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "${text}\n")
  file(MAKE_DIRECTORY "${tree}/tools")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DQUORVEL_SOURCE_DIR=${tree}" -P "${FLOORS_SCRIPT}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: refused, should pass: ${out}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: passed, should be refused")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: refused without \"${expected}\": ${out}")
    endif()
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} "-DQUORVEL_SOURCE_DIR=${TREE}" -P "${FLOORS_SCRIPT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  list(APPEND failures "the source tree: ${out}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "floors check:\n  ${text}")
endif()
message(STATUS "floors check: ${n} cases and the source tree pass")
