# Fails when a source file reaches above its own layer.
#
#   cmake -DSOURCE_DIR=<src> -DQT_HEADERS=<Qt include root> [-DTESTS_DIR=<tests>] -P check_layers.cmake
#
# Every file under SOURCE_DIR belongs to the layer whose folder holds it
# (files directly in SOURCE_DIR are the library's entry, above every layer).
# A file may include its own layer and the layers below it. Layers below the
# ui may not include a widget header (a header of a Qt*Widgets module).
# With TESTS_DIR, every folder there must name a folder of SOURCE_DIR (or the
# project's tools/ or host/), except the shared support/.

cmake_minimum_required(VERSION 3.25)

# Lowest first.
set(layers platform protocol settings link portal device ui/kit ui/pages shell)
set(first_widget_layer ui/kit)

foreach(var SOURCE_DIR QT_HEADERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_layers: ${var} is not set")
  endif()
endforeach()
get_filename_component(src "${SOURCE_DIR}" ABSOLUTE)

list(FIND layers ${first_widget_layer} widget_rank)
list(LENGTH layers top_rank)

# The rank of a path relative to src: its layer's index, top_rank for the
# entry files, -1 for a folder in no layer.
function(layer_of relative out_layer out_rank)
  set(best "")
  foreach(layer IN LISTS layers)
    if(relative MATCHES "^${layer}/")
      set(best ${layer})
    endif()
  endforeach()
  if(best)
    list(FIND layers ${best} rank)
  elseif(NOT relative MATCHES "/")
    set(best "entry")
    set(rank ${top_rank})
  else()
    set(best "none")
    set(rank -1)
  endif()
  set(${out_layer} ${best} PARENT_SCOPE)
  set(${out_rank} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB widget_modules LIST_DIRECTORIES true "${QT_HEADERS}/Qt*Widgets")
if(NOT widget_modules)
  message(FATAL_ERROR "check_layers: no Qt widget module headers below ${QT_HEADERS}")
endif()

function(is_widget_header header out)
  set(found FALSE)
  foreach(module IN LISTS widget_modules)
    get_filename_component(module_name "${module}" NAME)
    if(header MATCHES "^${module_name}(/|$)" OR EXISTS "${module}/${header}")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${src}"
     "${src}/*.h" "${src}/*.cpp" "${src}/*.c" "${src}/*.def")
list(SORT files)
foreach(file IN LISTS files)
  layer_of("${file}" layer rank)
  if(rank EQUAL -1)
    list(JOIN layers " " names)
    list(APPEND faults "${file}: in no layer (${names})")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${src}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    # Quoted includes are found beside the file first, then from src.
    set(target "")
    if(line MATCHES "\"" AND dir AND EXISTS "${src}/${dir}/${header}")
      file(RELATIVE_PATH target "${src}" "${src}/${dir}/${header}")
    elseif(EXISTS "${src}/${header}")
      set(target "${header}")
    endif()
    if(target)
      layer_of("${target}" target_layer target_rank)
      if(target_rank GREATER rank)
        list(APPEND faults "${file}: layer ${layer} includes ${target} of the higher layer ${target_layer}")
      endif()
    elseif(rank LESS widget_rank)
      is_widget_header("${header}" widget)
      if(widget)
        list(APPEND faults "${file}: layer ${layer} includes the widget header <${header}>")
      endif()
    endif()
  endforeach()
endforeach()

if(DEFINED TESTS_DIR)
  get_filename_component(tests "${TESTS_DIR}" ABSOLUTE)
  get_filename_component(project "${tests}" DIRECTORY)
  file(GLOB_RECURSE test_dirs LIST_DIRECTORIES true RELATIVE "${tests}" "${tests}/*")
  list(SORT test_dirs)
  foreach(d IN LISTS test_dirs)
    if(IS_DIRECTORY "${tests}/${d}" AND NOT d MATCHES "^support(/|$)"
       AND NOT IS_DIRECTORY "${src}/${d}" AND NOT (d MATCHES "^(tools|host)(/|$)" AND IS_DIRECTORY "${project}/${d}"))
      list(APPEND faults "tests/${d}: mirrors no folder of src/")
    endif()
  endforeach()
endif()

if(faults)
  # One unwrapped line per fault, so that each can be read and matched.
  foreach(fault IN LISTS faults)
    message(NOTICE "layering fault: ${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} layering fault(s)")
endif()
list(LENGTH files count)
message(STATUS "Layering holds for ${count} files")
