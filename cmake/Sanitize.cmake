# The tests a sanitized build runs: those that need no display and link only the logic
# libraries below (models, codecs, stores, parsers, geometry, platform clients) and the test
# support. Each gets the ctest label `sanitize` and is built by the target `sanitize-tests`,
# so a sanitized build compiles only what they link. The views (QML modules, their compiled
# QML and shaders) and the program would more than double the build: a 2-core CI run could
# not hold both builds within the hour.
set(TARVIK_SANITIZED_LIBRARIES
  tarvik_codec tarvik_settings_model tarvik_platform tarvik_platform_linux tarvik_platform_pulse
  tarvik_platform_linux_calendar tarvik_platform_linux_apps tarvik_mpris tarvik_x11
  tarvik_notch_outline tarvik_notch_chrome tarvik_notch_interaction tarvik_glass_params tarvik_onboarding_mascot
  tarvik_live_activities tarvik_calendar tarvik_tray tarvik_nook tarvik_updates
  # springs, debounce and animation maths; its QML module only exposes them
  tarvik_ui_motion
  tarvik_test_support tarvik_test_main)

function(_tarvik_link_closure target out)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_target_property(_links ${_t} LINK_LIBRARIES)
    get_target_property(_ilinks ${_t} INTERFACE_LINK_LIBRARIES)
    foreach(_l IN LISTS _links _ilinks)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
      if(TARGET ${_l})
        get_target_property(_aliased ${_l} ALIASED_TARGET)
        if(_aliased)
          set(_l ${_aliased})
        endif()
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_AT _seen 0)
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Called for each test that needs no display, once the libraries its executable (`target`,
# the test's own name when not given) links are defined.
function(tarvik_mark_if_logic_test test)
  set(target ${test})
  if(ARGC GREATER 1)
    set(target ${ARGV1})
  endif()
  _tarvik_link_closure(${target} _closure)
  list(JOIN TARVIK_SANITIZED_LIBRARIES "|" _allowed)
  foreach(_t IN LISTS _closure)
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported)
      continue()
    endif()
    # A QML module's own parts (plugin, resources, compiled QML) go with it.
    if(NOT _t MATCHES "^(${_allowed})(plugin)?(_init|_resources_[0-9]+|_qmlcache|_shaders)?$")
      return()
    endif()
  endforeach()
  set_property(TEST ${test} APPEND PROPERTY LABELS sanitize)
  add_dependencies(sanitize-tests ${target})
endfunction()
