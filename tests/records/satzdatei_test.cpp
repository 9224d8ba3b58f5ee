#include "records/satzdatei.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "run/laufende.h"
#include "temp_datei.h"

namespace {

using Saetze = std::vector<std::string>;
using namespace std::string_literals;

struct Rahmenfall {
  std::string bytes;
  Saetze saetze;
};

TEST(SatzdateiLesen, TrenntDieSaetze) {
  const Rahmenfall faelle[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},       // last record without terminator
      {"", {}},
      {"\r\n", {""}},               // no empty record after the final terminator
      {"\n\n", {"", ""}},
      {"x\n\r\n y \n", {"x", "", " y "}},
      {"ab\rcd\nef", {"ab", "ef"}},  // a lone CR cuts the record up to the LF
      {"ab\r\r\n", {"ab"}},
      {"a\r", {"a"}},
      {"\xE4\xF6\xFC\xDF\0z\t\n"s, {"\xE4\xF6\xFC\xDF\0z\t"s}},  // bytes pass unchanged
  };
  for (const auto& fall : faelle) {
    Testeingabe t(fall.bytes);
    EXPECT_EQ(RestlicheSaetze(t.eingabe), fall.saetze) << testing::PrintToString(fall.bytes);
  }
}

// The data end found by words is the first CR or LF, byte by byte, however
// the bytes lie: controls below 14 that share its mark (tab among them), any
// alignment and length, and whatever length is guessed: right, near, far
// off, at a later CR or LF, beyond the bytes.
TEST(SatzdateiLesen, DatenEndeIstDasErsteCrOderLf) {
  std::mt19937 zufall(29);
  const char kBytes[] = {'a', ' ', '\t', '\x0B', '\x0C', '\x0E', '\x00', '\x80', '\xFF', '\r', '\n', '7'};
  for (int runde = 0; runde < 20000; ++runde) {
    std::string text(1 + zufall() % 100, 'x');
    for (char& c : text) c = zufall() % 8 == 0 ? kBytes[zufall() % std::size(kBytes)] : 'x';
    const std::size_t anfang = zufall() % text.size();
    const char* p = text.data() + anfang;
    const char* ende = text.data() + text.size();
    const char* erwartet = p;
    while (erwartet < ende && *erwartet != '\n' && *erwartet != '\r') ++erwartet;
    ASSERT_EQ(DatenEnde(p, ende), erwartet) << runde;
    const std::size_t richtig = static_cast<std::size_t>(erwartet - p);
    const char* spaeteres = std::find_if(std::min(erwartet + 1, ende), ende, [](char c) { return c == '\r' || c == '\n'; });
    for (const std::size_t vermutet : {richtig, richtig + 1, richtig - 1, std::size_t{zufall() % 120},
                                       static_cast<std::size_t>(spaeteres - p)})
      ASSERT_EQ(DatenEnde(p, ende, vermutet), erwartet) << runde << " " << vermutet;
  }
  // A record of the guessed length with one CR or LF at any place within it,
  // where the guess alone would take the whole: every byte is looked at.
  for (std::size_t laenge = 16; laenge <= 100; ++laenge)
    for (std::size_t stelle = 0; stelle < laenge; ++stelle)
      for (const char c : {'\r', '\n'}) {
        std::string text(laenge, 'x');
        text += "\r\n";
        text[stelle] = c;
        ASSERT_EQ(DatenEnde(text.data(), text.data() + text.size(), laenge), text.data() + stelle)
            << laenge << " " << stelle;
      }
}

TEST(SatzdateiLesen, ZaehltSaetzeUndBleibtAmEnde) {
  Testeingabe t("eins\r\n\r\ndrei");
  std::string_view satz;
  for (const char* erwartet : {"eins", "", "drei"}) {
    ASSERT_EQ(t.eingabe.naechsterSatz(satz), Satzstatus::Da);
    EXPECT_EQ(satz, erwartet);
    EXPECT_EQ(t.eingabe.letzterSatz(), erwartet);
  }
  EXPECT_EQ(t.eingabe.satznummer(), 3);
  EXPECT_EQ(t.eingabe.naechsterSatz(satz), Satzstatus::Dateiende);
  EXPECT_EQ(t.eingabe.naechsterSatz(satz), Satzstatus::Dateiende);
  EXPECT_EQ(t.eingabe.satznummer(), 3);
}

// Records of every length, some far longer than the buffer, with terminators
// that fall on and across the buffer's refills.
TEST(SatzdateiLesen, SaetzeUeberPuffernachfuellungenHinweg) {
  Saetze saetze;
  std::string bytes;
  std::uint32_t zufall = 12345;
  for (int i = 0; i < 60; ++i) {
    zufall = zufall * 1103515245u + 12345u;
    std::size_t laenge = (zufall >> 8) % 200000;
    if (i == 17) laenge = 2 * kSatzpuffer + 3;
    std::string satz(laenge, ' ');
    for (std::size_t k = 0; k < laenge; ++k) satz[k] = static_cast<char>('A' + (k * 7 + i) % 26);
    bytes += satz + (i % 2 ? "\n" : "\r\n");
    saetze.push_back(std::move(satz));
  }
  Testeingabe t(bytes);
  EXPECT_TRUE(RestlicheSaetze(t.eingabe) == saetze);  // too large to print on failure
  EXPECT_EQ(t.eingabe.satznummer(), 60);
}

TEST(SatzdateiLesen, ZeilenendenAmPufferrand) {
  const std::string voll(kSatzpuffer - 1, 'v');
  const Rahmenfall faelle[] = {
      {voll + "\r\nrest", {voll, "rest"}},  // CR last in the buffer, LF first after it
      {voll + "\rxy\nrest", {voll, "rest"}},
      {voll + "w", {voll + "w"}},           // exactly one buffer, no terminator
      {voll + "w\n", {voll + "w"}},
      {"kurz\n" + voll + "\r\n", {"kurz", voll}},
  };
  for (const auto& fall : faelle) {
    Testeingabe t(fall.bytes);
    EXPECT_TRUE(RestlicheSaetze(t.eingabe) == fall.saetze) << fall.bytes.size() << " bytes";
  }
}

TEST(SatzdateiLesen, WiederoeffnenBeginntBeimErstenSatz) {
  TempDatei a("a1\na2\n"), b("b1\nb2");
  Eingabedatei ein;
  std::string_view satz;
  ASSERT_TRUE(ein.oeffne(a.pfad()));
  ASSERT_EQ(ein.naechsterSatz(satz), Satzstatus::Da);
  ASSERT_TRUE(ein.oeffne(b.pfad()));
  EXPECT_EQ(RestlicheSaetze(ein), (Saetze{"b1", "b2"}));
  EXPECT_EQ(ein.satznummer(), 2);
  ASSERT_TRUE(ein.oeffne(a.pfad()));
  EXPECT_EQ(RestlicheSaetze(ein), (Saetze{"a1", "a2"}));
}

TEST(SatzdateiLesen, FehlendeDateiUndLesefehler) {
  Eingabedatei fehlt;
  errno = 0;
  EXPECT_FALSE(fehlt.oeffne("/nonexistent-kragen-dir/datei.top"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fehlt.offen());

  Eingabedatei verzeichnis;  // opens, but cannot be read
  ASSERT_TRUE(verzeichnis.oeffne("/tmp"));
  std::string_view satz;
  EXPECT_EQ(verzeichnis.naechsterSatz(satz), Satzstatus::Lesefehler);
  EXPECT_EQ(verzeichnis.fehlernummer(), EISDIR);
}

TEST(SatzdateiSchreiben, SaetzeEndenAufCrLf) {
  TempDatei datei;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  aus.schreibeSatz("erste Zeile");
  aus.schreibeSatz("");
  aus.schreibeSatz("\xE4\0\n"s);
  aus.schliesse();
  EXPECT_FALSE(aus.offen());
  EXPECT_EQ(datei.inhalt(), "erste Zeile\r\n\r\n\xE4\0\n\r\n"s);
}

TEST(SatzdateiSchreiben, SatzLaengerAlsDerPufferBleibtGanz) {
  const std::string lang(2 * kSatzpuffer + 5, 'L');
  TempDatei datei;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  aus.schreibeSatz("vorher");
  aus.schreibeSatz(lang);
  aus.schreibeSatz("nachher");
  aus.schliesse();
  EXPECT_TRUE(datei.inhalt() == "vorher\r\n" + lang + "\r\nnachher\r\n");
}

// Records gathered elsewhere and handed over in pieces, as the threaded
// writer hands over its blocks, with what each took.
struct Stueck {
  std::string bytes;
  std::vector<Satzmass> masse;
  void nimm(const std::string& satz, std::size_t raum) {
    bytes += satz + "\r\n";
    masse.push_back({static_cast<std::uint32_t>(raum), static_cast<std::uint32_t>(satz.size() + 2)});
  }
  void gibAn(Ausgabedatei& aus) {
    aus.schreibeSaetze(bytes.data(), masse);
    bytes.clear();
    masse.clear();
  }
};

// One record built in place, asking for `raum` bytes.
void Baue(Ausgabedatei& aus, const std::string& satz, std::size_t raum) {
  std::memcpy(aus.platz(raum), satz.data(), satz.size());
  aus.schliesseSatzAb(satz.size());
}

// Megabytes of records of every length, written one by one and in pieces
// small and large, read back as written: across the input buffer's move to
// its larger size and every refill and write on the way.
TEST(SatzdateiSchreiben, LangerStromLiestSichWieGeschrieben) {
  Saetze saetze;
  Stueck stueck;
  TempDatei datei;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  std::uint32_t zufall = 777;
  while (saetze.size() < 40000) {
    zufall = zufall * 1103515245u + 12345u;
    std::string satz((zufall >> 8) % 700, 'a');
    for (std::size_t k = 0; k < satz.size(); ++k) satz[k] = static_cast<char>('a' + (k + saetze.size()) % 26);
    const std::size_t weg = saetze.size() / 200 % 3;  // runs of 200: pieces of some 70 kB
    if (weg != 2 && !stueck.masse.empty()) stueck.gibAn(aus);
    if (weg == 0) aus.schreibeSatz(satz);
    else if (weg == 1) Baue(aus, satz, satz.size() + 2);
    else stueck.nimm(satz, satz.size() + 2);
    saetze.push_back(std::move(satz));
  }
  stueck.gibAn(aus);
  aus.schliesse();
  Testeingabe t(datei.inhalt());
  EXPECT_TRUE(RestlicheSaetze(t.eingabe) == saetze);  // too large to print on failure
}

// Records handed over in pieces reach the system at the same records as
// built one by one: before each record asks for its room, as much of the
// file is written either way, so that a write that fails (a full device, a
// file-size limit) fails before the same record. Records ask for more room
// than they take, some for more than the buffer holds.
TEST(SatzdateiSchreiben, StueckeErreichenDasSystemBeiDenselbenSaetzen) {
  std::mt19937 zufall(31);
  Saetze saetze;
  std::vector<std::size_t> raeume;
  while (saetze.size() < 6000) {
    const std::size_t laenge = zufall() % 50 == 0 ? kSatzpuffer - 40 + zufall() % 80 : zufall() % 400;
    saetze.push_back(std::string(laenge, static_cast<char>('a' + saetze.size() % 26)));
    raeume.push_back(laenge + 2 + (zufall() % 3 == 0 ? zufall() % 64 : 0));
  }
  const auto geschrieben = [](const TempDatei& d) { return std::filesystem::file_size(d.pfad()); };

  TempDatei einzeln;
  std::vector<std::uintmax_t> vorJedemSatz;
  {
    Ausgabedatei aus;
    ASSERT_TRUE(aus.oeffne(einzeln.pfad()));
    for (std::size_t n = 0; n < saetze.size(); ++n) {
      char* platz = aus.platz(raeume[n]);
      vorJedemSatz.push_back(geschrieben(einzeln));
      std::memcpy(platz, saetze[n].data(), saetze[n].size());
      aus.schliesseSatzAb(saetze[n].size());
    }
    aus.schliesse();
  }

  for (const std::size_t groesste : {1u, 5u, 60u, 700u, 6000u}) {
    TempDatei gestueckelt;
    Ausgabedatei aus;
    ASSERT_TRUE(aus.oeffne(gestueckelt.pfad()));
    Stueck stueck;
    for (std::size_t n = 0; n < saetze.size();) {
      for (std::size_t ende = std::min(saetze.size(), n + zufall() % groesste); n < ende; ++n)
        stueck.nimm(saetze[n], raeume[n]);
      stueck.gibAn(aus);
      if (n == saetze.size()) break;
      // The threaded writer's record that ends its blocks: it asks for its
      // room, then is built one by one.
      aus.platz(raeume[n]);
      ASSERT_EQ(geschrieben(gestueckelt), vorJedemSatz[n]) << "pieces of up to " << groesste << ", record " << n;
      Baue(aus, saetze[n], raeume[n]);
      ++n;
    }
    aus.schliesse();
    EXPECT_TRUE(gestueckelt.inhalt() == einzeln.inhalt()) << "pieces of up to " << groesste;
  }
}

TEST(SatzdateiSchreiben, ErsetztEineLaengereDatei) {
  TempDatei datei(std::string(5000, 'x') + "\r\n");
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(datei.pfad()));
  aus.schreibeSatz("neu");
  aus.schliesse();
  EXPECT_EQ(datei.inhalt(), "neu\r\n");
}

TEST(SatzdateiSchreiben, WiederoeffnenBehaeltDasGeschriebene) {
  TempDatei erste, zweite;
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffne(erste.pfad()));
  aus.schreibeSatz("in die erste");
  ASSERT_TRUE(aus.oeffne(zweite.pfad()));
  aus.schreibeSatz("in die zweite");
  aus.schliesse();
  EXPECT_EQ(erste.inhalt(), "in die erste\r\n");
  EXPECT_EQ(zweite.inhalt(), "in die zweite\r\n");
}

TEST(SatzdateiSchreiben, AnlegenScheitert) {
  Ausgabedatei aus;
  errno = 0;
  EXPECT_FALSE(aus.oeffne("/nonexistent-kragen-dir/aus.top"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(aus.offen());
}

// The run ends with a file-operation diagnostic naming the operation, the
// file and the system's reason.
void ErwarteDateifehler(const std::function<void()>& schritt, const std::string& operation) {
  const Laufausgang ausgang = Fange(schritt);
  EXPECT_EQ(ausgang.status, 12);
  for (const std::string& teil : {operation, std::string("/dev/full"), std::string(std::strerror(ENOSPC))})
    EXPECT_NE(ausgang.fehler.find(teil), std::string::npos) << teil << " in:\n" << ausgang.fehler;
}

TEST(SatzdateiSchreiben, VollesGeraetBeendetDenLauf) {
  ErwarteDateifehler([] {
    Ausgabedatei aus;
    ASSERT_TRUE(aus.oeffne("/dev/full"));
    aus.schreibeSatz("passt in den Puffer");
    aus.schliesse();
  }, "close");
  ErwarteDateifehler([] {
    Ausgabedatei aus;
    ASSERT_TRUE(aus.oeffne("/dev/full"));
    const std::string satz(1000, 'x');
    for (int i = 0; i < 3000; ++i) aus.schreibeSatz(satz);
  }, "write");
}

// Found by fuzzing: a file object of static lifetime, opened after the list
// of open files came to be, outlived that list and used it after its end.
// Under AddressSanitizer this test's process fails at exit if that returns.
TEST(SatzdateiSchreiben, StatischeDateiSchliesstSauberBeimProgrammende) {
  static Ausgabedatei datei;
  ASSERT_TRUE(datei.oeffne("/dev/null"));
  datei.schreibeSatz("x");
}

}  // namespace
