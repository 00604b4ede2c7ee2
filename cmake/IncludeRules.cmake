# The include rules. Every target states here which folders (or files) are its
# own; what it may include follows from what it links. frontline_include_rules()
# writes the map to include_rules.json at configure time, and
# cmake/check_includes.py compares every #include in src/, tests/ and bench/
# with it: before anything compiles in every build, and as the ctest test
# "include_rules". A broken rule fails the build with the file, the line and
# the rule's name.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

# frontline_include_scope(TARGET KIND platform|game|test|bench|support
#                         [DIRS dir...] [FILES file...])
# Headers and sources directly in DIRS, and FILES, belong to TARGET. Headers
# of a "support" scope are checked as part of each target that includes them.
function(frontline_include_scope target)
  cmake_parse_arguments(S "" "KIND" "DIRS;FILES" ${ARGN})
  set(dirs "")
  foreach(d ${S_DIRS})
    file(RELATIVE_PATH r ${PROJECT_SOURCE_DIR} ${d})
    list(APPEND dirs ${r})
  endforeach()
  set(files "")
  foreach(f ${S_FILES})
    file(RELATIVE_PATH r ${PROJECT_SOURCE_DIR} ${f})
    list(APPEND files ${r})
  endforeach()
  file(RELATIVE_PATH lists ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  set_property(GLOBAL APPEND PROPERTY FRONTLINE_SCOPES ${target})
  set_property(GLOBAL PROPERTY FRONTLINE_SCOPE_${target}_KIND ${S_KIND})
  set_property(GLOBAL PROPERTY FRONTLINE_SCOPE_${target}_DIRS ${dirs})
  set_property(GLOBAL PROPERTY FRONTLINE_SCOPE_${target}_FILES ${files})
  set_property(GLOBAL PROPERTY FRONTLINE_SCOPE_${target}_LISTS ${lists})
endfunction()

# frontline_wrapped_library(TARGET NAME name HEADERS pattern...)
# A library only the targets linking TARGET may include (patterns match the
# text between the brackets of an #include); game code never does.
function(frontline_wrapped_library target)
  cmake_parse_arguments(L "" "NAME" "HEADERS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY FRONTLINE_WRAPPED ${target})
  set_property(GLOBAL PROPERTY FRONTLINE_WRAPPED_${target}_NAME ${L_NAME})
  set_property(GLOBAL PROPERTY FRONTLINE_WRAPPED_${target}_HEADERS ${L_HEADERS})
endfunction()

function(_frontline_json_list out)
  set(items "")
  foreach(v IN LISTS ARGN)
    string(REPLACE "\\" "\\\\" v "${v}")
    string(REPLACE "\"" "\\\"" v "${v}")
    list(APPEND items "\"${v}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(_frontline_property out target property)
  get_target_property(v ${target} ${property})
  if(NOT v)
    set(v "")
  endif()
  # Links made from another directory come wrapped in "::@(...)" markers.
  list(FILTER v EXCLUDE REGEX "^::@")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# Call once, after every target is defined.
function(frontline_include_rules)
  get_property(scopes GLOBAL PROPERTY FRONTLINE_SCOPES)
  set(targets "")
  foreach(t ${scopes})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      _frontline_property(links ${t} INTERFACE_LINK_LIBRARIES)
    else()
      _frontline_property(links ${t} LINK_LIBRARIES)
    endif()
    _frontline_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    _frontline_property(interface_includes ${t} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(p KIND DIRS FILES LISTS)
      get_property(${p} GLOBAL PROPERTY FRONTLINE_SCOPE_${t}_${p})
    endforeach()
    _frontline_json_list(links "${links}")
    _frontline_json_list(interface "${interface}")
    _frontline_json_list(interface_includes "${interface_includes}")
    _frontline_json_list(DIRS "${DIRS}")
    _frontline_json_list(FILES "${FILES}")
    string(CONCAT entry
      "    {\"name\": \"${t}\", \"kind\": \"${KIND}\", \"lists\": \"${LISTS}\",\n"
      "     \"dirs\": ${DIRS}, \"files\": ${FILES}, \"links\": ${links},\n"
      "     \"interface\": ${interface}, \"interface_includes\": ${interface_includes}}")
    list(APPEND targets "${entry}")
  endforeach()
  list(JOIN targets ",\n" targets)

  get_property(wrapped GLOBAL PROPERTY FRONTLINE_WRAPPED)
  set(libraries "")
  foreach(l ${wrapped})
    get_property(name GLOBAL PROPERTY FRONTLINE_WRAPPED_${l}_NAME)
    get_property(headers GLOBAL PROPERTY FRONTLINE_WRAPPED_${l}_HEADERS)
    _frontline_property(dirs ${l} INTERFACE_INCLUDE_DIRECTORIES)
    _frontline_json_list(headers "${headers}")
    _frontline_json_list(dirs "${dirs}")
    string(CONCAT entry
      "    {\"target\": \"${l}\", \"name\": \"${name}\",\n"
      "     \"headers\": ${headers}, \"include_dirs\": ${dirs}}")
    list(APPEND libraries "${entry}")
  endforeach()
  list(JOIN libraries ",\n" libraries)

  set(rules ${CMAKE_BINARY_DIR}/include_rules.json)
  string(CONCAT json
    "{\n  \"root\": \"${PROJECT_SOURCE_DIR}\",\n"
    "  \"scan\": [\"src\", \"tests\", \"bench\"],\n"
    "  \"include_roots\": [\"src\", \"tests/support\"],\n"
    "  \"targets\": [\n${targets}\n  ],\n"
    "  \"libraries\": [\n${libraries}\n  ]\n}\n")
  file(WRITE ${rules}.new "${json}")
  configure_file(${rules}.new ${rules} COPYONLY)

  set(script ${PROJECT_SOURCE_DIR}/cmake/check_includes.py)
  set(stamp ${CMAKE_BINARY_DIR}/include_rules.ok)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
    ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} --rules ${rules} --stamp ${stamp}
    DEPENDS ${script} ${rules} ${sources}
    COMMENT "Checking every #include against the module map"
    VERBATIM)
  add_custom_target(include_rules ALL DEPENDS ${stamp})
  # Nothing compiles before the rules hold.
  foreach(t ${scopes})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(${t} include_rules)
    endif()
  endforeach()
  if(FRONTLINE_BUILD_TESTS)
    add_test(NAME include_rules COMMAND ${Python3_EXECUTABLE} ${script} --rules ${rules})
  endif()
endfunction()
