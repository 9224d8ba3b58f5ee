// The file operations the tool needs beyond the C library, for POSIX systems
// and Windows alike. Names are byte strings as the C library takes them (the
// ANSI code page on Windows). Failures return false or nullptr with errno set.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens name for writing, created when absent, takes an exclusive lock on it
// (an advisory lock on POSIX, a share mode that denies writing on Windows)
// and only then empties it. belegt tells that another process holds the lock;
// the file is then left as it was.
std::FILE* OeffneGesperrt(const std::string& name, bool& belegt);

// A temporary file beside a target, which takes the target's place in one
// step once it is complete. Where the system allows (Linux), it has no name
// until then, so that not even a killed process or a power loss leaves it
// behind; else it has a short hidden name (".kragen-" and eight random
// characters), which fits wherever the target's name fits.
struct Vorlaeufig {
  std::string ziel;  // the file to be replaced
  std::string name;  // in ziel's folder; empty while the file has none
  // POSIX: ziel's folder, and a second descriptor of a file without a name.
  // Windows: the file's handle, opened so that it can be deleted while open.
  std::intptr_t ordner = -1, griff = -1;
  bool da() const { return ordner >= 0 || griff >= 0; }
};

// Creates it for writing; nullptr with errno when the folder takes no new
// file (EACCES or EPERM there) or something else fails.
std::FILE* ErzeugeVorlaeufig(const std::string& ziel, Vorlaeufig& vorlaeufig);

// Puts it, once its FILE is closed, in the place of its target; false with
// errno. On success it has left its own name, if it had one.
bool SetzeAnDieStelle(Vorlaeufig& vorlaeufig);

// Removes what is left of it and forgets it.
void Verwirf(Vorlaeufig& vorlaeufig);

// The file a write under name reaches: symbolic links followed (a relative
// link from its own folder), name itself when it is none; empty when the
// links do not end in a file name.
std::string Linkziel(const std::string& name);

// What stands under name, links followed: nothing, a regular file without
// further hard links, or something else (a folder, a device, a FIFO, a file
// with more than one name).
enum class Dateiart { Fehlt, Einfach, Anders };
Dateiart ArtDerDatei(const std::string& name);

// The existing file can be opened for writing; nothing is changed.
bool Beschreibbar(const std::string& name);

// The open file takes the permission bits of vorbild (POSIX only).
void UebernimmRechte(std::FILE* datei, const std::string& vorbild);

// A second handle on an open file for reading raw, sharing its offset, that
// stays usable when the first is closed; unbuffered.
std::FILE* ZweiterZugang(std::FILE* datei);

// What tells that a file is still the one read, with the same contents: the
// file itself (device and inode, or volume and file ID), its size and the
// times of its last change (on POSIX also of its status, which no program
// can set back).
struct Dateikennung {
  std::uint64_t geraet = 0, knoten = 0, groesse = 0;
  std::int64_t geaendert = 0, statusGeaendert = 0;  // in nanoseconds
  bool operator==(const Dateikennung&) const = default;
};
// Of an open file, and of the file a name leads to; false with errno set.
bool KennungDerDatei(std::FILE* datei, Dateikennung& kennung);
bool KennungDesNamens(const std::string& name, Dateikennung& kennung);

// Starts writing the bytes [von, bis) of the open file out to its device,
// without waiting for it; where the system has no such call, nothing.
void StarteRueckschreiben(std::FILE* datei, std::int64_t von, std::int64_t bis);
