// The report against the files the run read and wrote: its largest change
// over all rows, the halo's among them, is the files' largest; and its page
// shows the report's numbers, maps whose pixels follow the change, nothing
// from outside, and nothing at all after a run that did not succeed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "testlauf.h"

namespace {

// The heights of a topography file's grid records, in file order: the
// fifth value of every record after the header.
std::vector<double> Hoehen(const std::string& datei, std::size_t kopfzeilen) {
  std::vector<double> hoehen;
  std::istringstream zeilen(datei);
  std::string zeile;
  for (std::size_t n = 0; std::getline(zeilen, zeile); ++n) {
    if (n < kopfzeilen) continue;
    std::istringstream werte(zeile);
    std::string wert;
    for (int k = 0; k < 5 && werte >> wert; ++k) {
    }
    hoehen.push_back(std::stod(wert));
  }
  return hoehen;
}

std::size_t Zeilen(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Every number a JSON key names, in order.
std::vector<double> JsonWerte(const std::string& json, const std::string& schluessel) {
  std::vector<double> werte;
  const std::regex muster("\"" + schluessel + "\":(-?[0-9.eE+-]+|null)");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), muster); it != std::sregex_iterator(); ++it)
    werte.push_back((*it)[1] == "null" ? NAN : std::stod((*it)[1]));
  return werte;
}

// A grid of nx by ny stored points in the fixed form, heights with two
// decimals, random, with a wave of two grid intervals along x here and there.
std::string ZufallsGitter(int nx, int ny, std::mt19937& zufall) {
  std::uniform_real_distribution<double> hoehe(0, 3000);
  std::uniform_int_distribution<int> welle(0, 3);
  const bool wellig = welle(zufall) == 0;
  return Topdatei{nx, ny, 2, -1, -1, {}, [&](int ix, int iy) {
                    char h[16];
                    std::snprintf(h, sizeof h, "%.2f", wellig ? 500 + (ix % 2) * 40 + iy : hoehe(zufall));
                    return FesterPunkt(ix, iy, "100.", "100.", h, "    3  0.06");
                  }}.text();
}

// Over grids of every shape and collar, the report's largest change, the
// largest of its rows, is the largest |output - input| height of the files,
// up to the two decimals the output writes; and the files' change at the
// place it names is that large.
TEST(Bericht, GroessteAenderungIstDieDerDateien) {
  std::mt19937 zufall(2027);
  for (int fall = 0; fall < 12; ++fall) {
    const int nx = std::uniform_int_distribution<int>(22, 90)(zufall);
    const int ny = std::uniform_int_distribution<int>(22, 70)(zufall);
    const int K = std::uniform_int_distribution<int>(10, std::min(nx, ny) / 2 - 2)(zufall);
    const int P = std::uniform_int_distribution<int>(10, 40)(zufall);
    SCOPED_TRACE(std::to_string(nx) + " x " + std::to_string(ny) + ", K " + std::to_string(K) + ", P " +
                 std::to_string(P));
    Arbeitsverzeichnis wd;
    const std::string top = ZufallsGitter(nx, ny, zufall);
    wd.schreibe("gelaende.top", top);
    wd.schreibe("Kragenglaetter.inp",
                "gelaende.top\r\nglatt.top\r\n" + std::to_string(K) + "\r\n" + std::to_string(P) + "\r\n");
    const Laufergebnis lauf = wd.starte("", true, Pruefling(), "--report=json");
    ASSERT_EQ(lauf.status, 0) << lauf.fehler;
    const std::size_t kopf = Zeilen(Standardkopf(nx, ny, 2));
    const std::vector<double> vorher = Hoehen(top, kopf), nachher = Hoehen(wd.lies("glatt.top"), kopf);
    ASSERT_EQ(vorher.size(), nachher.size());
    double groesste = 0;
    for (std::size_t k = 0; k < vorher.size(); ++k) groesste = std::max(groesste, std::fabs(nachher[k] - vorher[k]));

    const std::vector<double> aenderungen = JsonWerte(lauf.ausgabe, "max_change"),
                              xe = JsonWerte(lauf.ausgabe, "max_change_x"), ye = JsonWerte(lauf.ausgabe, "max_change_y");
    ASSERT_EQ(aenderungen.size(), 6u) << lauf.ausgabe;  // four bands, the halo, the interior
    const auto zeile = std::max_element(aenderungen.begin(), aenderungen.end() - 1) - aenderungen.begin();
    EXPECT_NEAR(aenderungen[static_cast<std::size_t>(zeile)], groesste, 0.006) << lauf.ausgabe;
    const auto k = static_cast<std::size_t>(ye[static_cast<std::size_t>(zeile)] * (nx + 2) +
                                            xe[static_cast<std::size_t>(zeile)]);
    EXPECT_NEAR(std::fabs(nachher[k] - vorher[k]), groesste, 0.006) << lauf.ausgabe;
  }
}

std::string Zwischen(const std::string& text, const std::string& vor, const std::string& nach, std::size_t ab = 0) {
  const std::size_t a = text.find(vor, ab);
  if (a == std::string::npos) return {};
  const std::size_t b = text.find(nach, a + vor.size());
  return b == std::string::npos ? std::string() : text.substr(a + vor.size(), b - a - vor.size());
}

std::string AusBase64(const std::string& text) {
  std::string bytes;
  unsigned wort = 0;
  int bits = 0;
  for (const char c : text) {
    const char* alle = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(alle, c);
    if (!p || c == '\0') continue;
    wort = wort << 6 | static_cast<unsigned>(p - alle);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(wort >> bits & 0xFF);
    }
  }
  return bytes;
}

// The pixels of a map of the page, RGB.
struct Karte {
  int breite = 0, hoehe = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* pixel(int x, int y) const { return &rgb[static_cast<std::size_t>((y * breite + x) * 3)]; }
};

Karte KarteDerSeite(const std::string& seite, const std::string& id) {
  const std::string tag = Zwischen(seite, "<img class=\"karte\" id=\"" + id + "\"", ">");
  const std::string png = AusBase64(Zwischen(tag, "src=\"data:image/png;base64,", "\""));
  Karte karte;
  int kanaele = 0;
  unsigned char* daten = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                               static_cast<int>(png.size()), &karte.breite, &karte.hoehe, &kanaele, 3);
  if (daten) karte.rgb.assign(daten, daten + karte.breite * karte.hoehe * 3);
  stbi_image_free(daten);
  return karte;
}

const std::string kBeispiel = KRAGEN_SOURCE_DIR "/examples/gelaende/";

class Berichtsseite : public testing::Test {
 protected:
  void SetUp() override {
    std::ifstream datei(kBeispiel + "gelaende.top", std::ios::binary);
    top_.assign(std::istreambuf_iterator<char>(datei), {});
    wd_.schreibe("gelaende.top", top_);
    wd_.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n20\r\n");
  }
  std::string top_;
  Arbeitsverzeichnis wd_;
};

// The page's table shows the JSON report's numbers as the text report
// rounds them, the control values and the sizes; it needs nothing from
// outside the page.
TEST_F(Berichtsseite, ZahlenWieImJsonBericht) {
  const Laufergebnis json = wd_.starte("", true, Pruefling(), "--report=json");
  const Laufergebnis seite = wd_.starte("", true, Pruefling(), "--report=html");
  ASSERT_EQ(seite.status, 0) << seite.fehler;
  ASSERT_TRUE(seite.ausgabe.starts_with("<!DOCTYPE html>")) << seite.ausgabe.substr(0, 100);
  const std::vector<double> groesste = JsonWerte(json.ausgabe, "max_change"), mittel = JsonWerte(json.ausgabe, "mean_change"),
                            x = JsonWerte(json.ausgabe, "max_change_x"), y = JsonWerte(json.ausgabe, "max_change_y");
  const char* zeilen[] = {"south", "north", "west", "east", "halo"};
  for (std::size_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(zeilen[n]);
    const std::string zeile = Zwischen(seite.ausgabe, "<tr id=\"" + std::string(zeilen[n]) + "\">", "</tr>");
    char erwartet[256];
    std::snprintf(erwartet, sizeof erwartet, "<td>%.3f</td><td>%lld</td><td>%lld</td><td>%.3f</td>", groesste[n],
                  static_cast<long long>(x[n]), static_cast<long long>(y[n]), mittel[n]);
    EXPECT_NE(zeile.find(erwartet), std::string::npos) << zeile << "\n" << erwartet;
  }
  for (const char* angabe : {"<td>gelaende.top</td>", "<td>glatt.top</td>", "<td>60, 50, 17</td>", "<td>10</td>",
                             "<td>20</td>"})
    EXPECT_NE(seite.ausgabe.find(angabe), std::string::npos) << angabe;
  // Nothing to fetch: every picture is in the page, and no script or style
  // comes from elsewhere.
  for (const char* fremd : {"http:", "https:", "<script", "<link", "url(", "@import"})
    EXPECT_EQ(seite.ausgabe.find(fremd), std::string::npos) << fremd;
  for (std::size_t p = seite.ausgabe.find(" src=\""); p != std::string::npos; p = seite.ausgabe.find(" src=\"", p + 1))
    EXPECT_EQ(seite.ausgabe.compare(p + 6, 5, "data:"), 0) << seite.ausgabe.substr(p, 40);
}

// The change's map: the colour of no change over the core, and not over a
// point of the collar or the halo whose height moved.
TEST_F(Berichtsseite, AenderungskarteNullNurImKern) {
  const Laufergebnis seite = wd_.starte("", true, Pruefling(), "--report=html");
  ASSERT_EQ(seite.status, 0) << seite.fehler;
  const Karte karte = KarteDerSeite(seite.ausgabe, "aenderung");
  ASSERT_EQ(karte.breite, 62);  // one pixel a stored point
  ASSERT_EQ(karte.hoehe, 52);
  const std::vector<double> vorher = Hoehen(top_, 10), nachher = Hoehen(wd_.lies("glatt.top"), 10);
  ASSERT_EQ(vorher.size(), 62u * 52u);
  const auto aenderung = [&](int a, int b) {
    const auto k = static_cast<std::size_t>(b * 62 + a);
    return std::fabs(nachher[k] - vorher[k]);
  };
  double groesste = 0;
  for (int k = 0; k < 62 * 52; ++k) groesste = std::max(groesste, aenderung(k % 62, k / 62));
  const unsigned char* null = karte.pixel(31, 26);  // a point of the core
  for (int b = 0; b < 52; ++b) {
    for (int a = 0; a < 62; ++a) {
      // Stored point (a, b); the core is x 12 ... 49, y 12 ... 39. A change
      // of a few hundredths of the scale shows in its colour.
      const unsigned char* p = karte.pixel(a, 51 - b);
      const bool gleich = std::equal(p, p + 3, null);
      if (a >= 12 && a <= 49 && b >= 12 && b <= 39) {
        EXPECT_TRUE(gleich) << a << ", " << b;
      }
      if (aenderung(a, b) > 0.02 * groesste) {
        EXPECT_FALSE(gleich) << a << ", " << b << ": " << aenderung(a, b);
      }
    }
  }
  EXPECT_EQ(std::vector<int>(null, null + 3), (std::vector<int>{247, 247, 247}));
}

// A grid wider than a map's pixels is reduced, each pixel the largest
// change of the points it covers: the pixel of the report's largest change
// has the colour at the end of the scale, not a mean's paler one.
TEST(VerkleinerteKarte, ZeigtDieGroessteAenderung) {
  std::mt19937 zufall(5);
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", ZufallsGitter(1100, 24, zufall));
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n");
  const Laufergebnis json = wd.starte("", true, Pruefling(), "--report=json");
  const Laufergebnis seite = wd.starte("", true, Pruefling(), "--report=html");
  ASSERT_EQ(seite.status, 0) << seite.fehler;
  const Karte karte = KarteDerSeite(seite.ausgabe, "aenderung");
  ASSERT_EQ(karte.breite, 551);  // 1102 points by 2
  ASSERT_EQ(karte.hoehe, 13);    // 26 rows by 2
  const std::vector<double> groesste = JsonWerte(json.ausgabe, "max_change"), x = JsonWerte(json.ausgabe, "max_change_x"),
                            y = JsonWerte(json.ausgabe, "max_change_y");
  const auto zeile = static_cast<std::size_t>(std::max_element(groesste.begin(), groesste.end() - 1) - groesste.begin());
  const unsigned char* p = karte.pixel(static_cast<int>(x[zeile]) / 2, (25 - static_cast<int>(y[zeile])) / 2);
  const std::vector<int> farbe(p, p + 3);
  EXPECT_TRUE(farbe == (std::vector<int>{178, 24, 43}) || farbe == (std::vector<int>{33, 102, 172}))
      << farbe[0] << " " << farbe[1] << " " << farbe[2];
}

// Under any limit of address space a page ends as the page of an unlimited
// run, or the run with the memory diagnostic and no page, never by a
// signal: the picture encoder's allocations fail in order too. Output and
// log agree whatever ran out: the new output with its success line, or the
// previous one without. Below the least that suffices, the page's pictures
// are what runs out.
TEST_F(Berichtsseite, JedeSpeichergrenzeEndetGeordnet) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers take address space of their own";
#endif
  if (UnterWine()) GTEST_SKIP() << "Linux limits";
  const Laufergebnis frei = wd_.starte("", true, Pruefling(), "--report=html");
  ASSERT_EQ(frei.status, 0) << frei.fehler;
  const std::string neu = wd_.lies("glatt.top");
  const std::string erfolg = "  Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!\r\n";
  const auto laufeMit = [&](int kb) {
    wd_.schreibe("glatt.top", "alte Ausgabe\r\n");
    const Laufergebnis lauf =
        wd_.starte("", true, "ulimit -v " + std::to_string(kb) + " && " + Pruefling(), "--report=html");
    EXPECT_TRUE(lauf.status == 0 || lauf.status == 16) << kb << " KB: " << lauf.status << "\n" << lauf.fehler;
    const bool erfolgreich = wd_.lies("Kragenglaetter.log").ends_with(erfolg);
    EXPECT_EQ(wd_.lies("glatt.top"), erfolgreich ? neu : "alte Ausgabe\r\n") << kb << " KB";
    if (lauf.status == 0) {
      EXPECT_EQ(lauf.ausgabe, frei.ausgabe) << kb << " KB";
      EXPECT_TRUE(erfolgreich) << kb << " KB";
    } else {
      EXPECT_NE(lauf.fehler.find("(912)"), std::string::npos) << kb << " KB: " << lauf.fehler;
      EXPECT_EQ(lauf.ausgabe, "") << kb << " KB";
    }
    EXPECT_LE(Auflistung(wd_.pfad()).size(), 4u) << kb << " KB";
    return lauf.status;
  };
  int zuwenig = 10 * 1024, genug = 256 * 1024;
  ASSERT_EQ(laufeMit(genug), 0);
  while (genug - zuwenig > 64) {
    const int mitte = (zuwenig + genug) / 2;
    (laufeMit(mitte) == 0 ? genug : zuwenig) = mitte;
  }
  for (int kb = genug - 256; kb > std::max(zuwenig - 16 * 1024, 10 * 1024); kb -= 512) laufeMit(kb);
}

// Heights all alike, or no numbers but a halo far beyond any height: the
// page's scales and axes still have a few round values, and the page is
// written at once.
TEST(EntarteteHoehen, SeiteEntstehtSogleich) {
  struct Fall {
    const char* name;
    const char* innen;
    const char* halo;
  };
  for (const Fall& fall : {Fall{"NaN, halo 1e17", "NaN", "1e17"}, Fall{"NaN, halo -1e17", "NaN", "-1e17"},
                           Fall{"NaN, halo 9.1e15", "NaN", "9.1e15"}, Fall{"alle 1234.5", "1234.5", "1234.5"},
                           Fall{"Inf, halo NaN", "Inf", "NaN"}}) {
    SCOPED_TRACE(fall.name);
    Arbeitsverzeichnis wd;
    wd.schreibe("gelaende.top", Topdatei{30, 30, 2, -1, -1, {}, [&](int ix, int iy) {
                                  const bool halo = ix < 2 || iy < 2 || ix > 29 || iy > 29;
                                  return FesterPunkt(ix, iy, "100.", "100.", halo ? fall.halo : fall.innen,
                                                     "    3  0.06");
                                }}.text());
    wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n10\r\n");
    const Laufergebnis seite = wd.starte("", true, "timeout 20 " + Pruefling(), "--report=html");
    EXPECT_EQ(seite.status, 0) << seite.fehler;
    EXPECT_TRUE(seite.ausgabe.ends_with("</html>\n")) << seite.ausgabe.size();
    EXPECT_LT(seite.ausgabe.size(), 200000u);
  }
}

// The plot's line before the smoothing has a point for every height of the
// input along its line, also where the smoothing spread a NaN into the
// collar and the line after has none there.
TEST(Profil, VorherWieDieEingabe) {
  Arbeitsverzeichnis wd;
  const std::string top = Topdatei{30, 30, 2, -1, -1, {}, [](int ix, int iy) {
                                     char h[16];
                                     std::snprintf(h, sizeof h, "%d.", 300 + 10 * (ix % 2));
                                     return FesterPunkt(ix, iy, "100.", "100.", ix == 10 && iy == 3 ? "NaN" : h,
                                                        "    3  0.06");
                                   }}.text();
  wd.schreibe("gelaende.top", top);
  wd.schreibe("Kragenglaetter.inp", "gelaende.top\r\nglatt.top\r\n10\r\n12\r\n");
  const Laufergebnis seite = wd.starte("", true, Pruefling(), "--report=html");
  ASSERT_EQ(seite.status, 0) << seite.fehler;
  const std::vector<double> vorher = Hoehen(top, Zeilen(Standardkopf(30, 30, 2))),
                            nachher = Hoehen(wd.lies("glatt.top"), Zeilen(Standardkopf(30, 30, 2)));
  // The south line next to the halo of two rows: y = 2, x 2 ... 29.
  std::size_t vorherZahlen = 0, nachherZahlen = 0;
  for (int x = 2; x <= 29; ++x) {
    vorherZahlen += std::isfinite(vorher[static_cast<std::size_t>(2 * 32 + x)]);
    nachherZahlen += std::isfinite(nachher[static_cast<std::size_t>(2 * 32 + x)]);
  }
  ASSERT_EQ(vorherZahlen, 28u);
  ASSERT_LT(nachherZahlen, 28u);  // the NaN has spread along the line
  // The points of the plot's lines, drawn before (grey) and after (blue).
  std::istringstream svg(Zwischen(seite.ausgabe, "<svg id=\"profil-south\"", "</svg>"));
  std::size_t punkte[2] = {};
  for (std::string zeile; std::getline(svg, zeile);) {
    for (const int linie : {0, 1}) {
      const std::string d = Zwischen(zeile, "<path d=\"", linie == 0 ? "\" fill=\"none\" stroke=\"#888\""
                                                                       : "\" fill=\"none\" stroke=\"#1f5fbf\"");
      if (zeile.starts_with("<path d=\"M"))
        punkte[linie] += static_cast<std::size_t>(std::count_if(d.begin(), d.end(), [](char c) { return c == 'M' || c == 'L'; }));
    }
  }
  EXPECT_EQ(punkte[0], vorherZahlen);
  EXPECT_EQ(punkte[1], nachherZahlen);
}

}  // namespace
