# The floors of the program's source tree, lowest first, and their check.
#
# A file may include from a lower floor, and from its own floor only within its own folder;
# a floor with several folders keeps them apart, save for the side doors listed below. Every
# #include line of every header and source and every <header> of every form is checked.
# tests/, tools/ and bench/ stand outside the floors: they may use any of them.
#
# The check runs at configure time, before every build (target quorvel_floors) and as a test;
# by hand:  cmake -DQUORVEL_SOURCE_DIR=<tree> -P cmake/Floors.cmake
#
# An entry is a folder ("device/"); each folder stands on one floor.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.16)
endif()

set(QUORVEL_FLOORS ground device controls services subsystems mainwindow top)

# Configuration, the settings files, shared GUI state, language and skin (image roots, picture
# table, window backgrounds): what every floor above may use.
set(QUORVEL_FLOOR_ground base/)
# Data model, protocol, I/O thread, HID: no window.
set(QUORVEL_FLOOR_device device/)
# Skinned controls, the EQ graph and filter maths, the crossover group.
set(QUORVEL_FLOOR_controls controls/)
# Window services every subsystem may use, the shared EQ editor among them.
set(QUORVEL_FLOOR_services services/)
# The subsystems, side by side: none includes another, nor the main window.
set(QUORVEL_FLOOR_subsystems inputs/ outputs/ scenes/ analysis/ printing/)
# The main window, which builds and connects the subsystems.
set(QUORVEL_FLOOR_mainwindow mainwindow/)
# The program's start: main, the start-up settings and the run of the program.
set(QUORVEL_FLOOR_top app/)

# Side doors between folders of one floor, "from>to": the input title bar opens the link
# dialog that lives with the outputs, whose title bar opens it too; the master-volume panel
# holds the program slot panel of the scenes.
set(QUORVEL_FLOOR_SIDE_DOORS
  "inputs/>outputs/SetLinkDlg"
  "inputs/>outputs/LinkDialogHolder"
  "inputs/>scenes/PresetForm")

# The floor index, its name and the folder of a file or include path relative to the tree
# ("app/main.cpp", "controls/NumSpin.h"); index -1 when it is on no floor.
function(_quorvel_floor_of path index_var name_var folder_var)
  string(REGEX REPLACE "/.*$" "/" folder "${path}")
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${path}")
  set(found -1)
  set(i 0)
  foreach(floor IN LISTS QUORVEL_FLOORS)
    foreach(entry IN LISTS QUORVEL_FLOOR_${floor})
      if(entry STREQUAL stem OR entry STREQUAL folder)
        set(found ${i})
      endif()
    endforeach()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${index_var} ${found} PARENT_SCOPE)
  set(${folder_var} ${folder} PARENT_SCOPE)
  if(found GREATER -1)
    list(GET QUORVEL_FLOORS ${found} name)
    set(${name_var} ${name} PARENT_SCOPE)
  endif()
endfunction()

# The top-level folders that hold floors.
function(_quorvel_floor_folders folders_var)
  set(folders "")
  foreach(floor IN LISTS QUORVEL_FLOORS)
    foreach(entry IN LISTS QUORVEL_FLOOR_${floor})
      string(REGEX REPLACE "/.*$" "" top "${entry}")
      list(APPEND folders ${top})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${folders_var} ${folders} PARENT_SCOPE)
endfunction()

# Checks the tree at source_dir; the faults, one per line, go to faults_var (empty when none).
function(quorvel_check_floors source_dir faults_var)
  _quorvel_floor_folders(folders)
  set(faults "")
  foreach(top IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE "${source_dir}"
      "${source_dir}/${top}/*.h" "${source_dir}/${top}/*.cpp" "${source_dir}/${top}/*.ui")
    list(SORT files)
    foreach(file IN LISTS files)
      _quorvel_floor_of("${file}" from from_name from_folder)
      if(from EQUAL -1)
        list(APPEND faults "${file}: on no floor (place it in cmake/Floors.cmake)")
        continue()
      endif()
      if(file MATCHES "\\.ui$")
        file(STRINGS "${source_dir}/${file}" lines REGEX "<header[^>]*>[^<]*</header>")
        set(pattern "^.*<header[^>]*>[ \t]*([^< \t]*)[ \t]*</header>.*$")
      else()
        file(STRINGS "${source_dir}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        set(pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$")
      endif()
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "${pattern}" "\\1" target "${line}")
        if(NOT target MATCHES "^([^/]+)/")
          continue() # a neighbour in the same folder, a generated form or a library header
        endif()
        if(NOT CMAKE_MATCH_1 IN_LIST folders AND NOT IS_DIRECTORY "${source_dir}/${CMAKE_MATCH_1}")
          continue() # a library header
        endif()
        _quorvel_floor_of("${target}" to to_name to_folder)
        if(to EQUAL -1)
          list(APPEND faults "${file}: includes ${target}, which is on no floor")
          continue()
        elseif(to LESS from OR (to EQUAL from AND to_folder STREQUAL from_folder))
          continue()
        endif()
        string(REGEX REPLACE "\\.[^./]*$" "" to_stem "${target}")
        if(to EQUAL from AND "${from_folder}>${to_stem}" IN_LIST QUORVEL_FLOOR_SIDE_DOORS)
          continue()
        endif()
        if(to EQUAL from)
          list(APPEND faults "${file}: includes ${target}, another folder of its floor (${from_name})")
        else()
          list(APPEND faults "${file}: includes ${target} from floor ${to_name}, above its own (${from_name})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${faults_var} "${faults}" PARENT_SCOPE)
endfunction()

# Stops with every fault of the tree at source_dir.
function(quorvel_require_floors source_dir)
  quorvel_check_floors("${source_dir}" faults)
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes against the floors (cmake/Floors.cmake):\n  ${text}")
  endif()
endfunction()

# In a project: checks the tree now (configure fails on a fault) and defines the target
# quorvel_floors, which checks it again whenever a header, source or form has changed.
function(quorvel_floors_check_target)
  quorvel_require_floors("${CMAKE_SOURCE_DIR}")
  _quorvel_floor_folders(folders)
  set(globs "")
  foreach(top IN LISTS folders)
    list(APPEND globs "${CMAKE_SOURCE_DIR}/${top}/*.h" "${CMAKE_SOURCE_DIR}/${top}/*.cpp" "${CMAKE_SOURCE_DIR}/${top}/*.ui")
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
  set(stamp "${CMAKE_BINARY_DIR}/floors.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DQUORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}" -P "${CMAKE_SOURCE_DIR}/cmake/Floors.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files} "${CMAKE_SOURCE_DIR}/cmake/Floors.cmake"
    COMMENT "Checking the include floors"
    VERBATIM)
  add_custom_target(quorvel_floors ALL DEPENDS "${stamp}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT QUORVEL_SOURCE_DIR)
    get_filename_component(QUORVEL_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  endif()
  quorvel_require_floors("${QUORVEL_SOURCE_DIR}")
endif()
