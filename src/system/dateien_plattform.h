// What dateien.cpp needs of dateien_posix.cpp and dateien_windows.cpp to
// build the common operations of dateien.h. Within this folder only.
#pragma once

#include <cstdio>
#include <string>

#include "system/dateien.h"

// The file a write under name reaches: symbolic links followed (a relative
// link from its own folder), name itself when it is none; empty when the
// links do not end in a file name.
std::string Linkziel(const std::string& name);

// What stands under name, symbolic links followed unless linksFolgen is
// false: nothing, a regular file without further hard links, or something
// else (a folder, a device, a FIFO, a file with more than one name, and an
// unfollowed symbolic link).
enum class Dateiart { Fehlt, Einfach, Anders };
Dateiart ArtDerDatei(const std::string& name, bool linksFolgen = true);

// The existing file can be opened for writing; nothing is changed.
bool Beschreibbar(const std::string& name);

// The open file takes the owner (where the system lets it) and the
// permission bits of vorbild (POSIX only).
void UebernimmRechte(std::FILE* datei, const std::string& vorbild);

// The temporary file of vorlaeufig beside ziel (see Vorlaeufig); nullptr
// with errno when the folder takes no new file or could not let it take the
// target's place (EACCES, EPERM), when the target's name is too long for
// the folder (ENAMETOOLONG), or when something else fails.
std::FILE* ErzeugeVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig);

// The same, but only a file without a name, open for reading and writing;
// nullptr with errno where there is none.
std::FILE* ErzeugeUnbenannte(const std::string& ziel, Vorlaeufig& vorlaeufig);

// The file of a name as the system compares it: on Windows "name::$DATA"
// (or "name:strom") is a stream of "name", the first of them its data.
std::string DateiDesStroms(const std::string& name);

// A stream over the file of name, opened as std::fopen opens it.
std::FILE* OeffneStrom(const std::string& name, const char* modus);

// A FILE for writing through a handle of the system's; the handle is closed
// when that fails.
std::FILE* AlsDatei(Systemgriff griff);

// An existing file opened for writing, its contents as they are, without
// asking to create it: Linux refuses a creating open of another user's file
// in a sticky folder (fs.protected_regular) although the file itself may be
// written. nullptr with errno ENOENT where there is none.
std::FILE* OeffneVorhandeneZumSchreiben(const std::string& name);

// The short hidden name of a temporary file, random each time.
std::string VorlaeufigerName();

