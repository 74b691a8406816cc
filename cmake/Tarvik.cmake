include(${CMAKE_CURRENT_LIST_DIR}/Sanitize.cmake)

# The virtual display checks on the built program run on. -noreset: an X server resets when
# its last client leaves, wiping the desktop a check set (hsetroot) before the program connects.
set(TARVIK_XVFB_RUN xvfb-run -a -s "-screen 0 1512x982x24 -noreset")

# Test executables start through one shared main (tests/support/test_main.h): a test file
# registers its class under its file name, and an executable holding several classes runs the
# one its first argument names. Each ctest entry still runs one class in a process of its own.
#
# Test files of one folder are compiled together, this many to a unit: the Qt headers that
# dominate a test's compile are parsed once per unit. Thirteen files of one folder took 160
# CPU seconds one by one, 76 four to a unit, 44 eight and 35 all thirteen together; beyond
# that a unit gains little and an edit recompiles more (0 puts a whole executable in one).
if(NOT DEFINED TARVIK_TEST_UNITY_BATCH)
  set(TARVIK_TEST_UNITY_BATCH 16)
endif()

# Test sources compile at -O1: they are a third of the build and run little code of their own
# (the libraries under test keep the build's optimisation), and a unit of tests compiles a
# third sooner than at -O2 (-O0, quicker still, made a panels test fail).
function(_tarvik_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
endfunction()

# Registers the ctest entry `name` for the class `name` of the executable `target`.
function(_tarvik_register_test name target xvfb)
  get_target_property(_bundle ${target} TARVIK_TEST_BUNDLE)
  set(_command $<TARGET_FILE:${target}>)
  if(_bundle)
    list(APPEND _command ${name})
  endif()
  set_property(GLOBAL PROPERTY TARVIK_TEST_TARGET_${name} ${target})
  set_property(GLOBAL PROPERTY TARVIK_TEST_COMMAND_${name} "${_command}")
  if(xvfb)
    add_test(NAME ${name} COMMAND ${TARVIK_XVFB_RUN} ${_command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS xvfb)
  else()
    add_test(NAME ${name} COMMAND ${_command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    tarvik_mark_if_logic_test(${name} ${target})
  endif()
endfunction()

# tarvik_test_target(<test> <var>): the executable that runs the test `test`.
function(tarvik_test_target test var)
  get_property(_target GLOBAL PROPERTY TARVIK_TEST_TARGET_${test})
  if(NOT _target)
    message(FATAL_ERROR "no test ${test} declared yet")
  endif()
  set(${var} ${_target} PARENT_SCOPE)
endfunction()

# tarvik_test_command(<test> <var>): the command line that runs the test `test`, for further
# ctest entries running the same class under other settings.
function(tarvik_test_command test var)
  tarvik_test_target(${test} _target)
  get_property(_command GLOBAL PROPERTY TARVIK_TEST_COMMAND_${test})
  set(${var} "${_command}" PARENT_SCOPE)
endfunction()

# tarvik_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [XVFB] [OWN_MAIN])
# A QtTest executable of its own, registered with ctest. Logic tests run on the offscreen
# platform; XVFB tests run inside their own virtual X server. OWN_MAIN: the sources bring
# their main (Qt Quick Test).
function(tarvik_add_test)
  cmake_parse_arguments(T "XVFB;OWN_MAIN" "NAME" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  _tarvik_test_compile_options(${T_NAME})
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE tarvik_test_main)
  endif()
  # One source each: a unit of its own keeps it cached across checkouts in other folders.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF TARVIK_TEST_BUNDLE OFF)
  _tarvik_register_test(${T_NAME} ${T_NAME} "${T_XVFB}")
endfunction()

# tarvik_add_tests(TARGET <exe> [SOURCES <files...>] [XVFB <files...>] [EXTRA <files...>]
#                  LIBS <targets...>)
# One executable for several test files with the same settings, compiled a few to a unit.
# Each file of SOURCES (offscreen) and XVFB (own X server) is a ctest entry named after the
# file; EXTRA are sources that are no test of their own.
function(tarvik_add_tests)
  cmake_parse_arguments(T "" "TARGET" "SOURCES;XVFB;EXTRA;LIBS" ${ARGN})
  qt_add_executable(${T_TARGET} ${T_SOURCES} ${T_XVFB} ${T_EXTRA})
  target_link_libraries(${T_TARGET} PRIVATE Qt6::Test tarvik_test_main ${T_LIBS})
  _tarvik_test_compile_options(${T_TARGET})
  set_target_properties(${T_TARGET} PROPERTIES UNITY_BUILD_BATCH_SIZE ${TARVIK_TEST_UNITY_BATCH}
                                               TARVIK_TEST_BUNDLE ON)
  # A unit includes its test files, so GCC takes their file-local types for a header's.
  target_compile_options(${T_TARGET} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(_src IN LISTS T_SOURCES)
    get_filename_component(_name ${_src} NAME_WE)
    _tarvik_register_test(${_name} ${T_TARGET} OFF)
  endforeach()
  foreach(_src IN LISTS T_XVFB)
    get_filename_component(_name ${_src} NAME_WE)
    _tarvik_register_test(${_name} ${T_TARGET} ON)
  endforeach()
endfunction()

# tarvik_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(tarvik_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
  set_target_properties(${B_NAME} PROPERTIES UNITY_BUILD OFF)
endfunction()

# tarvik_add_tests_in_folder(LIBS <targets...> [APART <files...>] [SOURCES <files...>]
#                            [XVFB <files...>] [EXTRA <files...>])
# The test_*.cpp of the calling folder as one executable, tests_<folder>, each file a test
# named after it. Files in APART are executables of their own with the same libraries;
# SOURCES and XVFB add tests from subfolders (offscreen, on their own X server).
function(tarvik_add_tests_in_folder)
  cmake_parse_arguments(F "" "" "LIBS;APART;SOURCES;XVFB;EXTRA" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  set(_on_x "")
  foreach(_src IN LISTS F_XVFB)
    get_filename_component(_file ${_src} NAME)
    list(APPEND _on_x ${_file})
  endforeach()
  set(_together "")
  foreach(_src ${_tests} ${F_SOURCES})
    get_filename_component(_file ${_src} NAME)
    if(_file IN_LIST _on_x)
      continue()
    elseif(_file IN_LIST F_APART)
      get_filename_component(_name ${_src} NAME_WE)
      tarvik_add_test(NAME ${_name} SOURCES ${_src} LIBS ${F_LIBS})
    else()
      list(APPEND _together ${_src})
    endif()
  endforeach()
  if(NOT _together AND NOT F_XVFB)
    return()
  endif()
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "[^A-Za-z0-9]" "_" _target ${_folder})
  set(TARVIK_FOLDER_TESTS ${_target} PARENT_SCOPE)
  tarvik_add_tests(TARGET ${_target} SOURCES ${_together} XVFB ${F_XVFB} EXTRA ${F_EXTRA} LIBS ${F_LIBS})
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

# The moc output of a target's headers joins its last unit instead of a unit of its own: that
# unit has parsed the Qt headers and many of the classes' own already, while a unit of moc
# output alone parses them all again (a tenth of a clean build's CPU time went there, 4 of the
# 5 seconds of a library's moc unit are saved). Targets compiled a source to a unit keep it.
function(tarvik_join_moc_units dir)
  _tarvik_targets_below(${dir} _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_automoc ${_t} AUTOMOC)
    get_target_property(_unity ${_t} UNITY_BUILD)
    if(NOT _automoc OR NOT _unity)
      continue()
    endif()
    get_target_property(_bin ${_t} BINARY_DIR)
    get_target_property(_autogen ${_t} AUTOGEN_BUILD_DIR)
    if(NOT _autogen)
      set(_autogen ${_bin}/${_t}_autogen)
    endif()
    set(_mocs ${_autogen}/mocs_compilation.cpp)
    set(_unit ${_bin}/${_t}_moc_unit.cpp)
    file(CONFIGURE OUTPUT ${_unit} CONTENT "#include \"${_mocs}\"\n" @ONLY)
    target_sources(${_t} PRIVATE ${_unit})
    set_source_files_properties(${_unit} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
    set_source_files_properties(${_mocs} TARGET_DIRECTORY ${_t} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  endforeach()
endfunction()
