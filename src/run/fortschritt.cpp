#include "run/fortschritt.h"

#include <algorithm>

#include "system/konsole.h"
#include "system/unterbrechung.h"

namespace {

constexpr auto kErsteAnzeige = std::chrono::seconds(1);
constexpr auto kAbstand = std::chrono::milliseconds(250);
// A window narrower than this shows no line.
constexpr int kSchmalsteBreite = 20;

}  // namespace

Fortschrittsanzeige::Fortschrittsanzeige(std::FILE* kanal)
    : kanal_(kanal && IstTerminal(kanal) ? kanal : nullptr), anfang_(Uhr::now()) {}

void Fortschrittsanzeige::zeige(const char* schritt, std::int64_t erledigt, std::int64_t gesamt) {
  if (!kanal_ || gesamt <= 0) return;
  zeige(std::string(schritt) + ", " + std::to_string(erledigt * 100 / gesamt) + " %");
}

void Fortschrittsanzeige::zeige(const std::string& text) {
  if (!kanal_) return;
  const Uhr::time_point jetzt = Uhr::now();
  if (jetzt - anfang_ < kErsteAnzeige || (breite_ > 0 && jetzt - zuletzt_ < kAbstand)) return;
  zuletzt_ = jetzt;
  // A run sent to the background leaves the terminal alone.
  if (!ImVordergrund(kanal_)) return;
  std::string zeile = "Kragenglaetter: " + text;
  // Within the window as it is now, one column spare, so that the line
  // never wraps and "\r" reaches its start; too narrow a window gets none.
  const int fenster = Terminalbreite(kanal_);
  if (fenster > 0 && fenster < kSchmalsteBreite) return loesche();
  if (fenster > 0) zeile.resize(std::min(zeile.size(), static_cast<std::size_t>(fenster - 1)));
  // The line before goes first, however the window changed meanwhile.
  std::fflush(kanal_);
  if (breite_ > 0) LoescheZeile(fileno(kanal_), breite_);
  else std::fputc('\r', kanal_);
  std::fwrite(zeile.data(), 1, zeile.size(), kanal_);
  std::fflush(kanal_);
  breite_ = zeile.size();
  MerkeTerminalzeile(kanal_, breite_);
}

void Fortschrittsanzeige::loesche() {
  if (breite_ == 0) return;
  MerkeTerminalzeile(nullptr, 0);
  if (ImVordergrund(kanal_)) {
    std::fflush(kanal_);
    LoescheZeile(fileno(kanal_), breite_);
  }
  breite_ = 0;
}
