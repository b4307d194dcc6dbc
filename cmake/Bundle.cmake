# The application bundle, made by every build: build/bundle/Taldorix.app with
#   Contents/Info.json, Contents/MacOS/{Taldorix,TaldorixUpdater},
#   Contents/PlugIns/QuillavenWidgets.appex/Contents/{Info.json,MacOS/QuillavenWidgets},
#   Contents/Resources/ (every file of resources/).
# Programs that do not exist in this tree are left out. `cmake --build build --target bundle`
# makes it alone; QUILLAVEN_VERSION sets its version.
set(QUILLAVEN_BUNDLE "${CMAKE_BINARY_DIR}/bundle/Taldorix.app")

set(QUILLAVEN_BUNDLED_PROGRAMS "")
set(bundle_arguments "")
foreach(program Taldorix TaldorixUpdater QuillavenWidgets)
  if(TARGET ${program})
    list(APPEND QUILLAVEN_BUNDLED_PROGRAMS ${program})
    list(APPEND bundle_arguments "-D${program}=$<TARGET_FILE:${program}>")
  endif()
endforeach()
if(CMAKE_STRIP)
  list(APPEND bundle_arguments "-DSTRIP=${CMAKE_STRIP}")
endif()

file(GLOB_RECURSE bundle_resources CONFIGURE_DEPENDS "${QUILLAVEN_SOURCE_RESOURCES}/*")
add_custom_command(
  OUTPUT "${QUILLAVEN_BUNDLE}/Contents/Info.json"
  COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${QUILLAVEN_BUNDLE}" "-DVERSION=${QUILLAVEN_BUILD_VERSION}"
          "-DRESOURCES=${QUILLAVEN_SOURCE_RESOURCES}" ${bundle_arguments}
          -P "${CMAKE_SOURCE_DIR}/cmake/MakeBundle.cmake"
  DEPENDS ${QUILLAVEN_BUNDLED_PROGRAMS} ${bundle_resources} "${CMAKE_SOURCE_DIR}/cmake/MakeBundle.cmake"
  COMMENT "Assembling Taldorix.app ${QUILLAVEN_BUILD_VERSION}"
  VERBATIM)
add_custom_target(bundle ALL DEPENDS "${QUILLAVEN_BUNDLE}/Contents/Info.json")
