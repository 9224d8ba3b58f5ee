// The manual page keeps up with --help: every option the help text names is
// described on the page.
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testlauf.h"

namespace {

// Tokens like --strict or -h that stand as words of their own.
std::set<std::string> Schalter(const std::string& text) {
  static const std::regex kSchalter(R"((?:^|[^\w\\-])(--?[A-Za-z][\w-]*))");
  std::set<std::string> gefunden;
  for (std::sregex_iterator it(text.begin(), text.end(), kSchalter), ende; it != ende; ++it)
    gefunden.insert((*it)[1]);
  return gefunden;
}

// The page's text as far as options go: \- is a hyphen, font changes vanish.
std::string OhneRoff(std::string seite) {
  seite = std::regex_replace(seite, std::regex(R"(\\f(\[[^\]]*\]|\(..|.))"), "");
  return std::regex_replace(seite, std::regex(R"(\\-)"), "-");
}

TEST(Handbuchseite, BeschreibtJedenSchalterDerHilfe) {
  Arbeitsverzeichnis wd;
  const Laufergebnis hilfe = wd.starte("", true, Pruefling(), "--help");
  ASSERT_EQ(hilfe.status, 0) << hilfe.fehler;
  const std::set<std::string> inDerHilfe = Schalter(hilfe.ausgabe);
  ASSERT_TRUE(inDerHilfe.contains("--help")) << hilfe.ausgabe;

  std::ifstream datei(KRAGEN_MANPAGE, std::ios::binary);
  ASSERT_TRUE(datei) << KRAGEN_MANPAGE;
  const std::set<std::string> aufDerSeite =
      Schalter(OhneRoff({std::istreambuf_iterator<char>(datei), {}}));
  for (const std::string& schalter : inDerHilfe)
    EXPECT_TRUE(aufDerSeite.contains(schalter)) << schalter << " is missing from " KRAGEN_MANPAGE;
}

// The exit statuses: the numbers the help lists under "Exit status:" and
// those the page's EXIT STATUS section gives each a paragraph.
std::set<int> StatusDerHilfe(const std::string& hilfe) {
  static const std::regex kZeile(R"(\n  (\d+) +\S)");
  std::set<int> status;
  const std::string teil = hilfe.substr(hilfe.find("Exit status:"));
  for (std::sregex_iterator it(teil.begin(), teil.end(), kZeile), ende; it != ende; ++it)
    status.insert(std::stoi((*it)[1]));
  return status;
}

std::set<int> StatusDerSeite(const std::string& seite) {
  static const std::regex kAbsatz(R"(\n\.TP\n\.B (\d+)\n)");
  std::set<int> status;
  const std::size_t anfang = seite.find("\n.SH EXIT STATUS"), ende = seite.find("\n.SH ", anfang + 1);
  const std::string teil = seite.substr(anfang, ende - anfang);
  for (std::sregex_iterator it(teil.begin(), teil.end(), kAbsatz), e; it != e; ++it)
    status.insert(std::stoi((*it)[1]));
  return status;
}

TEST(Handbuchseite, NenntJedenAustrittsstatusDerHilfe) {
  Arbeitsverzeichnis wd;
  const Laufergebnis hilfe = wd.starte("", true, Pruefling(), "--help");
  ASSERT_EQ(hilfe.status, 0) << hilfe.fehler;
  std::ifstream datei(KRAGEN_MANPAGE, std::ios::binary);
  ASSERT_TRUE(datei) << KRAGEN_MANPAGE;
  const std::string seite{std::istreambuf_iterator<char>(datei), {}};
  const std::set<int> alle = {0, 1, 2, 4, 8, 12, 16};
  EXPECT_EQ(StatusDerHilfe(hilfe.ausgabe), alle) << hilfe.ausgabe;
  EXPECT_EQ(StatusDerSeite(seite), alle);
}

}  // namespace
