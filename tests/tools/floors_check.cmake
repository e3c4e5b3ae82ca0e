# The floors check (cmake/Floors.cmake) on small trees of one file each, then on the real tree.
#   cmake -DFLOORS_SCRIPT=<cmake/Floors.cmake> -DTREE=<source tree> [-DTREE_SETTINGS=<its include path file>]
#         -DWORK_DIR=<scratch> -P floors_check.cmake
cmake_minimum_required(VERSION 3.16)

# Each case: name | file | its text | "" when the check must pass, else a part of the fault it
# reports | other files of the tree, empty, comma-separated | the build's include path beside the
# tree's root, comma-separated.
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
  # Headers named without their folder are followed where the compiler finds them.
  "neighbour without folder|base/SetLanguage.cpp|#include \"SettingsStore.h\"||base/SettingsStore.h"
  "top header without folder on the include path|base/SetLanguage.cpp|#include \"StartupSettings.h\"|base/SetLanguage.cpp: includes StartupSettings.h (app/StartupSettings.h) from floor top, above its own (ground)|app/StartupSettings.h|app"
  "top header without folder, path not told|base/SetLanguage.cpp|#include \"StartupSettings.h\"|base/SetLanguage.cpp: includes StartupSettings.h (app/StartupSettings.h) from floor top, above its own (ground)|app/StartupSettings.h"
  "neighbour before the include path|base/SetLanguage.cpp|#include \"Shared.h\"||base/Shared.h,app/Shared.h|app"
  "angle brackets skip the neighbour|base/SetLanguage.cpp|#include <Shared.h>|includes Shared.h (app/Shared.h) from floor top|base/Shared.h,app/Shared.h|app"
  "sideways without folder|scenes/A.cpp|#include \"InputDlg.h\"|scenes/A.cpp: includes InputDlg.h (inputs/InputDlg.h), another folder of its floor (subsystems)|inputs/InputDlg.h"
  "form header without folder|controls/A.ui|<customwidget><header>OptionsMenuBtn.h</header></customwidget>|controls/A.ui: includes OptionsMenuBtn.h (mainwindow/OptionsMenuBtn.h) from floor mainwindow|mainwindow/OptionsMenuBtn.h"
  "include path outside the floors|device/A.cpp|#include \"DevSimModel.h\"|device/A.cpp: includes DevSimModel.h (tools/devsim/DevSimModel.h), which is on no floor|tools/devsim/DevSimModel.h|tools/devsim"
  "generated form header|controls/A.cpp|#include \"ui_A.h\"||controls/A.ui"
  "library header without folder|controls/A.cpp|#include <QWidget>|"
  # A path may not climb out of its folder, whatever it reaches.
  "climbs into the main window|controls/A.cpp|#include \"controls/../mainwindow/Marlune.h\"|controls/A.cpp: includes controls/../mainwindow/Marlune.h, which climbs out of its folder to mainwindow/Marlune.h, floor mainwindow (its own: controls)"
  "climbs from beside the file|controls/A.cpp|#include \"../mainwindow/Marlune.h\"|controls/A.cpp: includes ../mainwindow/Marlune.h, which climbs out of its folder|mainwindow/Marlune.h"
  "climbs to a lower floor|controls/A.cpp|#include \"../device/DataModel.h\"|which climbs out of its folder|device/DataModel.h"
  "climbs in a form|controls/A.ui|<customwidget><header>controls/../mainwindow/OptionsMenuBtn.h</header></customwidget>|controls/A.ui: includes controls/../mainwindow/OptionsMenuBtn.h, which climbs out of its folder"
  "dots within its folder|controls/A.cpp|#include \"controls/./sub/../NumSpin.h\"||controls/NumSpin.h"
)

# An upward include from every floor's every folder, with its folder and without.
include("${FLOORS_SCRIPT}")
set(below "")
foreach(floor IN LISTS QUORVEL_FLOORS)
  foreach(folder IN LISTS QUORVEL_FLOOR_${floor})
    foreach(lower IN LISTS below)
      list(APPEND cases
        "upward from ${lower} to ${folder}|${lower}A.cpp|#include \"${folder}Up.h\"|${lower}A.cpp: includes ${folder}Up.h from floor ${floor}, above its own"
        "upward without folder from ${lower} to ${folder}|${lower}A.cpp|#include \"Up.h\"|${lower}A.cpp: includes Up.h (${folder}Up.h) from floor ${floor}, above its own|${folder}Up.h")
    endforeach()
  endforeach()
  # The next floor up checks this floor's folders as the ones below it.
  set(below ${QUORVEL_FLOOR_${floor}})
endforeach()

set(failures "")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(LENGTH parts count)
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 text)
  set(expected "")
  set(others "")
  set(include_dirs "")
  if(count GREATER 3)
    list(GET parts 3 expected)
  endif()
  if(count GREATER 4)
    list(GET parts 4 others)
    string(REPLACE "," ";" others "${others}")
  endif()
  if(count GREATER 5)
    list(GET parts 5 include_dirs)
    string(REPLACE "," ";" include_dirs "${include_dirs}")
  endif()
  math(EXPR n "${n} + 1")
  set(tree "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  foreach(other IN LISTS others)
    file(WRITE "${tree}/${other}" "")
  endforeach()
  file(WRITE "${tree}/${file}" "${text}\n")
  file(MAKE_DIRECTORY "${tree}/tools")
  # The include path as the build hands it over: the tree's root and the case's folders.
  set(settings "${tree}.cmake")
  set(paths "${tree}")
  foreach(dir IN LISTS include_dirs)
    list(APPEND paths "${tree}/${dir}")
  endforeach()
  file(WRITE "${settings}" "set(QUORVEL_INCLUDE_DIRS \"${paths}\")\n")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DQUORVEL_SOURCE_DIR=${tree}" "-DQUORVEL_FLOORS_SETTINGS=${settings}"
    -P "${FLOORS_SCRIPT}"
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
  file(REMOVE_RECURSE "${tree}" "${settings}")
endforeach()

# In a project: the include path is read from the targets that build the floors' files, their
# own and what their linked targets hand down, and the build checks again along it.
set(project "${WORK_DIR}/project")
set(project_cases
  "own include path|target_include_directories(core PRIVATE device)|"
  "handed down|add_library(paths INTERFACE)\ntarget_include_directories(paths INTERFACE \${CMAKE_SOURCE_DIR}/device)\ntarget_link_libraries(core PRIVATE paths)|"
  "no include path|# none|controls/A.cpp: includes DataModel.h (mainwindow/DataModel.h) from floor mainwindow")
foreach(case IN LISTS project_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 paths)
  list(GET parts 2 expected)
  math(EXPR n "${n} + 1")
  file(REMOVE_RECURSE "${project}")
  # A header of that name on two floors: the include path says which one the line reaches.
  file(WRITE "${project}/device/DataModel.h" "")
  file(WRITE "${project}/mainwindow/DataModel.h" "")
  file(WRITE "${project}/controls/A.cpp" "#include \"DataModel.h\"\n")
  file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.16)
project(floors NONE)
include(\"${FLOORS_SCRIPT}\")
add_library(core OBJECT controls/A.cpp)
${paths}
quorvel_floors_check_target()
")
  # Make rather than Ninja: the project enables no language, which Ninja will not generate for.
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${project}/build" -G "Unix Makefiles"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "project, ${name}: refused at configure time, should pass: ${out}")
    else()
      # The build's own check, along the same path, refuses a line planted after the configure.
      file(APPEND "${project}/controls/A.cpp" "#include \"services/Up.h\"\n")
      execute_process(COMMAND ${CMAKE_COMMAND} --build "${project}/build" --target quorvel_floors
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
      string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
      string(FIND "${out}" "controls/A.cpp: includes services/Up.h from floor services" at)
      if(result EQUAL 0 OR at EQUAL -1 OR out MATCHES "DataModel")
        list(APPEND failures "project, ${name}: the build's check did not refuse just the planted line: ${out}")
      endif()
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "project, ${name}: passed at configure time, should be refused")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "project, ${name}: refused without \"${expected}\": ${out}")
    endif()
  endif()
  file(REMOVE_RECURSE "${project}")
endforeach()

# The real tree along the include path its build hands over.
execute_process(COMMAND ${CMAKE_COMMAND} "-DQUORVEL_SOURCE_DIR=${TREE}" "-DQUORVEL_FLOORS_SETTINGS=${TREE_SETTINGS}"
  -P "${FLOORS_SCRIPT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  list(APPEND failures "the source tree: ${out}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "floors check:\n  ${text}")
endif()
message(STATUS "floors check: ${n} cases and the source tree pass")
