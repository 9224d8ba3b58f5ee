// Moments of a run at which tests act from outside, exactly then and not
// after some sleep: replace the input, interrupt the run. Without a test
// hook (pruefpunkt_test_helper.h) reaching one costs a load and a branch.
#pragma once

enum class Pruefpunkt {
  EingabeGelesen,    // the reader has closed the input
  SchreibenBeginnt,  // the writer has opened its output and the input again
  VorDemErsetzen,    // the output is complete and closed; signals are held
};

void Erreiche(Pruefpunkt punkt);
