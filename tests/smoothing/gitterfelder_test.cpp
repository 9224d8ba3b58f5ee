/*
 * Checks how the grid fields are laid out, how many elements they get for given extents, and when
 * their creation is refused. The layout tests create small grids and compare element positions and
 * sizes. The refusal tests go through Erzeuge, which turns a reported shortage into the status and
 * message of a run. SpeicherbedarfKB gives the figure expected in that message and is itself held
 * against fixed values.
 */
#include "smoothing/gitterfelder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "run/laufende.h"
#include "system/rechner.h"

namespace {

constexpr std::int32_t kGroesste = std::numeric_limits<std::int32_t>::max();

// The distance is in elements, not bytes, from the start of the field's storage.
std::ptrdiff_t Stelle(const Feld& feld, const float& element) { return &element - feld.data(); }

TEST(Gitterfelder, ElementeLiegenInSatzfolge) {
  Gitterfelder f;
  ErzeugeGitterfelder(f, 40, 50, 0);
  EXPECT_EQ(f.Nx, 40);
  EXPECT_EQ(f.Ny, 50);
  EXPECT_EQ(f.Nz, 0);
  // Nx = 40 and Ny = 50 give rows of 44 and 54 of them, and (i, j) lies at (i + 1) + (j + 1) * 44:
  // (42, 52) is at 43 + 53 * 44 = 2375, the last element.
  for (Feld* feld : {&f.H, &f.Hmod, &f.YDX, &f.YDY}) {
    ASSERT_EQ(feld->size(), 44u * 54u);
    EXPECT_EQ(Stelle(*feld, (*feld)(-1, -1)), 0);
    EXPECT_EQ(Stelle(*feld, (*feld)(42, -1)), 43);
    EXPECT_EQ(Stelle(*feld, (*feld)(-1, 0)), 44);
    EXPECT_EQ(Stelle(*feld, (*feld)(1, 1)), 2 + 2 * 44);
    EXPECT_EQ(Stelle(*feld, (*feld)(42, 52)), 2375);
  }
  ASSERT_EQ(f.yzz.size(), 3u);
  EXPECT_EQ(Stelle(f.yzz, f.yzz(-1)), 0);
  EXPECT_EQ(Stelle(f.yzz, f.yzz(1)), 2);
}

TEST(Gitterfelder, NichtPositiveAusdehnungGibtLeeresFeld) {
  struct Fall {
    std::int32_t Nx, Ny, Nz;
    std::size_t gitter, stufen;
  };
  // An extent n gives n + 4 points, or none once that is zero or less, so -3 still leaves one; yzz
  // has n + 3. The smallest 32-bit values must come out empty as well.
  const Fall faelle[] = {
      {-4, 30, 0, 0, 3},          {-5, 30, 0, 0, 3},         {30, std::numeric_limits<std::int32_t>::min(), 0, 0, 3},
      {-3, -3, 0, 1, 3},          {20, 20, -3, 576, 0},       {20, 20, -5, 576, 0},
      {20, 20, -2, 576, 1},       {20, 20, std::numeric_limits<std::int32_t>::min(), 576, 0},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.Nx << ' ' << fall.Ny << ' ' << fall.Nz);
    Gitterfelder f;
    ErzeugeGitterfelder(f, fall.Nx, fall.Ny, fall.Nz);
    for (const Feld* feld : {&f.H, &f.Hmod, &f.YDX, &f.YDY}) EXPECT_EQ(feld->size(), fall.gitter);
    EXPECT_EQ(f.yzz.size(), fall.stufen);
  }
}

TEST(Gitterfelder, BedarfIstGenauAuchUeberVierundsechzigBitBytesHinaus) {
  EXPECT_EQ(SpeicherbedarfKB(20, 20, 0), 10u);  // 9228 bytes
  // Four floats for each grid point and one for each yzz element, rounded up to whole KB: 16 * 44
  // * 54 + 12 = 38028 bytes make 38 KB.
  EXPECT_EQ(SpeicherbedarfKB(40, 50, 0), 38u);
  EXPECT_EQ(SpeicherbedarfKB(-4, -4, -3), 0u);
  EXPECT_EQ(SpeicherbedarfKB(kGroesste, kGroesste, kGroesste), 72057594247643137u);
}

// Runs the creation and returns the status the run would end with (-1:
// none) and the diagnostic it would show.
std::pair<int, std::string> Erzeuge(std::int32_t Nx, std::int32_t Ny, std::int32_t Nz, std::uint64_t speicherKB) {
  Gitterfelder f;
  const auto mangel = ErzeugeGitterfelder(f, Nx, Ny, Nz, speicherKB);
  if (!mangel) return {-1, ""};
  Laufzeitfehler fehler{Fehlerart::Speicher};
  fehler.kb_belegt = mangel->kbBelegt;
  fehler.kb_benoetigt = mangel->kbBenoetigt;
  return {Stufe(fehler.art), Diagnose(fehler)};
}

TEST(Gitterfelder, ZuGrossesEndetMitSpeicherdiagnose) {
  struct Fall {
    std::int32_t Nx, Ny, Nz;
    std::uint64_t speicherKB;
  };
  const Fall faelle[] = {
      {kGroesste, kGroesste, 0, 0},          // 16 * (2^31+3)^2 bytes overflow 64 bits
      {kGroesste, kGroesste, kGroesste, 0},
      {1 << 30, 1 << 30, 0, 0},
      {100, 100, 0, 169},                    // needs 170 KB
      {20, 20, kGroesste, 1 << 20},          // yzz alone needs 8 GB
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.Nx << ' ' << fall.Ny << ' ' << fall.Nz << ' ' << fall.speicherKB);
    const auto [status, diagnose] = Erzeuge(fall.Nx, fall.Ny, fall.Nz, fall.speicherKB);
    EXPECT_EQ(status, 16);
    EXPECT_NE(diagnose.find(std::to_string(SpeicherbedarfKB(fall.Nx, fall.Ny, fall.Nz))), std::string::npos)
        << diagnose;
  }
  // Memory that is just enough is accepted: 16 * 104 * 104 + 12 = 173068 bytes round up to 170 KB.
  EXPECT_EQ(Erzeuge(100, 100, 0, 170).first, -1);
}

TEST(Gitterfelder, GitterUeberDemPhysischenSpeicherWirdVorDemReservierenAbgelehnt) {
  if (!std::ifstream("/proc/meminfo")) GTEST_SKIP() << "physical memory unknown here";
  ASSERT_GT(PhysischerSpeicherKB(), 0u);
  // 16 TB: reserving it would succeed under overcommit and fail only when filled.
  const auto [status, diagnose] = Erzeuge(1'000'000, 1'000'000, 0, PhysischerSpeicherKB());
  EXPECT_EQ(status, 16);
  // 16 * 1000004^2 + 12 bytes, rounded up to KB.
  EXPECT_NE(diagnose.find("15625125001"), std::string::npos) << diagnose;
}

TEST(Gitterfelder, FehlgeschlageneReservierungEndetMitSpeicherdiagnose) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers abort on oversized requests instead of throwing";
#endif
  // Fits std::size_t, far beyond any address space; memory size unknown.
  EXPECT_EQ(Erzeuge(1 << 29, 1 << 29, 0, 0).first, 16);
}

}  // namespace
