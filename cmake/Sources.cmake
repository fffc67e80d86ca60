# Sources are collected by folder: a folder decides which library a file belongs to, so
# adding a file never needs an edit here.
#   core: everything under src/ except the folders below (no QtWidgets)
#   ui:   src/toolkit, src/app, src/screens, src/widgets and any screens/, widgets/ or ui/ folder of a
#         feature
function(tavora_collect_sources root out_core out_ui)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${root}/*.cpp" "${root}/*.h")
  set(core "")
  set(ui "")
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel "${root}" "${f}")
    if(rel STREQUAL "main.cpp")
      continue()
    elseif(rel MATCHES "^(toolkit|screens|widgets|app)/" OR rel MATCHES "/(screens|widgets|ui)/")
      list(APPEND ui "${f}")
    else()
      list(APPEND core "${f}")
    endif()
  endforeach()
  set(${out_core} "${core}" PARENT_SCOPE)
  set(${out_ui} "${ui}" PARENT_SCOPE)
endfunction()
