# Fails when a source file includes a header of a layer above its own (or of another
# folder on the same layer). Run as: cmake -DSOURCE_DIR=<repo> -P LayerCheck.cmake
# Tests may reach anywhere, so files under a tests/ folder are not checked.
#
# Ranks, lowest first. A folder may include its own headers and those of any folder
# with a lower rank. New folders get a rank here before they get code.
set(ranks
  engine/base=0
  engine/store=1 engine/net=1 engine/tween=1 engine/host=1 engine/render=1 engine/audio=1
  engine/ui=2
  engine/scene=3
  engine/app=4
  services=10
  core=11
  gameui=12
  shop=13
  tasks=14
  rewards=15
  level=16
  challenge=17 infinite=17
  home=18
  game=20
  tools=30 server=30 fuzz=31)

foreach(entry ${ranks})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 rank)
  set(rank_${folder} ${rank})
  list(APPEND folders ${folder})
endforeach()

# The layer a repository path belongs to: engine/<part>, or the first folder.
function(layer_of path out)
  if(path MATCHES "^engine/([^/]+)/")
    set(${out} "engine/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
set(globs "")
foreach(folder ${folders})
  list(APPEND globs ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${globs})
foreach(source ${sources})
  if(source MATCHES "(^|/)tests/")
    continue()
  endif()
  layer_of(${source} from)
  if(NOT DEFINED rank_${from})
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    layer_of(${header} to)
    if(to STREQUAL from OR NOT DEFINED rank_${to})
      continue()
    endif()
    if(NOT rank_${to} LESS rank_${from})
      string(APPEND problems "  ${source} (${from}) includes ${header} (${to})\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that climb a layer:\n${problems}")
endif()
list(LENGTH sources count)
message(STATUS "layers: ${count} files checked, no include climbs")
