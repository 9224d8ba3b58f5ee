// The kinds of fault the tool reports in place of a result, each with its
// fixed number and its level: the exit status of a run that the fault ends.
#pragma once

enum class Fehlerart : int {
  ZeichenInZahl = 173,        // a character that cannot stand in a number (level 4)
  TextStattZahl = 182,        // quoted text where a number is expected (level 4)
  Wiederholungsfaktor = 185,  // repeat count below 1 or missing (level 8)
  GanzzahlBereich = 171,      // integer outside 32 bits (level 8)
  RealBereich = 176,          // real too large for single precision (level 8)
  Gittersatz = 190,           // a grid record that does not stand for its point (level 8)
  Dateiende = 21,             // no further record (level 12)
  Dateioperation = 22,        // open, read, write or close failed (level 12)
  Speicher = 912,             // the grid fields or a buffer cannot be had (level 16)
};

// 4, 8, 12 or 16.
int Stufe(Fehlerart art);
