// The manual page and the README keep up with the tool and the tree: the
// page's SYNOPSIS and OPTIONS are those of --help word for word, and it
// names every switch and exit status the help names; the README's Layout
// names every file under src/.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testlauf.h"

namespace {

std::string Lies(const std::filesystem::path& pfad) {
  std::ifstream datei(pfad, std::ios::binary);
  EXPECT_TRUE(datei) << pfad;
  return {std::istreambuf_iterator<char>(datei), {}};
}

std::string Seite() { return Lies(KRAGEN_MANPAGE); }

// The help as it is printed, without the CR a Windows console adds.
std::string Hilfe() {
  Arbeitsverzeichnis wd;
  const Laufergebnis hilfe = wd.starte("", true, Pruefling(), "--help");
  EXPECT_EQ(hilfe.status, 0) << hilfe.fehler;
  std::string text = hilfe.ausgabe;
  std::erase(text, '\r');
  return text;
}

// Words separated by one blank each.
std::string Woerter(const std::string& text) {
  std::istringstream stueck(text);
  std::string wort, ergebnis;
  while (stueck >> wort) ergebnis += (ergebnis.empty() ? "" : " ") + wort;
  return ergebnis;
}

std::vector<std::string> Zeilen(const std::string& text) {
  std::vector<std::string> zeilen;
  std::istringstream stueck(text);
  for (std::string zeile; std::getline(stueck, zeile);) zeilen.push_back(zeile);
  return zeilen;
}

// The lines of the page's section titled so, without its .SH line.
std::vector<std::string> Abschnitt(const std::string& seite, const std::string& titel) {
  const std::size_t anfang = seite.find("\n.SH " + titel + "\n");
  EXPECT_NE(anfang, std::string::npos) << "no section " << titel;
  if (anfang == std::string::npos) return {};
  const std::size_t inhalt = seite.find('\n', anfang + 1) + 1;
  return Zeilen(seite.substr(inhalt, seite.find("\n.SH ", inhalt) - inhalt + 1));
}

// Marks a line that ends in \c, which joins the next one without a blank.
constexpr char kVerbunden = '\x01';

// One line of the page as it reads: the font macros' arguments joined (the
// alternating ones without a blank), escapes resolved. Only what the
// SYNOPSIS and OPTIONS use is known; anything else fails, so that nothing
// the help cannot show slips in unnoticed.
std::string Klartext(const std::string& zeile) {
  std::string text = zeile;
  if (zeile.starts_with('.')) {
    std::istringstream stueck(zeile.substr(1));
    std::string makro;
    stueck >> makro;
    std::vector<std::string> argumente;
    for (char c; stueck >> std::ws && stueck.get(c);) {
      std::string argument;
      if (c == '"') {
        while (stueck.get(c) && c != '"') argument += c;
      } else {
        argument = c;
        while (stueck.peek() != ' ' && stueck.get(c)) argument += c;
      }
      argumente.push_back(argument);
    }
    const bool wechselnd = makro == "BR" || makro == "RB" || makro == "BI" || makro == "IB" ||
                           makro == "IR" || makro == "RI";
    if (!wechselnd && makro != "B" && makro != "I") ADD_FAILURE() << "unexpected request: " << zeile;
    text.clear();
    for (const std::string& argument : argumente)
      text += (text.empty() || wechselnd ? "" : " ") + argument;
  }
  std::string ergebnis;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      ergebnis += text[i];
      continue;
    }
    const char art = i + 1 < text.size() ? text[++i] : '\0';
    if (art == '-') ergebnis += '-';
    else if (art == 'e') ergebnis += '\\';
    else if (art == 'c') ergebnis += kVerbunden;
    else if (art == '&') {
    } else if (art == 'f' && i + 1 < text.size()) {
      i += text[i + 1] == '(' ? 3 : text[i + 1] == '[' ? text.find(']', i) - i : 1;
    } else {
      ADD_FAILURE() << "unexpected escape \\" << art << " in: " << zeile;
    }
  }
  return ergebnis;
}

// Rendered lines joined as the page joins them.
void Haenge(std::string& text, const std::string& zeile) {
  if (!text.empty() && text.back() == kVerbunden) text.pop_back();
  else if (!text.empty()) text += ' ';
  text += zeile;
}

// Each option's tag (-h, --help) and its description, from the page's
// OPTIONS and from the help's "Options:" block.
using Optionen = std::map<std::string, std::string>;

Optionen OptionenDerSeite(const std::string& seite) {
  Optionen optionen;
  const std::vector<std::string> zeilen = Abschnitt(seite, "OPTIONS");
  auto zeile = std::find(zeilen.begin(), zeilen.end(), ".TP");
  while (zeile != zeilen.end() && zeile + 1 != zeilen.end()) {
    const std::string tag = Woerter(Klartext(*++zeile));
    std::string beschreibung;
    for (++zeile; zeile != zeilen.end() && *zeile != ".TP"; ++zeile)
      if (!zeile->starts_with(".\\\"")) Haenge(beschreibung, Klartext(*zeile));
    optionen[tag] = Woerter(beschreibung);
  }
  return optionen;
}

Optionen OptionenDerHilfe(const std::string& hilfe) {
  Optionen optionen;
  const std::size_t anfang = hilfe.find("\nOptions:\n");
  EXPECT_NE(anfang, std::string::npos) << hilfe;
  if (anfang == std::string::npos) return optionen;
  const std::size_t inhalt = anfang + 10;
  std::string* beschreibung = nullptr;
  for (const std::string& zeile : Zeilen(hilfe.substr(inhalt, hilfe.find("\n\n", inhalt) - inhalt))) {
    if (zeile.starts_with("  -")) beschreibung = &optionen[Woerter(zeile)];
    else if (zeile.starts_with("      ") && beschreibung) Haenge(*beschreibung, zeile);
    else ADD_FAILURE() << "neither an option nor its description: " << zeile;
  }
  for (auto& [tag, text] : optionen) text = Woerter(text);
  return optionen;
}

TEST(Handbuchseite, OptionenWieInDerHilfe) {
  const Optionen seite = OptionenDerSeite(Seite()), hilfe = OptionenDerHilfe(Hilfe());
  std::set<std::string> tagsDerSeite, tagsDerHilfe;
  for (const auto& [tag, text] : seite) tagsDerSeite.insert(tag);
  for (const auto& [tag, text] : hilfe) tagsDerHilfe.insert(tag);
  ASSERT_EQ(tagsDerHilfe, tagsDerSeite);
  ASSERT_TRUE(tagsDerHilfe.contains("-h, --help"));
  for (const auto& [tag, text] : hilfe) EXPECT_EQ(text, seite.at(tag)) << tag;
}

TEST(Handbuchseite, AufrufWieInDerHilfe) {
  std::string synopsis;
  for (const std::string& zeile : Abschnitt(Seite(), "SYNOPSIS"))
    if (zeile != ".br") Haenge(synopsis, Klartext(zeile));
  const std::string hilfe = Hilfe();
  ASSERT_TRUE(hilfe.starts_with("Usage: ")) << hilfe;
  EXPECT_EQ(Woerter(hilfe.substr(7, hilfe.find("\n\n") - 7)), Woerter(synopsis));
}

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

// Also the switches the help names outside its options, in the statuses.
TEST(Handbuchseite, BeschreibtJedenSchalterDerHilfe) {
  const std::set<std::string> inDerHilfe = Schalter(Hilfe());
  ASSERT_TRUE(inDerHilfe.contains("--help"));
  const std::set<std::string> aufDerSeite = Schalter(OhneRoff(Seite()));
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
  const std::set<int> alle = {0, 1, 2, 4, 8, 12, 16};
  const std::string hilfe = Hilfe();
  EXPECT_EQ(StatusDerHilfe(hilfe), alle) << hilfe;
  EXPECT_EQ(StatusDerSeite(Seite()), alle);
}

// Every file under src/ is named in the README's Layout, in the item of its
// folder (a line "- `src/FOLDER/` ..." and what follows up to the next
// item), by its name, by it without extension or by its stem: dateien
// stands for dateien.h, dateien.cpp, dateien_posix.cpp and dateien_windows.cpp.
TEST(Readme, LayoutNenntJedeDateiUnterSrc) {
  namespace fs = std::filesystem;
  const std::string readme = Lies(fs::path(KRAGEN_SOURCE_DIR) / "README.md");
  const std::size_t anfang = readme.find("\n## Layout\n");
  ASSERT_NE(anfang, std::string::npos) << "README.md has no Layout section";
  const std::string layout = readme.substr(anfang, readme.find("\n## ", anfang + 1) - anfang) + "\n";

  const auto namen = [&](const std::string& ordner) {
    std::set<std::string> genannt;
    const std::size_t punkt = layout.find("\n- `src/" + ordner + "`");
    if (punkt == std::string::npos) return genannt;
    const std::string text = layout.substr(punkt, layout.find("\n- ", punkt + 1) - punkt);
    static const std::regex kName("`([^`]+)`");
    for (std::sregex_iterator it(text.begin(), text.end(), kName), ende; it != ende; ++it)
      genannt.insert((*it)[1]);
    return genannt;
  };
  const fs::path src = fs::path(KRAGEN_SOURCE_DIR) / "src";
  std::size_t dateien = 0;
  for (const fs::directory_entry& eintrag : fs::recursive_directory_iterator(src)) {
    const std::string name = eintrag.path().filename().string();
    if (!eintrag.is_regular_file() || name.starts_with('.')) continue;
    ++dateien;
    const std::string ordner = fs::relative(eintrag.path().parent_path(), src).generic_string() + "/";
    const std::string ohneEndung = eintrag.path().stem().string();
    std::string stamm = ohneEndung;
    for (const std::string_view endung : {"_posix", "_windows"})
      if (stamm.ends_with(endung)) stamm.resize(stamm.size() - endung.size());
    const std::set<std::string> genannt = namen(ordner == "./" ? "" : ordner);
    EXPECT_TRUE(genannt.contains(name) || genannt.contains(ohneEndung) || genannt.contains(stamm))
        << "src/" << ordner << name << " is not named in README.md's Layout item of src/" << ordner;
  }
  EXPECT_GT(dateien, 50u);
}

}  // namespace
