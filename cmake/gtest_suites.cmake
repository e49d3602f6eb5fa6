# Run by CTest (from each test program's include file): one CTest test per GoogleTest suite of
# the program, named <program>.<suite> and running every case of the suite in one process. The
# list of suites is asked of the program once after each build of it and kept beside it.
#
# In: TARV_EXE (the program), TARV_PROGRAM (its name), TARV_LIST (where the list is kept),
#     TARV_WORKDIR, TARV_TIMEOUT.

if(NOT EXISTS "${TARV_EXE}")
  add_test("${TARV_PROGRAM}.NOT_BUILT" "${TARV_EXE}")
  return()
endif()

if(NOT EXISTS "${TARV_LIST}" OR "${TARV_EXE}" IS_NEWER_THAN "${TARV_LIST}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${TARV_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${TARV_WORKDIR}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE listed
    TIMEOUT 120)
  if(NOT listed EQUAL 0)
    # A program that cannot even list its cases fails as one test, which shows why.
    add_test("${TARV_PROGRAM}.NOT_LISTED" "${TARV_EXE}" --gtest_list_tests)
    set_tests_properties("${TARV_PROGRAM}.NOT_LISTED" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  # Suite lines start in the first column and end with a dot (typed suites add "  # TypeParam
  # = ..."); case lines are indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  set(cases 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      if(suite)
        list(APPEND suites "${suite}=${cases}")
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(cases 0)
    elseif(line MATCHES "^  [^ ]")
      math(EXPR cases "${cases} + 1")
    endif()
  endforeach()
  if(suite)
    list(APPEND suites "${suite}=${cases}")
  endif()
  file(WRITE "${TARV_LIST}" "set(TARV_SUITES \"${suites}\")\n")
endif()

include("${TARV_LIST}")
foreach(entry IN LISTS TARV_SUITES)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${entry}")
  set(suite "${CMAKE_MATCH_1}")
  set(cases "${CMAKE_MATCH_2}")
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(name "${TARV_PROGRAM}.${suite}")
  add_test("${name}" "${TARV_EXE}" "--gtest_filter=${suite}.*" --gtest_brief=1)
  # The larger suites start first, so that none is left running alone at the end.
  set_tests_properties("${name}" PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    WORKING_DIRECTORY "${TARV_WORKDIR}"
    TIMEOUT "${TARV_TIMEOUT}"
    COST "${cases}")
endforeach()
