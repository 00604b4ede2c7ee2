# frontline_module(NAME DEPS ...): one library per source folder, from the .cpp
# files in that folder. A module links only to the modules it builds on; the
# include rules (IncludeRules.cmake) fail the build on an include from
# anywhere else.
function(frontline_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  frontline_include_scope(${name} KIND platform DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# frontline_tests(NAME LIBS ...): one test program from the .cpp files of the
# current tests folder; each GoogleTest case becomes its own ctest entry.
function(frontline_tests name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  set(props ENVIRONMENT "FRONTLINE_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  frontline_include_scope(${name} KIND test DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# frontline_window_tests(NAME TIMEOUT S [LIBS ...] [DIRS ...]): a test program
# that opens real windows. Each case runs under its own virtual display with
# Mesa's software GL (xvfb-run), and the cases take turns, as xvfb-run picks
# display numbers racily. DIRS are further include folders of the program.
function(frontline_window_tests name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;DIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE frontline_app test_support GTest::gtest ${T_LIBS})
  if(T_DIRS)
    target_include_directories(${name} PRIVATE ${T_DIRS})
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "xvfb-run;-a;-s;-screen 0 1600x1000x24")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "FRONTLINE_ASSETS=${PROJECT_SOURCE_DIR}/assets" LABELS window
                                  RESOURCE_LOCK xvfb TIMEOUT ${T_TIMEOUT})
  frontline_include_scope(${name} KIND test DIRS ${CMAKE_CURRENT_SOURCE_DIR} ${T_DIRS})
endfunction()
