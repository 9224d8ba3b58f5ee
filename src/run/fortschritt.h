// The line on a terminal that shows how far a long run has come, updated in
// place: shown only where its channel is a terminal, first once the run has
// lasted a second, then at most a few times a second (a clock decides, not
// the records); erased before anything else is written there and when the
// run ends. Nothing of it reaches the log.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class Fortschrittsanzeige {
 public:
  // kanal null: nothing is ever shown.
  explicit Fortschrittsanzeige(std::FILE* kanal);
  ~Fortschrittsanzeige() { loesche(); }
  Fortschrittsanzeige(const Fortschrittsanzeige&) = delete;
  Fortschrittsanzeige& operator=(const Fortschrittsanzeige&) = delete;

  // "reading the grid, 45 %" and the like.
  void zeige(const char* schritt, std::int64_t erledigt, std::int64_t gesamt);
  void zeige(const std::string& text);

  // Takes the line off the terminal.
  void loesche();

 private:
  using Uhr = std::chrono::steady_clock;

  std::FILE* kanal_;
  Uhr::time_point anfang_, zuletzt_;
  std::size_t breite_ = 0;  // of the line shown, 0: none
};
