# Libraries that link Qt Core and Gui only must not even include a widget
# header: linking would catch a widget only where one is used. Every header
# of Qt Widgets gets a stand-in that stops the compiler, placed before Qt's own
# headers on the include path of each such library.

get_target_property(_zv_widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
set(_zv_widget_kopf "")
foreach(_dir IN LISTS _zv_widget_dirs)
  if(_dir MATCHES "/QtWidgets$" AND IS_DIRECTORY "${_dir}")
    set(_zv_widget_kopf "${_dir}")
  endif()
endforeach()
if(NOT _zv_widget_kopf)
  message(FATAL_ERROR "Qt Widgets headers not found")
endif()

set(ZV_OHNE_WIDGETS_DIR "${CMAKE_BINARY_DIR}/ohne_widgets")
set(ZV_OHNE_WIDGETS_TEXT "zv: no Qt Widgets in a library that links Qt Core and Gui only")
# Qt's own headers, not ours: which of them exist is Qt's business.
file(GLOB _zv_widget_namen RELATIVE "${_zv_widget_kopf}" "${_zv_widget_kopf}/*")
foreach(_name IN LISTS _zv_widget_namen)
  set(_datei "${ZV_OHNE_WIDGETS_DIR}/QtWidgets/${_name}")
  if(NOT EXISTS "${_datei}")
    file(WRITE "${_datei}" "#error \"${ZV_OHNE_WIDGETS_TEXT}\"\n")
  endif()
endforeach()

# Puts the stand-ins in front of Qt's headers for the library's own sources,
# and registers a CTest case that compiles a widget include with the
# library's include path and expects exactly that stop.
function(zv_ohne_widgets ziel)
  target_include_directories(${ziel} BEFORE PRIVATE "${ZV_OHNE_WIDGETS_DIR}")
  set(probe_datei "${CMAKE_BINARY_DIR}/ohne_widgets_probe/${ziel}.cpp")
  file(WRITE "${probe_datei}" "#include <QtWidgets/QWidget>\n")
  add_library(${ziel}_widget_probe OBJECT EXCLUDE_FROM_ALL "${probe_datei}")
  target_include_directories(${ziel}_widget_probe PRIVATE $<TARGET_PROPERTY:${ziel},INCLUDE_DIRECTORIES>)
  target_link_libraries(${ziel}_widget_probe PRIVATE ${ziel})
  set_target_properties(${ziel}_widget_probe PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(ZV_TESTS)
    add_test(NAME grenze_widgets_${ziel}
      COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${ziel}_widget_probe)
    set_tests_properties(grenze_widgets_${ziel} PROPERTIES
      PASS_REGULAR_EXPRESSION "${ZV_OHNE_WIDGETS_TEXT}" RUN_SERIAL TRUE)
  endif()
endfunction()
