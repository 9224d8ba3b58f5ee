/*
 * Turns a fault into the diagnostic and exit status that end a run, and a log line into text for
 * the console. Melde gets its text from Diagnose, writes and flushes it, and returns the fault's
 * level as status. Diagnose words a memory fault itself and leaves the reason of every other kind
 * to meldungstext. Konsolenzeile stands apart from faults and works on byte ranges of a finished
 * line. Nothing is kept between calls.
 */
#include "run/laufende.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <utility>

#include "records/anzeige.h"
#include "system/konsole.h"

namespace {

const char* stufenname(int stufe) {
  switch (stufe) {
    case 4: return "warning";
    case 8: return "error";
    case 12: return "severe error";
    default: return "unrecoverable error";
  }
}

// A byte that would not show on a terminal is named by its code.
std::string zeichenname(unsigned char c) {
  // The blank (32) is left out as well, so it reads 0x20 rather than a pair of quotes with nothing
  // visible between.
  if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

// What grid-record faults say is the tool's own wording, longer than a value,
// with tokens of the record in it.
constexpr std::size_t kBefundbreite = 3 * kAnzeigebreite;

std::string meldungstext(const Laufzeitfehler& f) {
  switch (f.art) {
    case Fehlerart::ZeichenInZahl: {
      // spalte counts from 1. A column outside the record stands for a blank: column 81 of an
      // 80-byte record gives "character 0x20".
      unsigned char c = f.spalte >= 1 && f.spalte <= f.satz.size()
                            ? static_cast<unsigned char>(f.satz[f.spalte - 1]) : ' ';
      return "character " + zeichenname(c) + " cannot stand in a number";
    }
    case Fehlerart::TextStattZahl:
      return "quoted text " + (f.wert.empty() ? "" : ZeigeText(f.wert) + " ") +
             "where a number is expected";
    case Fehlerart::Wiederholungsfaktor:
      return "malformed repeat factor in " + ZeigeText(f.wert);
    case Fehlerart::GanzzahlBereich:
      return "integer " + ZeigeText(f.wert) + " out of range";
    case Fehlerart::RealBereich:
      return "real " + ZeigeText(f.wert) + " out of range";
    case Fehlerart::Gittersatz:
      return ZeigeText(f.wert, kBefundbreite);
    case Fehlerart::Dateiende:
      return "end of file";
    case Fehlerart::Dateioperation:
      // A failure the system did not report has its reason and nothing else.
      if (f.fehlernummer == 0 && !f.grund.empty()) return f.grund;
      // With no grund, operation "open" and error 2, Linux gives "No such file or directory: open
      // failed (error 2)".
      return (f.grund.empty() ? std::string(std::strerror(f.fehlernummer)) : f.grund) + ": " + f.operation +
             " failed (error " + std::to_string(f.fehlernummer) + ")";
    // Not reached from Diagnose, which returns before asking for this text.
    case Fehlerart::Speicher:
      break;
  }
  return {};
}

}  // namespace

std::string Diagnose(const Laufzeitfehler& f) {
  std::string text = "Kragenglaetter: " + std::string(stufenname(Stufe(f.art))) + " (" +
                     std::to_string(static_cast<int>(f.art)) + "): ";
  if (f.art == Fehlerart::Speicher) {
    // Memory that ran out beside the fields has no sizes to show.
    text += "the dynamic work area cannot be reserved for lack of memory";
    if (f.kb_benoetigt > 0)
      text += ": " + std::to_string(f.kb_belegt) + " KB in use, " + std::to_string(f.kb_benoetigt) + " KB required";
    return text + "\n";
  }
  text += meldungstext(f) + ", file " + ZeigeDateinamen(f.datei);
  if (f.satznummer > 0) text += ", record " + std::to_string(f.satznummer);
  text += "\n";
  // Only these kinds point at a column; a Gittersatz fault with spalte 0 concerns no single
  // position and shows no record.
  if (f.art == Fehlerart::ZeichenInZahl || (f.art == Fehlerart::Gittersatz && f.spalte > 0)) {
    const Satzanzeige anzeige = ZeigeSatz(f.satz, f.spalte);
    text += "position " + std::to_string(f.spalte) + " in the record:\n" + anzeige.satz + "\n" + anzeige.marke + "\n";
  }
  text += "at: " + f.ort + "\n";
  return f.nachtrag.empty() ? text : text + f.nachtrag + "\n";
}

LaufEnde Melde(const Laufzeitfehler& fehler) {
  const std::string text = Diagnose(fehler);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return {Stufe(fehler.art)};
}

std::string Konsolenzeile(std::string_view satz, std::span<const Fremdbereich> fremd) {
  std::string text;
  std::size_t bis = 0;  // converted or passed on up to here
  for (const Fremdbereich& bereich : fremd) {
    // Keeps bis from running backwards: a range that overlaps the one before would make the
    // unsigned difference below wrap, and a start past the end would make substr throw.
    if (bereich.anfang < bis || bereich.anfang > satz.size()) continue;
    // Cut by subtraction, since anfang + laenge could overflow. In "FEHLER: abc!" the range 8, 3
    // converts 8 bytes, shows "abc" as a name and leaves "!" for the return.
    const std::size_t laenge = std::min(bereich.laenge, satz.size() - bereich.anfang);
    text += FuerKonsole(satz.substr(bis, bereich.anfang - bis));
    text += ZeigeDateinamen(satz.substr(bereich.anfang, laenge));
    bis = bereich.anfang + laenge;
  }
  return text + FuerKonsole(satz.substr(bis));
}
