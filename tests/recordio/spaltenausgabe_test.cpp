#include "recordio/spaltenausgabe.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Art = Ausgabefeld::Art;

// Renders into a text prefilled with garbage and guarded on both sides, so
// that a skip field left unblanked or a field running past its columns shows.
std::string Spalten(std::span<const Ausgabefeld> layout, std::span<const double> werte,
                    std::size_t laenge) {
  std::string s(laenge + 2, 'x');
  s.front() = s.back() = '#';
  FormatiereSpalten(layout, werte, s.data() + 1, laenge);
  EXPECT_EQ(s.front(), '#');
  EXPECT_EQ(s.back(), '#');
  return s.substr(1, laenge);
}

TEST(FormatiereSpalten, FieldsInTheirColumnsSkipsBlank) {
  const Ausgabefeld layout[] = {
      {Art::Leer, 2}, {Art::Ganzzahl, 3}, {Art::Festkomma, 6, 1}, {Art::Leer, 3}, {Art::Ganzzahl, 2},
  };
  const double werte[] = {-5, 2.25f, 7};
  EXPECT_EQ(Spalten(layout, werte, 16), "   -5   2.2    7");
}

TEST(FormatiereSpalten, OverflowAndNonFiniteStayInTheirField) {
  const Ausgabefeld layout[] = {
      {Art::Festkomma, 5, 2}, {Art::Ganzzahl, 2}, {Art::Festkomma, 6, 0}, {Art::Leer, 1},
  };
  const double werte[] = {-100.0f, 123, -std::numeric_limits<double>::infinity()};
  EXPECT_EQ(Spalten(layout, werte, 14), "*******-Inf   ");
}

TEST(FormatiereSpalten, OnlySkipFieldsGiveBlanks) {
  const Ausgabefeld layout[] = {{Art::Leer, 4}, {Art::Leer, 1}};
  EXPECT_EQ(Spalten(layout, {}, 5), "     ");
}

}  // namespace
