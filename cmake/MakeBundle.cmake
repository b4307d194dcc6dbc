# Assembles the application bundle (run with cmake -P):
#   BUNDLE     the "<name>.app" folder to make (replaced as a whole)
#   VERSION    "CFBundleShortVersionString" of the application and its extension
#   RESOURCES  the folder whose every file goes into Contents/Resources
#   Taldorix, TaldorixUpdater, QuillavenWidgets   the programs, each optional
#   STRIP      optional strip tool; debug information stays in the build tree
foreach(required BUNDLE VERSION RESOURCES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MakeBundle: ${required} is not set")
  endif()
endforeach()

set(partial "${BUNDLE}.partial")
file(REMOVE_RECURSE "${partial}")
set(contents "${partial}/Contents")
file(MAKE_DIRECTORY "${contents}/MacOS" "${contents}/PlugIns" "${contents}/Resources")

function(bundle_program source folder)
  file(COPY "${source}" DESTINATION "${folder}")
  if(STRIP)
    get_filename_component(name "${source}" NAME)
    execute_process(COMMAND "${STRIP}" --strip-debug "${folder}/${name}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "MakeBundle: could not strip ${name}")
    endif()
  endif()
endfunction()

foreach(program Taldorix TaldorixUpdater)
  if(${program})
    bundle_program("${${program}}" "${contents}/MacOS")
  endif()
endforeach()

file(COPY "${RESOURCES}/" DESTINATION "${contents}/Resources")

file(WRITE "${contents}/Info.json" "{
  \"CFBundleIdentifier\": \"ir.taldorix.widget.macos\",
  \"CFBundleExecutable\": \"Taldorix\",
  \"CFBundleShortVersionString\": \"${VERSION}\"
}
")

if(QuillavenWidgets)
  set(appex "${contents}/PlugIns/QuillavenWidgets.appex/Contents")
  file(MAKE_DIRECTORY "${appex}/MacOS")
  bundle_program("${QuillavenWidgets}" "${appex}/MacOS")
  file(WRITE "${appex}/Info.json" "{
  \"CFBundleIdentifier\": \"ir.taldorix.widget.macos.widgets\",
  \"CFBundleExecutable\": \"QuillavenWidgets\",
  \"CFBundleShortVersionString\": \"${VERSION}\",
  \"NSExtension\": {
    \"NSExtensionPointIdentifier\": \"com.apple.widgetkit-extension\"
  }
}
")
endif()

file(REMOVE_RECURSE "${BUNDLE}")
file(RENAME "${partial}" "${BUNDLE}")
