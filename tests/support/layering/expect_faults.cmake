# Runs the layering check over the small tree beside this file, which breaks
# each rule once next to includes that are allowed, and fails unless the check
# fails with exactly these faults.
#
#   cmake -DQT_HEADERS=<Qt include root> -P expect_faults.cmake

set(expected
  "device/page_hook.h: layer device includes ui/kit/panel.h of the higher layer ui/kit"
  "gadgets/gadget.h: in no layer (platform protocol settings link portal device ui/kit ui/pages shell)"
  "link/port.cpp: layer link includes the widget header <QtWidgets/QDialog>"
  "platform/clock.h: layer platform includes the widget header <QLabel>"
  "ui/kit/panel.h: layer ui/kit includes ui/pages/setup/wizard.h of the higher layer ui/pages"
  "ui/pages/setup/wizard.h: layer ui/pages includes shell/home.h of the higher layer shell"
  "tests/widgets: mirrors no folder of src/")

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/src -DTESTS_DIR=${CMAKE_CURRENT_LIST_DIR}/tests
          -DQT_HEADERS=${QT_HEADERS} -P ${CMAKE_CURRENT_LIST_DIR}/../../check_layers.cmake
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(result EQUAL 0)
  message(FATAL_ERROR "The layering check passed a tree that breaks it:\n${output}")
endif()
string(REGEX MATCHALL "layering fault: [^\n]*" lines "${output}")
list(TRANSFORM lines REPLACE "^layering fault: " "")
if(NOT lines STREQUAL expected)
  list(JOIN expected "\n  " want)
  message(FATAL_ERROR "Expected the faults\n  ${want}\ngot\n${output}")
endif()
message(STATUS "The layering check reports each broken rule")
