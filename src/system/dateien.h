// Files as the operating system keeps them: opening, writing and closing
// them, telling whether a file is still the one read, whether two names
// lead to one file, and an output that takes its target's place only once
// it is complete. One contract, implemented in dateien_posix.cpp and
// dateien_windows.cpp. Names are byte strings as the C library takes them
// (the ANSI code page on Windows); a name holding a NUL opens nothing.
// Failures return false, nullptr or an errno value, with errno set.
// The POSIX build makes every call through the system table
// (systemaufrufe_posix.h), so that tests meet its faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// A handle of the system's own (a POSIX descriptor, a Windows HANDLE),
// opaque above this layer.
struct Systemgriff {
  std::intptr_t wert = -1;
  explicit operator bool() const { return wert != -1; }
};

// For reading from the start, and for writing in place: created when
// absent, its contents as they are until LeereDatei, so that what an open
// reached can be checked before anything of it is lost.
std::FILE* OeffneZumLesen(const std::string& name);
std::FILE* OeffneZumSchreiben(const std::string& name);

// Empties a file opened for writing, before anything is written to it: a
// regular file is cut to nothing, a FIFO or a device is written as it is.
// False with errno.
bool LeereDatei(std::FILE* datei);

// The open file is a regular file (on Windows a disk file), not a FIFO, a
// device or a console.
bool IstGewoehnlich(std::FILE* datei);

// Hands n bytes to the system, a short write going on from where it
// stopped; 0, or the errno of a write that failed (after writing what it
// could).
int SchreibeInDatei(std::FILE* datei, const char* daten, std::size_t n);

// Reads what the system gives at once, up to n bytes, at the file's
// position: 0 with gelesen = 0 at its end, or the errno of a failure.
int LiesAusDatei(std::FILE* datei, char* ziel, std::size_t n, std::size_t& gelesen);

// Closes the file; 0, or the errno of the failure.
int SchliesseDatei(std::FILE* datei);

// Moves the file's position to the byte offset; false where it cannot seek.
bool Springe(std::FILE* datei, std::int64_t position);

// Makes sure the next `bytes` bytes written at the end of the open file
// find room on its device, without changing its size. False with errno
// ENOSPC (or EDQUOT, EFBIG) when there is none; true where the system
// cannot tell (the room is then not sure).
bool ReserviereRaum(std::FILE* datei, std::uint64_t bytes);

// Starts writing the bytes [von, bis) of the open file out to its device,
// without waiting for it; where the system has no such call, nothing.
void StarteRueckschreiben(std::FILE* datei, std::int64_t von, std::int64_t bis);

// Takes room on its device for the first `bytes` bytes of a new file,
// without changing its size, so that writing them asks the file system for
// none piece by piece and a file it replaces is replaced without waiting
// for room to be found (ext4 finds it then). False where the system cannot
// or there is not that much room: the writes then ask for it as they go.
bool BelegeRaum(std::FILE* datei, std::uint64_t bytes);
// Lets go of the room taken beyond the file's end.
bool GibUebrigenRaumFrei(std::FILE* datei);

// Cuts a regular file back to `laenge` bytes; false with errno.
bool KuerzeDatei(std::FILE* datei, std::uint64_t laenge);

// What tells that a file is still the one read, with the same contents: the
// file itself (device and inode, or volume and file ID), its size and the
// times of its last change (on POSIX also of its status, which no program
// can set back).
struct Dateikennung {
  std::uint64_t geraet = 0, knoten = 0, groesse = 0;
  std::int64_t geaendert = 0, statusGeaendert = 0;  // in the system's own steps
  bool operator==(const Dateikennung&) const = default;
  // The same file, whatever became of it since.
  bool dieselbeDatei(const Dateikennung& andere) const {
    return geraet == andere.geraet && knoten == andere.knoten;
  }
};
// Of an open file, and of the file a name leads to; false with errno set.
bool KennungDerDatei(std::FILE* datei, Dateikennung& kennung);
bool KennungDesNamens(const std::string& name, Dateikennung& kennung);

// Lets the system drop the pages it keeps in memory of the regular file
// that name leads to, unless that is the file `ausser`: a file about to be
// replaced, so that its replacement can take their memory at once, and
// replacing it has less to free. Changes nothing of the file; nothing
// where the system has no such call or name leads to anything else.
void GibZwischenspeicherFrei(const std::string& name, const Dateikennung& ausser);

// Both names lead to one existing file: a link, ./name, a folder detour (and
// on Windows another case, trailing dots, .\ or a ::$DATA stream).
bool Dieselbe(const std::string& a, const std::string& b);
// name leads to one of the existing files geschuetzt names.
bool FuehrtAufGeschuetzte(const std::string& name, std::span<const std::string> geschuetzt);
// name leads to the open file itself, whatever name it was opened by: what
// was opened is judged, not what a name may lead to by now.
bool FuehrtZurDatei(const std::string& name, std::FILE* datei);
// name is a regular file by that name alone: no symbolic link, no further
// hard link, no device, FIFO or folder.
bool IstEigeneDatei(const std::string& name);
// What name leads to where that is no file that can be read from its start
// again and again: "a folder", "a FIFO or pipe", "a terminal", "a device",
// "a socket"; empty for a regular file (or a disk) and where name leads to
// nothing.
std::string Nichtdateiart(const std::string& name);

// A temporary file beside a target, which takes the target's place in one
// step once it is complete. Where the system allows (Linux), it has no name
// until then, so that not even a killed process or a power loss leaves it
// behind; else it has a short hidden name (".kragen-" and eight random
// characters), which fits wherever the target's name fits.
struct Vorlaeufig {
  std::string ziel;  // the file to be replaced
  std::string name;  // in ziel's folder; empty while the file has none
  std::string alt;   // in ziel's folder: the file it replaced, until that is let go
  // POSIX: ziel's folder, and a second descriptor of a file without a name.
  // Windows: the file's handle, opened so that it can be deleted while open.
  Systemgriff ordner, griff;
  bool amOrt = false;  // no temporary file: the target is written in place
  bool da() const { return static_cast<bool>(ordner) || static_cast<bool>(griff); }
};

// Opens name for writing so that it replaces the file of that name only
// through SetzeAnDieStelle: that file is the one a write under the name
// would reach (a symbolic link is followed and stays a link), and an
// existing one lends its permission bits. Signals must be held
// (unterbrechung.h) until the caller has registered it.
// nullptr with vorlaeufig.amOrt where the name is to be written in place,
// by OeffneZumSchreiben: an existing target that is not a regular file (a
// device, a FIFO) or that has further hard links (renaming would part it
// from them), and an output whose folder takes no new file at all (EACCES
// or EPERM there). The caller opens it outside any hold of signals, since
// opening a FIFO waits for its reader. nullptr with errno otherwise: a
// temporary file that cannot be had for another reason would tear the
// previous output if the run then failed.
std::FILE* OeffneZumErsetzen(const std::string& name, Vorlaeufig& vorlaeufig);

// Puts the temporary file, once its FILE is closed, in its target's place;
// false with errno and the name of the operation that failed, with the
// target as it was. On success it has left its own name, if it had one,
// and the file it replaced, if any, stands beside it under a hidden name
// (alt) until VerwirfVorigen lets it go or NimmZurueck puts it back: a run
// that cannot log its success leaves the target as it was.
bool SetzeAnDieStelle(Vorlaeufig& vorlaeufig, const char*& operation);
// The replaced file back under the target's name, or where there was none,
// the target's name removed; false with errno.
bool NimmZurueck(Vorlaeufig& vorlaeufig);
void VerwirfVorigen(Vorlaeufig& vorlaeufig);

// Removes what is left of it and forgets it.
void Verwirf(Vorlaeufig& vorlaeufig);

// A copy written ahead, before it is known whether it will take the
// target's place: a temporary file without a name (see Vorlaeufig) beside
// the file a write under name reaches, open for reading too (LiesAnStelle),
// so that nothing of it outlives the process. nullptr where the system has
// no such files (Windows, a folder whose file system makes none, named
// temporary files asked for by a test), and where OeffneZumErsetzen would
// make no temporary file either (a device, a FIFO, a file not writable).
std::FILE* OeffneUnbenannte(const std::string& name, Vorlaeufig& vorlaeufig);

// n bytes at the byte offset stelle, whatever the file's position, on any
// thread; 0, or the errno of the failure. A file that ends before is EIO,
// unless gelesen is given: it then takes how many bytes there were.
int LiesAnStelle(std::FILE* datei, std::int64_t stelle, char* ziel, std::size_t n, std::size_t* gelesen = nullptr);
int SchreibeAnStelle(std::FILE* datei, std::int64_t stelle, const char* daten, std::size_t n);

// The temporary file `von` (from OeffneUnbenannte, written through vonDatei)
// becomes the one of `nach` (from OeffneZumErsetzen, nothing written yet),
// with the owner and permission bits nach's has: nachDatei then writes into
// it, and SetzeAnDieStelle(nach) puts it in place. False, with both as they
// were, unless both have no name and lie in the same folder through the same
// mount.
bool UebernimmUnbenannte(std::FILE* nachDatei, Vorlaeufig& nach, std::FILE* vonDatei, const Vorlaeufig& von);
