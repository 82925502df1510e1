# Every header of src/, platform/ and ptsl/ compiles on its own, so no header leans on what its
# users happened to include before it: one generated source per header that includes only that
# header, built (never linked) as part of the normal build, in one object library per library
# with that library's usage requirements. C headers (.h) are also compiled as C, the language
# they promise. Fragments (.inc, .def) are lists expanded inside a declaration, not headers.

# Folder of headers (from the project's root), then the library whose include folders and
# links they are compiled with. A folder of headers missing here stops the configure step.
set(keywren_header_folders
  src/base                   keywren_base
  platform                   keywren_platform
  platform/sim               keywren_platform
  src/action                 keywren_action
  src/action/json            keywren_action
  src/action/zon             keywren_zon
  src/config                 keywren_config
  ptsl/include/ptsl          keywren_ptsl_client
  ptsl/internal/ptsl_client  keywren_ptsl_client_internals
  src/ptsl                   keywren_ptsl_layer
  src/macos/platform_bridge  keywren_bridge
  src/protools               keywren_protools
  src/event_tap              keywren_event_tap
  src/soundminer             keywren_soundminer
  src/ucs                    keywren_ucs
  src/main                   keywren_main
  src/main/program           keywren_main)

function(keywren_check_headers)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.hpp
       ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.hpp
       ${PROJECT_SOURCE_DIR}/ptsl/*.h ${PROJECT_SOURCE_DIR}/ptsl/*.hpp)
  list(SORT headers)
  set(out ${PROJECT_BINARY_DIR}/header_check)
  set(libraries "")
  foreach(header IN LISTS headers)
    get_filename_component(folder ${header} DIRECTORY)
    list(FIND keywren_header_folders ${folder} at)
    math(EXPR odd "${at} % 2")
    if(at EQUAL -1 OR odd)
      message(FATAL_ERROR "${header}: its folder is not in keywren_header_folders (cmake/header_check.cmake)")
    endif()
    math(EXPR at "${at} + 1")
    list(GET keywren_header_folders ${at} library)
    if(NOT TARGET ${library})
      message(FATAL_ERROR "${header}: library ${library} does not exist")
    endif()
    set(include "#include \"${PROJECT_SOURCE_DIR}/${header}\"\n")
    file(CONFIGURE OUTPUT ${out}/${header}.cpp CONTENT "${include}" @ONLY)
    list(APPEND sources_${library} ${out}/${header}.cpp)
    if(header MATCHES "\\.h$")
      file(CONFIGURE OUTPUT ${out}/${header}.c CONTENT "${include}" @ONLY)
      list(APPEND sources_${library} ${out}/${header}.c)
    endif()
    list(APPEND libraries ${library})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  foreach(library IN LISTS libraries)
    add_library(${library}_headers OBJECT ${sources_${library}})
    target_link_libraries(${library}_headers PRIVATE ${library})
    # Only the parse matters: no optimisation, debug information or sanitizer code.
    target_compile_options(${library}_headers PRIVATE -O0 -g0 -fno-sanitize=all)
  endforeach()
endfunction()
