// The control file end to end: every exit before the topography reader, with
// the whole log compared byte for byte, a silent console and exit status 0.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testlauf.h"

namespace {

const std::string kEingabe = " ORVANT-PC Input-Top-Datei             : ";
const std::string kAusgabe = " Gegl\xE4ttete ORVANT-PC Output-Top-Datei : ";
const std::string kKragen = " Anzahl Kragenreihen                   :  ";
const std::string kDurchlaeufe = " Anzahl der Gl\xE4ttungsdurchl\xE4ufe        :  ";
const std::string kZuWenig = "FEHLER in Datei Kragenglaetter.inp: Zu wenig Datenzeilen";
const std::string kGanzzahl =
    "FEHLER in Datei Kragenglaetter.inp: Ung\xFCltiges Datenformat f\xFCr Integerzahlen";
const std::string kGleich = "FEHLER: input = output unzul\xE4ssig";
const std::string kPassFehler =
    "FEHLER: Anzahl der Glaettungsdurchlaeufe (=Variable iAnzahlGlaettungsdurchlaeufe) muss "
    "gr\xF6\xDF" "er gleich 10 sein";
const std::string kKragenFehler =
    "FEHLER: Anzahl randparalleler Reihen auf die Filter angewandt wird (=Variable "
    "iAnzahlKragenreihen) muss gr\xF6\xDF" "er gleich 10 sein";
const std::string kZuGross =
    "FEHLER: Kragenbereich (=Variable iAnzahlKragenreihen) zu gro\xDF gew\xE4hlt "
    "(gr\xF6\xDF" "er als Nx/2 oder Ny/2)";

// A topography file whose size record ends every accepted run at the collar check.
const std::string kKleineTopDatei = "Nz 2 Ny 10 Nx 10\r\n";

std::string Echo(const std::string& ein, const std::string& aus, const std::string& k,
                 const std::string& p) {
  return Protokollzeilen({kEingabe + ein, kAusgabe + aus, kKragen + k, kDurchlaeufe + p});
}

struct Fall {
  const char* name;
  std::string steuerdatei;  // absent when empty
  std::string protokoll;
};

void PrintTo(const Fall& fall, std::ostream* os) { *os << fall.name; }

class Steuerdatei : public testing::TestWithParam<Fall> {};

TEST_P(Steuerdatei, EndetMitSeinerProtokollzeile) {
  const Fall& fall = GetParam();
  Arbeitsverzeichnis wd;
  wd.schreibe("gelaende.top", kKleineTopDatei);
  if (!fall.steuerdatei.empty()) wd.schreibe("Kragenglaetter.inp", fall.steuerdatei);
  const auto vorher = wd.lies("Kragenglaetter.inp");

  const Laufergebnis lauf = wd.starte();

  EXPECT_EQ(lauf.status, 0);
  EXPECT_EQ(lauf.ausgabe, "");
  EXPECT_EQ(lauf.fehler, "");
  EXPECT_EQ(wd.lies("Kragenglaetter.log"), fall.protokoll);
  EXPECT_EQ(wd.lies("Kragenglaetter.inp"), vorher);
  EXPECT_EQ(wd.lies("gelaende.top"), kKleineTopDatei);
  EXPECT_FALSE(wd.gibt("glatt.top"));
}

const std::string kOk = "gelaende.top\r\nglatt.top\r\n";

// Windows names ignore case and trailing dots and blanks, and \ separates
// folders: there these spellings of the input, the control file or the log
// are refused; on Linux they name other files and pass on to the collar check.
Fall Windowsname(const char* name, const std::string& ausgabe) {
  return {name, "gelaende.top\r\n" + ausgabe + "\r\n12\r\n15\r\n",
          Echo("gelaende.top", ausgabe, "12", "15") +
              Protokollzeilen({UnterWine() ? kGleich : kZuGross})};
}

INSTANTIATE_TEST_SUITE_P(
    Ausgaenge, Steuerdatei,
    testing::Values(
        Fall{"Fehlt", "", Protokollzeilen({"FEHLER: Datei Kragenglaetter.inp nicht da."})},
        Fall{"ZweiSaetze", kOk, Protokollzeilen({kZuWenig})},
        Fall{"DreiSaetze", kOk + "12\r\n", Protokollzeilen({kZuWenig})},
        Fall{"NurLeereNachNamen", kOk + "12\r\n  \r\n\r\n", Protokollzeilen({kZuWenig})},
        Fall{"Dezimalpunkt", kOk + "12.5\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"Exponent", kOk + "1e2\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"Buchstaben", kOk + "zwoelf\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"PassBuchstaben", kOk + "12\r\n15x\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"Ueberlauf", kOk + "2147483648\r\n15\r\n", Protokollzeilen({kGanzzahl})},
        Fall{"LeereVorZahlen", kOk + "\r\n   \r\n12\r\n\r\n15\r\n",
             Echo("gelaende.top", "glatt.top", "12", "15") + Protokollzeilen({kZuGross})},
        Fall{"ZweiWerteEinSatz", kOk + " 12 13\r\n20\r\nRest\r\n",
             Echo("gelaende.top", "glatt.top", "12", "20") + Protokollzeilen({kZuGross})},
        Fall{"NurLf", "gelaende.top\nglatt.top\n+0012\n10",
             Echo("gelaende.top", "glatt.top", "12", "10") + Protokollzeilen({kZuGross})},
        Fall{"EingabeFehlt", "  gelaende.dat   \r\nglatt.top\r\n12\r\n15\r\n",
             Echo("  gelaende.dat", "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei   gelaende.dat existiert nicht"})},
        Fall{"EingabeInAnfuehrung", "'gelaende.top'\r\nglatt.top\r\n12\r\n15\r\n",
             Echo("'gelaende.top'", "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei 'gelaende.top' existiert nicht"})},
        Fall{"EingabeLeer", "\r\nglatt.top\r\n12\r\n15\r\n",
             Echo("", "glatt.top", "12", "15") +
                 Protokollzeilen({"FEHLER: Datei  existiert nicht"})},
        Fall{"GleicheNamenVorZahlen", "gelaende.top\r\ngelaende.top\r\n5\r\n5\r\n",
             Echo("gelaende.top", "gelaende.top", "5", "5") + Protokollzeilen({kGleich})},
        Fall{"GleichBisAufEndblanks", "gelaende.top\r\ngelaende.top   \r\n12\r\n15\r\n",
             Echo("gelaende.top", "gelaende.top", "12", "15") + Protokollzeilen({kGleich})},
        Fall{"GleichUeberPunkt", "gelaende.top\r\n./gelaende.top\r\n12\r\n15\r\n",
             Echo("gelaende.top", "./gelaende.top", "12", "15") + Protokollzeilen({kGleich})},
        Fall{"AusgabeIstSteuerdatei", "gelaende.top\r\nKragenglaetter.inp\r\n12\r\n15\r\n",
             Echo("gelaende.top", "Kragenglaetter.inp", "12", "15") + Protokollzeilen({kGleich})},
        Windowsname("GrossKleinVerschieden", "Gelaende.top"),
        Windowsname("GleichUeberRueckstrich", ".\\gelaende.top"),
        Windowsname("GrossMitEndpunkten", "GELAENDE.TOP. ."),
        Windowsname("AusgabeIstGrossSteuerdatei", "KRAGENGLAETTER.INP"),
        Windowsname("AusgabeIstProtokoll", ".\\kragenglaetter.LOG"),
        Fall{"PassUndKragenNeun", kOk + "9\r\n9\r\n",
             Echo("gelaende.top", "glatt.top", "9", "9") + Protokollzeilen({kPassFehler})},
        Fall{"KragenNeun", kOk + "9\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "9", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"KragenNegativ", kOk + "-12\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "-12", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"KragenSchraegstrich", kOk + "/\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "0", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"KragenKomma", kOk + ",5\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "0", "10") + Protokollzeilen({kKragenFehler})},
        Fall{"Bytereihenfolgemarke", "\xEF\xBB\xBF" + kOk + "12\r\n15\r\n",
             Echo("gelaende.top", "glatt.top", "12", "15") + Protokollzeilen({kZuGross})},
        Fall{"ZehnUndZehn", kOk + "10\r\n10\r\n",
             Echo("gelaende.top", "glatt.top", "10", "10") + Protokollzeilen({kZuGross})}),
    [](const testing::TestParamInfo<Fall>& info) { return info.param.name; });

TEST(SteuerdateiAlias, VerknuepfungenAufDieEingabeWerdenAbgewiesen) {
  for (const bool symbolisch : {true, false}) {
    Arbeitsverzeichnis wd;
    wd.schreibe("gelaende.top", kKleineTopDatei);
    if (symbolisch)
      std::filesystem::create_symlink("gelaende.top", wd.pfad() / "glatt.top");
    else
      std::filesystem::create_hard_link(wd.pfad() / "gelaende.top", wd.pfad() / "glatt.top");
    wd.schreibe("Kragenglaetter.inp", kOk + "12\r\n15\r\n");

    EXPECT_EQ(wd.starte().status, 0);
    EXPECT_EQ(wd.lies("Kragenglaetter.log"),
              Echo("gelaende.top", "glatt.top", "12", "15") + Protokollzeilen({kGleich}));
    EXPECT_EQ(wd.lies("gelaende.top"), kKleineTopDatei);
  }
}

TEST(Protokoll, AelteresLaengeresProtokollWirdErsetzt) {
  Arbeitsverzeichnis wd;
  wd.schreibe("Kragenglaetter.log", std::string(5000, 'x'));
  EXPECT_EQ(wd.starte().status, 0);
  EXPECT_EQ(wd.lies("Kragenglaetter.log"),
            Protokollzeilen({"FEHLER: Datei Kragenglaetter.inp nicht da."}));
}

TEST(Protokoll, OrdnerStattProtokollEndetMitStatus12) {
  Arbeitsverzeichnis wd;
  std::filesystem::create_directory(wd.pfad() / "Kragenglaetter.log");
  wd.schreibe("Kragenglaetter.inp", kOk + "12\r\n15\r\n");

  const Laufergebnis lauf = wd.starte();

  EXPECT_EQ(lauf.status, 12);
  EXPECT_EQ(lauf.ausgabe, "");
  EXPECT_NE(lauf.fehler.find("Kragenglaetter.log"), std::string::npos) << lauf.fehler;
  EXPECT_NE(lauf.fehler.find("open"), std::string::npos) << lauf.fehler;
  EXPECT_TRUE(std::filesystem::is_empty(wd.pfad() / "Kragenglaetter.log"));
}

}  // namespace
