// Moments of a run at which tests act from outside, exactly then and not
// after some sleep: replace the input, interrupt the run. Reaching one
// calls the system table's erreiche (systemaufrufe_posix.h), which does
// nothing unless a test has put its own there.
#pragma once

enum class Pruefpunkt {
  EingabeGelesen,    // the reader has closed the input
  SchreibenBeginnt,  // the writer has opened its output and the input again
  VorDemErsetzen,    // the output is complete and closed; signals are held
};

void Erreiche(Pruefpunkt punkt);
