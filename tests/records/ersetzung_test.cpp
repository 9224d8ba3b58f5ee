// An output replaces the file of its name only once it is complete: written
// into a temporary file beside the target and put in its place by ersetze(),
// or written in place where a rename would do harm.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "records/satzdatei.h"
#include "systemeingriff.h"
#include "temp_datei.h"
#include "testlauf.h"

namespace fs = std::filesystem;

namespace {

class Ersetzung : public testing::Test {
 protected:
  std::string pfad(const std::string& name) const { return (wd.pfad() / name).string(); }
  std::set<std::string> Auflistung() const { return ::Auflistung(wd.pfad()); }
  Arbeitsverzeichnis wd;
};

// Where the system allows, the temporary file has no name at all; else a
// short hidden one.
TEST_F(Ersetzung, ErstNachErsetzeStehtDieNeueDatei) {
  for (const bool unbenannt : {true, false}) {
    if (unbenannt && !KRAGEN_LINUX) continue;  // files without a name are Linux's
    Systemeingriff eingriff;
    if (!unbenannt) eingriff.ohneUnbenannteDateien();
    wd.schreibe("aus.top", "alt\r\n");
    Ausgabedatei aus;
    ASSERT_TRUE(aus.oeffneZumErsetzen(pfad("aus.top")));
    aus.schreibeSatz("neu");
    aus.schreibeDurch();
    EXPECT_EQ(wd.lies("aus.top"), "alt\r\n");
    const std::set<std::string> waehrend = Auflistung();
    if (unbenannt) {
      EXPECT_EQ(waehrend, std::set<std::string>{"aus.top"});
    } else {
      ASSERT_EQ(waehrend.size(), 2u);
      EXPECT_EQ(waehrend.begin()->rfind(".kragen-", 0), 0u) << *waehrend.begin();
      EXPECT_EQ(waehrend.begin()->size(), 16u);
    }

    aus.ersetze();
    EXPECT_FALSE(aus.offen());
    EXPECT_EQ(wd.lies("aus.top"), "neu\r\n");
    // The previous file beside it, until the run confirms.
    ASSERT_EQ(Auflistung().size(), 2u);
    aus.bestaetige();
    EXPECT_EQ(Auflistung(), std::set<std::string>{"aus.top"});
  }
}

// An output put in place whose run does not confirm it (the success line
// could not be written) gives way to what stood there before: the previous
// file, with its bytes and its identity, or none; whether the output had a
// name of its own or none, and whether it is taken back or the run simply
// ends.
TEST_F(Ersetzung, UnbestaetigtKommtDasVorigeZurueck) {
  for (const bool unbenannt : {true, false}) {
    for (const bool vorher : {true, false}) {
      for (const bool ausdruecklich : {true, false}) {
        SCOPED_TRACE(std::to_string(unbenannt) + std::to_string(vorher) + std::to_string(ausdruecklich));
        Systemeingriff eingriff;
    if (!unbenannt) eingriff.ohneUnbenannteDateien();
        fs::remove(wd.pfad() / "aus.top");
        if (vorher) wd.schreibe("aus.top", "alt\r\n");
        const auto knoten = vorher ? fs::hard_link_count(wd.pfad() / "aus.top") : 0;
        {
          Ausgabedatei aus;
          ASSERT_TRUE(aus.oeffneZumErsetzen(pfad("aus.top")));
          aus.schreibeSatz("neu");
          aus.ersetze();
          EXPECT_EQ(wd.lies("aus.top"), "neu\r\n");
          if (ausdruecklich) {
            EXPECT_TRUE(aus.nimmZurueck());
          }
        }
        EXPECT_EQ(wd.gibt("aus.top"), vorher);
        if (vorher) {
          EXPECT_EQ(wd.lies("aus.top"), "alt\r\n");
          EXPECT_EQ(fs::hard_link_count(wd.pfad() / "aus.top"), knoten);
        }
        EXPECT_EQ(Auflistung().size(), vorher ? 1u : 0u);
      }
    }
  }
}

// The temporary file's name never makes a name or a path too long: a target
// whose name takes all 255 bytes a name may have, and one at the end of a
// path one byte short of the limit, are replaced, not written in place.
TEST_F(Ersetzung, LangeNamenWerdenErsetztNichtUeberschrieben) {
  const std::size_t basis = wd.pfad().string().size() + 1;
  std::string ordner;
  while (basis + ordner.size() + 201 < 4094 - 2) ordner += std::string(200, 'o') + "/";
  const std::string tief = ordner + std::string(4094 - basis - ordner.size(), 'n');
  fs::create_directories(wd.pfad() / ordner);
  for (const std::string& name : {std::string(255, 'n'), tief}) {
    for (const bool unbenannt : {true, false}) {
      Systemeingriff eingriff;
    if (!unbenannt) eingriff.ohneUnbenannteDateien();
      wd.schreibe(name, "alt\r\n");
      {
        Ausgabedatei aus;
        ASSERT_TRUE(aus.oeffneZumErsetzen(pfad(name))) << name.size();
        aus.schreibeSatz("neu");
      }
      EXPECT_EQ(wd.lies(name), "alt\r\n");
      Ausgabedatei aus;
      ASSERT_TRUE(aus.oeffneZumErsetzen(pfad(name)));
      aus.schreibeSatz("neu");
      aus.ersetze();
      aus.bestaetige();
      EXPECT_EQ(wd.lies(name), "neu\r\n");
      for (const std::string& rest : ::Auflistung(fs::path(pfad(name)).parent_path()))
        EXPECT_NE(rest.rfind(".kragen-", 0), 0u) << rest;
    }
  }
}

TEST_F(Ersetzung, OhneErsetzeBleibtDasAlteUndKeinRest) {
  for (const bool vorher : {true, false}) {
    fs::remove(wd.pfad() / "aus.top");
    if (vorher) wd.schreibe("aus.top", "alt\r\n");
    {
      Ausgabedatei aus;
      ASSERT_TRUE(aus.oeffneZumErsetzen(pfad("aus.top")));
      aus.schreibeSatz(std::string(100000, 'x'));
    }
    EXPECT_EQ(wd.gibt("aus.top"), vorher);
    EXPECT_EQ(wd.lies("aus.top"), vorher ? "alt\r\n" : "");
    EXPECT_EQ(Auflistung().size(), vorher ? 1u : 0u);
  }
}

TEST_F(Ersetzung, SymbolischeVerknuepfungBleibtUndIhrZielWirdErsetzt) {
  fs::create_directory(wd.pfad() / "ziel");
  wd.schreibe("ziel/echt.top", "alt\r\n");
  fs::create_symlink("ziel/echt.top", wd.pfad() / "aus.top");
  chmod(pfad("ziel/echt.top").c_str(), 0640);
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffneZumErsetzen(pfad("aus.top")));
  aus.schreibeSatz("neu");
  aus.ersetze();
  EXPECT_TRUE(fs::is_symlink(wd.pfad() / "aus.top"));
  EXPECT_EQ(wd.lies("ziel/echt.top"), "neu\r\n");
  EXPECT_EQ(fs::status(wd.pfad() / "ziel/echt.top").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Ersetzung, HarteVerknuepfungWirdAnOrtUndStelleGeschrieben) {
  wd.schreibe("aus.top", "alt\r\n");
  fs::create_hard_link(wd.pfad() / "aus.top", wd.pfad() / "zweitname.top");
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffneZumErsetzen(pfad("aus.top")));
  EXPECT_EQ(Auflistung().size(), 2u);  // no temporary file
  aus.schreibeSatz("neu");
  aus.ersetze();
  EXPECT_EQ(wd.lies("zweitname.top"), "neu\r\n");
  EXPECT_EQ(fs::hard_link_count(wd.pfad() / "aus.top"), 2u);
}

TEST_F(Ersetzung, GeraeteWerdenAnOrtUndStelleGeschrieben) {
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffneZumErsetzen("/dev/null"));
  aus.schreibeSatz("weg");
  aus.ersetze();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(Ersetzung, WasNichtGeoeffnetWerdenKannScheitertWieBisher) {
  fs::create_directory(wd.pfad() / "ordner");
  Ausgabedatei aus;
  for (const std::string name : {"fehlt/aus.top", "ordner", "ordner/"}) {
    EXPECT_FALSE(aus.oeffneZumErsetzen(pfad(name))) << name;
  }
  EXPECT_EQ(Auflistung(), std::set<std::string>{"ordner"});
  EXPECT_TRUE(fs::is_empty(wd.pfad() / "ordner"));
}

TEST_F(Ersetzung, FehlschlagBeimSchreibenLaesstDasAlteStehen) {
  wd.schreibe("aus.top", "alt\r\n");
  Systemeingriff eingriff;
  eingriff.vollesGeraet(wd.pfad().string(), 3);
  Ausgabedatei aus;
  ASSERT_TRUE(aus.oeffneZumErsetzen(pfad("aus.top")));
  aus.schreibeSatz("neu und lang");
  const Laufausgang ausgang = Fange([&] { aus.ersetze(); });
  EXPECT_EQ(ausgang.status, 12);
  EXPECT_NE(ausgang.fehler.find("No space left on device"), std::string::npos) << ausgang.fehler;
  EXPECT_EQ(wd.lies("aus.top"), "alt\r\n");
  EXPECT_EQ(Auflistung(), std::set<std::string>{"aus.top"});
}

}  // namespace
