// The command line. Without arguments the tool runs the job of its working
// folder; the switches only add to that or ask for a text instead:
//   -h, --help     usage on standard output, no run
//   -V, --version  name and version on standard output, no run
//   --strict       a run that ends with a FEHLER line exits with status 1
//                  and shows that line on standard error
//   --threads N    the grid records are read and written on N threads
//   --report[=json] after a run that succeeded, what the smoothing did
// An unknown, repeated or malformed argument is refused before any file is touched.
#pragma once

#include <optional>
#include <span>
#include <string>

struct Schalter {
  enum class Aufgabe { Lauf, Hilfe, Version };
  Aufgabe aufgabe = Aufgabe::Lauf;
  bool streng = false;
  unsigned threads = 0;  // 0: as many as pay
  enum class Bericht { Keiner, Text, Json, Html };
  Bericht bericht = Bericht::Keiner;
};

// The switches of argumente (argv without the program name); nullopt with a
// one-line message in fehler when an argument is unknown, repeated or malformed.
std::optional<Schalter> LeseSchalter(std::span<const char* const> argumente, std::string& fehler);

// The text of --help, and the line of --version.
std::string Hilfetext();
std::string Versionszeile();
