#include "topo/zeilenanfang.h"

#include "recordio/spaltenausgabe.h"

void FormatiereZeilenanfang(char* cZeilenanfang, std::int32_t ix, std::int32_t iy, float ydx,
                            float ydy, float hmod) {
  using Art = Ausgabefeld::Art;
  static constexpr Ausgabefeld kSpalten[] = {
      {Art::Ganzzahl, 4},     {Art::Ganzzahl, 4},  {Art::Leer, 1},
      {Art::Festkomma, 9, 0}, {Art::Leer, 1},      {Art::Festkomma, 9, 0},
      {Art::Leer, 1},         {Art::Festkomma, 7, 2},
  };
  const double werte[] = {static_cast<double>(ix), static_cast<double>(iy), ydx, ydy, hmod};
  FormatiereSpalten(kSpalten, werte, cZeilenanfang, nZeilenanfang);
}
