# The resources that every shipped binary but the filter carries (the
# filter's own are in res/): a version resource from the one version number
# in project(), and for a program that takes file names on its command line
# the UTF-8 manifest.
set(VX_BINARY_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/binary.rc.in)
set(VX_UTF8_MANIFEST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/utf8.manifest.in)

# vx_binary_resources(TARGET DESCRIPTION TEXT [UTF8_MANIFEST])
function(vx_binary_resources target)
  cmake_parse_arguments(ARG "UTF8_MANIFEST" "DESCRIPTION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(type STREQUAL "EXECUTABLE")
    set(VX_RC_FILETYPE VFT_APP)
    set(VX_RC_FILENAME ${name}.exe)
  else()
    set(VX_RC_FILETYPE VFT_DLL)
    set(VX_RC_FILENAME ${name}.dll)
  endif()
  set(VX_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  string(TOUPPER ${name} VX_RC_INTERNAL_NAME)
  set(folder ${CMAKE_BINARY_DIR}/generated/resources/${target})
  set(VX_RC_MANIFEST "")
  if(ARG_UTF8_MANIFEST)
    configure_file(${VX_UTF8_MANIFEST_TEMPLATE} ${folder}/utf8.manifest @ONLY)
    # 1 24: the manifest that the loader reads when the program starts.
    set(VX_RC_MANIFEST "1 24 \"utf8.manifest\"")
  endif()
  set(rc ${folder}/${target}.rc)
  configure_file(${VX_BINARY_RC_TEMPLATE} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres finds the manifest, and vxversion.h, on the include path.
  target_include_directories(${target} PRIVATE ${folder})
  target_link_libraries(${target} PRIVATE vxversion)
  if(ARG_UTF8_MANIFEST)
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS ${folder}/utf8.manifest)
  endif()
endfunction()
