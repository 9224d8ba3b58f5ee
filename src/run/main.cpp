// Kragenglaetter: smooths the height field of a topography file in a collar
// along its four lateral boundaries. Started without arguments in the working
// directory that holds Kragenglaetter.inp.
#include "recordio/laufende.h"
#include "run/lauf.h"

int main() {
  try {
    Lauf lauf;
    FuehreLaufAus(lauf);
  } catch (const LaufEnde& ende) {
    return ende.status;
  }
}
