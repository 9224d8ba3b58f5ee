// The origin record of a topography file: yxmin in columns 8-16 and yymin
// in columns 24-32, each a 9-column real field; the rest is ignored.
#pragma once

#include "records/leseergebnis.h"
#include "records/satzdatei.h"

Leseergebnis LeseUrsprung(Eingabedatei& datei, float& yxmin, float& yymin);
