# The layer rule over the sources themselves: cmake -DROOT=<source tree>
# -DRULES=<include_rules.cmake> -P check_includes.cmake. Fails, naming each
# file and line, on any include that climbs out with "../" and on any include
# of one of our folders that the including file's folder may not use. A file
# a target lists has that target's rule; a header has the rule of the deepest
# folder of the rules that holds it; other files are not the build's and are
# left alone.
cmake_minimum_required(VERSION 3.25)
include(${RULES})

set(sources "")
set(tops "")
foreach(dir IN LISTS ONDREL_RULE_DIRS)
  string(REGEX REPLACE "/.*" "" top "${dir}")
  list(APPEND tops ${top})
endforeach()
list(REMOVE_DUPLICATES tops)
foreach(top IN LISTS tops)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()

set(faults 0)
foreach(source IN LISTS sources)
  # The file's own rule, else the deepest rule folder that holds it. A source
  # file no target lists is not built here (the other system's backend and its
  # tests) and is checked by the build that lists it.
  cmake_path(GET source PARENT_PATH dir)
  set(rule "")
  if(DEFINED "ONDREL_RULE_${source}")
    set(rule ${source})
    set(dir "")
  elseif(source MATCHES "\\.cpp$")
    continue()
  endif()
  while(NOT dir STREQUAL "")
    if(dir IN_LIST ONDREL_RULE_DIRS)
      set(rule ${dir})
      break()
    endif()
    cmake_path(GET dir PARENT_PATH dir)
  endwhile()
  if(rule STREQUAL "")
    continue()
  endif()
  set(allowed ${ONDREL_RULE_${rule}})

  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      message("${source}: includes ${header}: a path that climbs out with ../ escapes the layer rule")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" folder "${header}")
    if(header MATCHES "/" AND folder IN_LIST ONDREL_FOLDERS AND NOT folder IN_LIST allowed)
      message("${source}: includes ${header}: it may use only ${allowed}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) break the layer rule")
endif()
message("${checked} files keep the layer rule")
