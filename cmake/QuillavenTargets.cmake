# One static library per src/ folder, its sources found by glob so new files need no list edits.
# EXCLUDE names files (relative to the folder) kept out of the library, such as a program entry.
function(quillaven_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE quillaven_warnings)
endfunction()

# One test executable per area, labelled with the area so `ctest -L <area>` runs it alone.
# MAIN chooses the test main (tests/Support/Main): plain (the default), core (a
# QCoreApplication for an event loop), gui (a QApplication on the offscreen platform), or own
# for an area whose main must run before any application object (the real-desktop fixture).
# Every area links TestSupport (fakes, temporary folder).
function(quillaven_test_area name label)
  cmake_parse_arguments(ARG "" "MAIN" "LINKS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quillaven_test_area(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS} "
                        "(the test main is chosen with MAIN plain, core, gui or own)")
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN plain)
  endif()
  if(NOT ARG_MAIN MATCHES "^(plain|core|gui|own)$")
    message(FATAL_ERROR "quillaven_test_area(${name}): MAIN must be plain, core, gui or own, not ${ARG_MAIN}")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} TestSupport GTest::gmock quillaven_warnings)
  if(NOT ARG_MAIN STREQUAL "own")
    target_link_libraries(${name} PRIVATE quillaven_test_main_${ARG_MAIN})
  endif()
  target_compile_definitions(${name} PRIVATE
    QUILLAVEN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # Areas on an application object may define QObjects of their own.
  if(NOT ARG_MAIN STREQUAL "plain")
    quillaven_automoc(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label})
endfunction()

# Qt's moc for a globbed target. moc's own dependency list only names the files it already
# knows, so a file new to the glob would not be scanned: a generated header listing the
# sources makes the list a dependency.
function(quillaven_automoc name)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  get_target_property(sources ${name} SOURCES)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.h"
       CONTENT "// Sources of ${name} (for moc's dependencies): ${sources}\n")
  target_sources(${name} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.h")
endfunction()

# Adds every child folder that has a CMakeLists.txt, so a new library, program or test area
# needs no list edits; targets link by name, so the order does not matter.
function(quillaven_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child IN LISTS children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
