/*
 * Ends a run by exception, so that the callers' destructors still run on the way up. A fault is
 * graded by its kind, worded, written to standard error and flushed before the remaining files are
 * closed. The normal stop closes first and throws afterwards, and a close that fails there turns
 * into a fault with its own diagnostic and status.
 */
#include "recordio/laufende.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "recordio/anzeige.h"
#include "recordio/satzdatei.h"

int Stufe(Fehlerart art) {
  switch (art) {
    case Fehlerart::ZeichenInZahl:
    case Fehlerart::TextStattZahl:
      return 4;
    case Fehlerart::Wiederholungsfaktor:
    case Fehlerart::GanzzahlBereich:
    case Fehlerart::RealBereich:
    case Fehlerart::Gittersatz:
      return 8;
    case Fehlerart::Dateiende:
    case Fehlerart::Dateioperation:
      return 12;
    case Fehlerart::Speicher:
      return 16;
  }
  // Reached only by a value that is none of the enumerators; it counts as the gravest level.
  return 16;
}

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
  // The blank is left out of the quoted range: A shows as 'A', a blank as 0x20, a tab as 0x09.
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
      // Columns count from 1, so column 3 reads satz[2]. Column 0 or one beyond the record stands
      // for a blank and is reported as 0x20.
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
      // A given reason replaces only the system's text; operation and number still follow, as in
      // "No such file or directory: open failed (error 2)".
      return (f.grund.empty() ? std::string(std::strerror(f.fehlernummer)) : f.grund) + ": " + f.operation +
             " failed (error " + std::to_string(f.fehlernummer) + ")";
    case Fehlerart::Speicher:
      break;
  }
  return {};
}

void zeile(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

[[noreturn]] void BeendeLauf(std::string fehlerzeile, std::vector<Fremdbereich> fremd) {
  // Closing writes out buffered records and can still fail. The first failure then throws from
  // here with status 12, and fehlerzeile is not passed on.
  SchliesseAlleDateien(true);
  throw LaufEnde{0, std::move(fehlerzeile), std::move(fremd)};
}

[[noreturn]] void MeldeLaufzeitfehler(const Laufzeitfehler& f) {
  const int stufe = Stufe(f.art);
  // An integer out of range, for example, begins "Kragenglaetter: error (171): ".
  std::string kopf = "Kragenglaetter: " + std::string(stufenname(stufe)) + " (" +
                     std::to_string(static_cast<int>(f.art)) + "): ";
  if (f.art == Fehlerart::Speicher) {
    // Memory that ran out beside the fields has no sizes to show.
    std::string text = kopf + "the dynamic work area cannot be reserved for lack of memory";
    if (f.kb_benoetigt > 0)
      text += ": " + std::to_string(f.kb_belegt) + " KB in use, " + std::to_string(f.kb_benoetigt) + " KB required";
    zeile(text);
  } else {
    std::string text = kopf + meldungstext(f) + ", file " + ZeigeDateinamen(f.datei);
    if (f.satznummer > 0) text += ", record " + std::to_string(f.satznummer);
    zeile(text);
    // A grid-record fault may concern no single column; with column 0 the record and its marker
    // are left out.
    if (f.art == Fehlerart::ZeichenInZahl || (f.art == Fehlerart::Gittersatz && f.spalte > 0)) {
      zeile("position " + std::to_string(f.spalte) + " in the record:");
      const Satzanzeige anzeige = ZeigeSatz(f.satz, f.spalte);
      zeile(anzeige.satz);
      zeile(anzeige.marke);
    }
    zeile("at: " + f.ort);
  }
  std::fflush(stderr);
  // Close errors stay silent here: reporting one would call this function again and replace the
  // status of the fault already shown.
  SchliesseAlleDateien(false);
  throw LaufEnde{stufe};
}

[[noreturn]] void MeldeDateifehler(const std::string& datei, const char* operation,
                                   int fehlernummer, std::string ort) {
  // The reason stays empty, so the wording comes from the system's text for fehlernummer.
  Laufzeitfehler f{Fehlerart::Dateioperation};
  f.datei = datei;
  f.operation = operation;
  f.fehlernummer = fehlernummer;
  f.ort = std::move(ort);
  MeldeLaufzeitfehler(f);
}
