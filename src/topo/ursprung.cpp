/*
 * Reads two reals from fixed columns: the fields marked true fill yxmin, then yymin; the others
 * are skipped.
 */
#include "topo/ursprung.h"

#include "records/spalteneingabe.h"

Leseergebnis LeseUrsprung(Eingabedatei& datei, float& yxmin, float& yymin) {
  static constexpr Eingabefeld kLayout[] = {{7, false}, {9, true}, {7, false}, {9, true}};
  float* const ziele[] = {&yxmin, &yymin};
  return LeseSpalten(datei, kLayout, ziele);
}
