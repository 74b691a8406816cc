include(${CMAKE_CURRENT_LIST_DIR}/Sanitize.cmake)

# tarvik_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [XVFB])
# A QtTest executable registered with ctest. Logic tests run on the offscreen platform;
# XVFB tests run inside their own virtual X server.
function(tarvik_add_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  # One source each: a unit of its own keeps it cached across checkouts in other folders.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  if(T_XVFB)
    add_test(NAME ${T_NAME}
             COMMAND xvfb-run -a -s "-screen 0 1512x982x24" $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS xvfb)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    tarvik_mark_if_logic_test(${T_NAME})
  endif()
endfunction()

# tarvik_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(tarvik_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
  set_target_properties(${B_NAME} PROPERTIES UNITY_BUILD OFF)
endfunction()

# tarvik_add_tests_in_folder(LIBS <targets...>): one test executable per test_*.cpp of
# the calling folder, named after the file.
function(tarvik_add_tests_in_folder)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    tarvik_add_test(NAME ${_name} SOURCES ${_src} LIBS ${F_LIBS})
  endforeach()
endfunction()

# Adds a folder when it has a CMakeLists.txt (folders are filled in as areas land).
macro(tarvik_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# Every target defined in `dir` and the folders below it.
function(_tarvik_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _tarvik_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Libraries are compiled a few sources to a unit. A QML module's type registrations stay a
# unit of their own: they name singletons that only the program's composition root defines,
# and a test linking the library without that root must not pull them in with the sources.
function(tarvik_keep_type_registrations_apart)
  _tarvik_targets_below(${PROJECT_SOURCE_DIR}/src _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_sources ${_t} SOURCES)
    foreach(_s IN LISTS _sources)
      if(_s MATCHES "_qmltyperegistrations\\.cpp$")
        set_source_files_properties(${_s} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# Builds what is below `dir` only on request (through the target `name`), except folders with
# a check of their own: `make test` compiles nothing that no test runs.
function(tarvik_build_on_request dir name)
  add_custom_target(${name})
  _tarvik_build_on_request_below(${dir} ${name})
endfunction()

function(_tarvik_build_on_request_below dir name)
  get_property(_tests DIRECTORY ${dir} PROPERTY TESTS)
  if(NOT _tests)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    # Programs a test elsewhere runs stay in the default build.
    get_property(_run_by_tests GLOBAL PROPERTY TARVIK_RUN_BY_TESTS)
    foreach(_t IN LISTS _targets)
      get_target_property(_type ${_t} TYPE)
      if(_type STREQUAL "INTERFACE_LIBRARY" OR _t IN_LIST _run_by_tests)
        continue()
      endif()
      set_target_properties(${_t} PROPERTIES EXCLUDE_FROM_ALL ON)
      if(_type STREQUAL "EXECUTABLE")
        add_dependencies(${name} ${_t})
      endif()
    endforeach()
  endif()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _tarvik_build_on_request_below(${_sub} ${name})
  endforeach()
endfunction()
