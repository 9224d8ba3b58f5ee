# Writes the manual page for the places of one installation, so that its
# FILES and EXAMPLES name where that installation puts the example folder
# and the picture script. Included at configure time for the page in the
# build tree, and at install time (install(CODE)), where the prefix is the
# one installed to.
# In: KRAGEN_QUELLE (the page's .in), KRAGEN_ZIEL (the page to write),
#     PROJECT_VERSION, and either KRAGEN_BEIGABEN (the installed folder that
#     holds examples/gelaende/ and tools/kragenbild.py) or KRAGEN_ARCHIV (the
#     top folder of an unpacked archive, which holds the tool, gelaende/ and
#     kragenbild.py side by side); KRAGEN_PACKEN ON compresses the page as
#     Debian wants it (KRAGEN_ZIEL.gz).

if(DEFINED KRAGEN_ARCHIV)
  set(beispiel "${KRAGEN_ARCHIV}/gelaende")
  set(programm "../${KRAGEN_ARCHIV}/Kragenglaetter")
  set(bild "../${KRAGEN_ARCHIV}/kragenbild.py")
  set(KRAGEN_BEIGABENORT "in the archive, beside the tool")
  set(KRAGEN_BEISPIELSTART ", started in the folder the archive was unpacked in,")
else()
  set(beispiel "${KRAGEN_BEIGABEN}/examples/gelaende")
  set(programm "Kragenglaetter")
  set(bild "${KRAGEN_BEIGABEN}/tools/kragenbild.py")
  set(KRAGEN_BEIGABENORT "installed with the tool")
  set(KRAGEN_BEISPIELSTART "")
endif()
# Names as roff shows them: a backslash is no escape, a hyphen stays a
# hyphen when copied from the page.
foreach(name beispiel programm bild)
  string(REPLACE "\\" "\\e" ${name} "${${name}}")
  string(REPLACE "-" "\\-" ${name} "${${name}}")
endforeach()
set(KRAGEN_BEISPIELORDNER "${beispiel}")
set(KRAGEN_PROGRAMM "${programm}")
set(KRAGEN_BILDSKRIPT "${bild}")
configure_file("${KRAGEN_QUELLE}" "${KRAGEN_ZIEL}" @ONLY)
if(KRAGEN_PACKEN)
  execute_process(COMMAND gzip -9nf "${KRAGEN_ZIEL}" RESULT_VARIABLE fehler)
  if(fehler)
    message(FATAL_ERROR "gzip ${KRAGEN_ZIEL}: ${fehler}")
  endif()
endif()
