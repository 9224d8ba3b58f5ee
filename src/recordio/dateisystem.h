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

// Creates the file pfad for writing; fails with EEXIST when it exists. On
// Windows griff receives its handle, opened so that it can be deleted while
// open.
std::FILE* ErzeugeExklusiv(const std::string& pfad, void*& griff);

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

// Renames von to nach, replacing a file nach in one step.
bool ErsetzeDatei(const std::string& von, const std::string& nach);

// A second handle on an open file for reading raw, sharing its offset, that
// stays usable when the first is closed; unbuffered.
std::FILE* ZweiterZugang(std::FILE* datei);

// Starts writing the bytes [von, bis) of the open file out to its device,
// without waiting for it; where the system has no such call, nothing.
void StarteRueckschreiben(std::FILE* datei, std::int64_t von, std::int64_t bis);
