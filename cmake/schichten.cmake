# Run by the build for each library of src/: every quoted include of its
# sources and headers names a header of a folder the library may see, as
# folder/name.h, and the modules of the folder include each other in one
# direction only. A compiler finds a quoted include beside the including
# file first, so "../topo/x.h" (or "numbers/../topo/x.h") would slip past
# the library's view of folders; this check does not let it.
#   cmake -DORDNER=... -DSICHTBAR=a;b -DDATEIEN=x.cpp;y.h -DMARKE=stamp -P schichten.cmake
cmake_minimum_required(VERSION 3.20)

# A module is a header with its sources: x.h, x.cpp, x_posix.cpp,
# x_windows.cpp, and x_plattform.h, what x.cpp needs of the platform files.
function(modul_von name ergebnis)
  get_filename_component(stamm "${name}" NAME_WE)
  string(REGEX REPLACE "_(posix|windows|plattform)$" "" stamm "${stamm}")
  set(${ergebnis} "${stamm}" PARENT_SCOPE)
endfunction()

set(module)
foreach(datei IN LISTS DATEIEN)
  modul_von("${datei}" von)
  list(APPEND module "${von}")
  file(STRINGS "${datei}" zeilen REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(zeile IN LISTS zeilen)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" pfad "${zeile}")
    string(REGEX MATCH "^[^/]*" erster "${pfad}")
    if(pfad MATCHES "\\.\\." OR NOT pfad MATCHES "/" OR NOT erster IN_LIST SICHTBAR)
      message(FATAL_ERROR "${datei}: #include \"${pfad}\" is outside what src/${ORDNER} may see: ${SICHTBAR}")
    endif()
    if(erster STREQUAL ORDNER)
      modul_von("${pfad}" nach)
      if(NOT nach STREQUAL von)
        list(APPEND kanten_${von} "${nach}")
      endif()
    endif()
  endforeach()
endforeach()

# Takes away, again and again, the modules that include none of those left
# or that none of those left includes: what stays lies on a circle.
list(REMOVE_DUPLICATES module)
set(uebrig ${module})
while(uebrig)
  set(weg)
  foreach(m IN LISTS uebrig)
    set(nimmt FALSE)
    set(gibt FALSE)
    foreach(n IN LISTS kanten_${m})
      if(n IN_LIST uebrig)
        set(nimmt TRUE)
      endif()
    endforeach()
    foreach(n IN LISTS uebrig)
      if(m IN_LIST kanten_${n})
        set(gibt TRUE)
      endif()
    endforeach()
    if(NOT nimmt OR NOT gibt)
      list(APPEND weg "${m}")
    endif()
  endforeach()
  if(NOT weg)
    string(REPLACE ";" ", " uebrig "${uebrig}")
    message(FATAL_ERROR "src/${ORDNER}: these modules include each other in a circle: ${uebrig}")
  endif()
  list(REMOVE_ITEM uebrig ${weg})
endwhile()
file(TOUCH "${MARKE}")
