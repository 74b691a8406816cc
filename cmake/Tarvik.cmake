include(${CMAKE_CURRENT_LIST_DIR}/Sanitize.cmake)

# tarvik_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [XVFB])
# A QtTest executable registered with ctest. Logic tests run on the offscreen platform;
# XVFB tests run inside their own virtual X server.
function(tarvik_add_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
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
