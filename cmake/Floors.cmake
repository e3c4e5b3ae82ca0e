# The floors of the program's source tree, lowest first, and their check.
#
# A file may include from a lower floor, and from its own floor only within its own folder;
# a floor with several folders keeps them apart, save for the side doors listed below. Every
# #include line of every header and source and every <header> of every form is checked.
# tests/, tools/ and bench/ stand outside the floors: they may use any of them.
#
# An include is followed as the compiler follows it: a quoted one first beside the including
# file, then along the include path, which is the tree's root unless the build says more
# (QUORVEL_INCLUDE_DIRS, folders of the tree). A form's header is looked for only along the
# include path, as the generated form header that includes it lies in the build folder. A
# header without a folder found nowhere it is looked for is taken for the tree's file of that
# name, if any; a path with ".." may climb only within its first folder.
#
# The check runs at configure time, before every build (target quorvel_floors) and as a test;
# by hand:  cmake -DQUORVEL_SOURCE_DIR=<tree> [-DQUORVEL_INCLUDE_DIRS=<dirs>] -P cmake/Floors.cmake
#
# An entry is a folder ("device/"); each folder stands on one floor.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.16)
endif()

# This script, which the build runs again.
set(_QUORVEL_FLOORS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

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

# The floor index, its name and the folder of a path relative to the tree ("app/main.cpp",
# "controls/NumSpin.h"); index -1 when it is on no floor.
function(_quorvel_floor_of path index_var name_var folder_var)
  string(REGEX REPLACE "/.*$" "/" folder "${path}")
  set(found -1)
  set(i 0)
  foreach(floor IN LISTS QUORVEL_FLOORS)
    if(folder IN_LIST QUORVEL_FLOOR_${floor})
      set(found ${i})
      list(GET QUORVEL_FLOORS ${i} name)
      set(${name_var} ${name} PARENT_SCOPE)
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${index_var} ${found} PARENT_SCOPE)
  set(${folder_var} ${folder} PARENT_SCOPE)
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

# path with "." and "name/.." taken out ("" for the root); climbs_var is TRUE when a ".."
# leaves the path's first folder or goes above where the path starts.
function(_quorvel_normal_path path out_var climbs_var)
  string(REPLACE "/" ";" parts "${path}")
  set(kept "")
  set(climbs FALSE)
  foreach(part IN LISTS parts)
    if(part STREQUAL "" OR part STREQUAL ".")
      continue()
    elseif(part STREQUAL "..")
      list(LENGTH kept depth)
      if(depth LESS 2)
        set(climbs TRUE)
      endif()
      if(depth GREATER 0)
        list(REMOVE_AT kept -1)
      endif()
    else()
      list(APPEND kept "${part}")
    endif()
  endforeach()
  list(JOIN kept "/" normal)
  set(${out_var} "${normal}" PARENT_SCOPE)
  set(${climbs_var} ${climbs} PARENT_SCOPE)
endfunction()

# The files of the tree (relative paths) that an include of `target` in `file` reaches; none for
# a library or generated header. beside: TRUE when the line looks beside the including file
# first. Wants _quorvel_named_<name>, the tree's files by name.
function(_quorvel_resolve source_dir file target beside include_dirs out_var)
  set(starts "")
  get_filename_component(dir "${file}" DIRECTORY)
  if(beside)
    list(APPEND starts "${dir}")
  endif()
  list(APPEND starts ${include_dirs})
  foreach(start IN LISTS starts)
    _quorvel_normal_path("${start}/${target}" candidate climbs)
    if(EXISTS "${source_dir}/${candidate}" AND NOT IS_DIRECTORY "${source_dir}/${candidate}")
      set(${out_var} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(beside AND target MATCHES "^\\.\\./")
    _quorvel_normal_path("${dir}/${target}" normal climbs)
  else()
    _quorvel_normal_path("${target}" normal climbs)
  endif()
  set(found "")
  if(normal MATCHES "^([^/]+)/")
    # Not in the tree (yet): by its first folder, when that is one of the tree's.
    _quorvel_floor_folders(folders)
    if(CMAKE_MATCH_1 IN_LIST folders OR IS_DIRECTORY "${source_dir}/${CMAKE_MATCH_1}")
      set(found "${normal}")
    endif()
  elseif(NOT normal MATCHES "^ui_.*\\.h$|\\.moc$|^moc_")
    # A header named without its folder that is neither beside the file nor on the include
    # path is still the tree's own when the tree holds it: the build may reach it by a way
    # not told to the check. A generated form header is the form's beside the file.
    set(found ${_quorvel_named_${normal}})
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Checks the tree at source_dir, following includes along include_dirs (folders of the tree,
# relative or absolute; the root when empty); the faults, one per line, go to faults_var.
function(quorvel_check_floors source_dir include_dirs faults_var)
  _quorvel_floor_folders(folders)
  set(dirs "")
  foreach(dir IN LISTS include_dirs)
    if(IS_ABSOLUTE "${dir}")
      file(RELATIVE_PATH dir "${source_dir}" "${dir}")
    endif()
    if(dir STREQUAL "")
      set(dir ".")
    endif()
    if(NOT dir MATCHES "^\\.\\.(/|$)")
      list(APPEND dirs "${dir}")
    endif()
  endforeach()
  if(NOT dirs)
    set(dirs ".")
  endif()
  set(globs "")
  foreach(top IN LISTS folders)
    list(APPEND globs "${source_dir}/${top}/*.h" "${source_dir}/${top}/*.cpp" "${source_dir}/${top}/*.ui")
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${source_dir}" ${globs})
  list(SORT files)
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    list(APPEND _quorvel_named_${name} "${file}")
  endforeach()
  set(faults "")
  foreach(file IN LISTS files)
    _quorvel_floor_of("${file}" from from_name from_folder)
    if(file MATCHES "\\.ui$")
      file(STRINGS "${source_dir}/${file}" lines REGEX "<header[^>]*>[^<]*</header>")
      set(pattern "^.*<header[^>]*>[ \t]*([^< \t]*)[ \t]*</header>.*$")
    else()
      file(STRINGS "${source_dir}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      set(pattern "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$")
    endif()
    foreach(line IN LISTS lines)
      # A form's header is included by the generated form header, which lies in the build
      # folder: only the include path finds it.
      set(beside FALSE)
      if(file MATCHES "\\.ui$")
        string(REGEX REPLACE "${pattern}" "\\1" target "${line}")
      else()
        string(REGEX REPLACE "${pattern}" "\\2" target "${line}")
        string(REGEX REPLACE "${pattern}" "\\1" quote "${line}")
        if(quote STREQUAL "\"")
          set(beside TRUE)
        endif()
      endif()
      _quorvel_resolve("${source_dir}" "${file}" "${target}" ${beside} "${dirs}" reached)
      _quorvel_normal_path("${target}" normal climbs)
      if(climbs)
        set(where "")
        list(LENGTH reached count)
        if(count EQUAL 1)
          _quorvel_floor_of("${reached}" to to_name to_folder)
          if(to GREATER -1)
            set(where " to ${reached}, floor ${to_name} (its own: ${from_name})")
          endif()
        endif()
        list(APPEND faults "${file}: includes ${target}, which climbs out of its folder${where}")
        continue()
      endif()
      foreach(to_path IN LISTS reached)
        set(shown "${target}")
        if(NOT to_path STREQUAL target)
          set(shown "${target} (${to_path})")
        endif()
        _quorvel_floor_of("${to_path}" to to_name to_folder)
        if(to EQUAL -1)
          list(APPEND faults "${file}: includes ${shown}, which is on no floor")
          continue()
        elseif(to LESS from OR (to EQUAL from AND to_folder STREQUAL from_folder))
          continue()
        endif()
        string(REGEX REPLACE "\\.[^./]*$" "" to_stem "${to_path}")
        if(to EQUAL from AND "${from_folder}>${to_stem}" IN_LIST QUORVEL_FLOOR_SIDE_DOORS)
          continue()
        endif()
        if(to EQUAL from)
          list(APPEND faults "${file}: includes ${shown}, another folder of its floor (${from_name})")
        else()
          list(APPEND faults "${file}: includes ${shown} from floor ${to_name}, above its own (${from_name})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${faults_var} "${faults}" PARENT_SCOPE)
endfunction()

# Stops with every fault of the tree at source_dir.
function(quorvel_require_floors source_dir include_dirs)
  quorvel_check_floors("${source_dir}" "${include_dirs}" faults)
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes against the floors (cmake/Floors.cmake):\n  ${text}")
  endif()
endfunction()

# The folders of the tree on the include path of the targets that build the floors' files: their
# own include directories and those their linked targets hand down. The build folder is left out:
# it holds only generated headers.
function(_quorvel_floor_include_dirs out_var)
  _quorvel_floor_folders(folders)
  set(pending "${CMAKE_SOURCE_DIR}")
  set(targets "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${children})
    get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${here})
  endwhile()
  set(dirs "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    set(builds_floors FALSE)
    foreach(source IN LISTS sources)
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${target_dir}")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${source}")
      string(REGEX REPLACE "/.*$" "" top "${rel}")
      if(top IN_LIST folders)
        set(builds_floors TRUE)
        break()
      endif()
    endforeach()
    if(NOT builds_floors)
      continue()
    endif()
    get_target_property(own ${target} INCLUDE_DIRECTORIES)
    if(own)
      list(APPEND dirs ${own})
    endif()
    # What the linked targets of the project hand down, however deep.
    get_target_property(linked ${target} LINK_LIBRARIES)
    set(seen "")
    while(linked)
      list(POP_FRONT linked item)
      if(NOT TARGET "${item}" OR item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${item}")
      get_target_property(imported "${item}" IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(handed "${item}" INTERFACE_INCLUDE_DIRECTORIES)
      if(handed)
        list(APPEND dirs ${handed})
      endif()
      get_target_property(further "${item}" INTERFACE_LINK_LIBRARIES)
      if(further)
        list(APPEND linked ${further})
      endif()
    endwhile()
  endforeach()
  set(kept "")
  foreach(dir IN LISTS dirs)
    if(dir MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(dir "${dir}" ABSOLUTE)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
    file(RELATIVE_PATH in_build "${CMAKE_BINARY_DIR}" "${dir}")
    if(rel MATCHES "^\\.\\./|^\\.\\.$" OR NOT in_build MATCHES "^\\.\\./|^\\.\\.$")
      continue() # outside the tree, or the build folder
    endif()
    if(rel STREQUAL "")
      set(rel ".")
    endif()
    list(APPEND kept "${rel}")
  endforeach()
  list(REMOVE_DUPLICATES kept)
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

# In a project, called once its targets are defined: checks the tree now along their include
# path (configure fails on a fault) and defines the target quorvel_floors, which checks it again
# whenever a header, source or form has changed.
function(quorvel_floors_check_target)
  _quorvel_floor_include_dirs(include_dirs)
  quorvel_require_floors("${CMAKE_SOURCE_DIR}" "${include_dirs}")
  # The include path goes to the build's check in a file, rewritten only when it changes.
  set(settings "${CMAKE_BINARY_DIR}/floors_include_dirs.cmake")
  set(text "set(QUORVEL_INCLUDE_DIRS \"${include_dirs}\")\n")
  set(old "")
  if(EXISTS "${settings}")
    file(READ "${settings}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${settings}" "${text}")
  endif()
  _quorvel_floor_folders(folders)
  set(globs "")
  foreach(top IN LISTS folders)
    list(APPEND globs "${CMAKE_SOURCE_DIR}/${top}/*.h" "${CMAKE_SOURCE_DIR}/${top}/*.cpp" "${CMAKE_SOURCE_DIR}/${top}/*.ui")
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
  set(stamp "${CMAKE_BINARY_DIR}/floors.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DQUORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DQUORVEL_FLOORS_SETTINGS=${settings}"
            -P "${_QUORVEL_FLOORS_SCRIPT}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files} "${settings}" "${_QUORVEL_FLOORS_SCRIPT}"
    COMMENT "Checking the include floors"
    VERBATIM)
  add_custom_target(quorvel_floors ALL DEPENDS "${stamp}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT QUORVEL_SOURCE_DIR)
    get_filename_component(QUORVEL_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  endif()
  if(QUORVEL_FLOORS_SETTINGS)
    include("${QUORVEL_FLOORS_SETTINGS}")
  endif()
  quorvel_require_floors("${QUORVEL_SOURCE_DIR}" "${QUORVEL_INCLUDE_DIRS}")
endif()
