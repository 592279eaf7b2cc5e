# Fails the build when a core source includes a toolkit or GL header.
# Called with -DFILES=<;-list of absolute paths>.
set(offenders "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](wx/|GL/|epoxy/|GLES|glad/)")
  if(hits)
    list(APPEND offenders "${file}: ${hits}")
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  message(FATAL_ERROR "The core library must not include wx or GL headers:\n${offenders}")
endif()
