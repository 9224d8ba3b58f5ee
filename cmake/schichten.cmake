# Run by the build for each library of src/: every quoted include of its
# sources and headers names a header of a folder the library may see, as
# folder/name.h. A compiler finds a quoted include beside the including file
# first, so "../topo/x.h" (or "numbers/../topo/x.h") would slip past the
# library's view of folders; this check does not let it.
#   cmake -DORDNER=... -DSICHTBAR=a;b -DDATEIEN=x.cpp;y.h -DMARKE=stamp -P schichten.cmake
cmake_minimum_required(VERSION 3.20)
foreach(datei IN LISTS DATEIEN)
  file(STRINGS "${datei}" zeilen REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(zeile IN LISTS zeilen)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" pfad "${zeile}")
    string(REGEX MATCH "^[^/]*" erster "${pfad}")
    if(pfad MATCHES "\\.\\." OR NOT pfad MATCHES "/" OR NOT erster IN_LIST SICHTBAR)
      message(FATAL_ERROR "${datei}: #include \"${pfad}\" is outside what src/${ORDNER} may see: ${SICHTBAR}")
    endif()
  endforeach()
endforeach()
file(TOUCH "${MARKE}")
