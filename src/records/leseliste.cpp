#include "records/leseliste.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "numbers/zahleingabe.h"

namespace {

// Character classes, looked up rather than compared: this runs for every
// byte of every grid record.
enum : unsigned char { kLeer = 1, kTrenner = 2, kStern = 4 };

constexpr auto kKlassen = [] {
  std::array<unsigned char, 256> klassen{};
  klassen[' '] = klassen['\t'] = kLeer | kTrenner;
  klassen[','] = klassen['/'] = kTrenner;
  klassen['*'] = kStern;
  return klassen;
}();

unsigned char klasse(char c) { return kKlassen[static_cast<unsigned char>(c)]; }
bool istLeer(char c) { return klasse(c) & kLeer; }
bool istTrenner(char c) { return klasse(c) & kTrenner; }
bool istAnfuehrung(char c) { return c == '\'' || c == '"'; }

class Listenleser {
 public:
  Listenleser(Eingabedatei& datei, Listenspur* spur) : datei_(datei), spur_(spur) {}
  Leseergebnis lies(std::span<const Ziel> ziele);

 private:
  enum class Fund { Wert, Null, Schraegstrich, Abbruch };

  bool naechsterSatz();
  bool ueberspringeLeeres();
  Fund sucheWert(bool& komma);
  bool leseSchlicht(const Ziel& ziel, std::size_t k);
  template <typename T>
  bool nimmSchlicht(std::size_t (*lese)(std::string_view, T&), T& ziel);
  bool leseWert(Ziel::Art art);
  bool leseZitat();
  bool leseWiederholung(std::size_t ende);
  bool weiseZu(const Ziel& ziel, std::size_t k);
  bool fehler(Fehlerart art, std::size_t stelle);
  void merke(Listenspur::Stelle::Art art, std::size_t anfang, std::size_t ende);

  Eingabedatei& datei_;
  Listenspur* spur_;
  std::int32_t saetze_ = 0;   // records taken by this read
  std::size_t element_ = 0;   // target elements dealt with
  std::size_t wertAnfang_ = 0;  // where the value in hand began
  std::string_view satz_;
  std::size_t pos_ = 0;
  Leseergebnis ergebnis_;

  // The value in hand: a token of the current record, or a quoted text.
  std::string_view token_;
  std::size_t tokenAnfang_ = 0;
  bool zitiert_ = false;
  std::string zitat_;
  std::size_t wiederholungen_ = 0;  // elements still to receive the value in hand
  std::size_t nullen_ = 0;          // null values still to give out
};

bool Listenleser::naechsterSatz() {
  if (spur_ && saetze_ == 1) spur_->ersterSatz.assign(satz_);
  pos_ = 0;
  ++saetze_;
  if (spur_) spur_->saetze = saetze_;
  return NimmSatz(datei_, satz_, ergebnis_);
}

void Listenleser::merke(Listenspur::Stelle::Art art, std::size_t anfang, std::size_t ende) {
  if (spur_ && element_ < spur_->stellen.size()) spur_->stellen[element_] = {art, saetze_ - 1, anfang, ende};
}

// Blanks, tabs and record ends; blank and empty records are passed over.
bool Listenleser::ueberspringeLeeres() {
  for (;;) {
    while (pos_ < satz_.size() && istLeer(satz_[pos_])) ++pos_;
    if (pos_ < satz_.size()) return true;
    if (!naechsterSatz()) return false;
  }
}

Listenleser::Fund Listenleser::sucheWert(bool& komma) {
  for (;;) {
    if (!ueberspringeLeeres()) return Fund::Abbruch;
    const char c = satz_[pos_];
    if (c == '/') return Fund::Schraegstrich;
    if (c != ',') return Fund::Wert;
    ++pos_;
    if (komma) return Fund::Null;  // a comma right after a comma, or before the first value
    komma = true;
  }
}

bool Listenleser::fehler(Fehlerart art, std::size_t stelle) {
  ergebnis_.ausgang = Leseergebnis::Fehler;
  ergebnis_.art = art;
  ergebnis_.stelle = stelle;
  ergebnis_.anfang = tokenAnfang_;
  ergebnis_.laenge = token_.size();
  return false;
}

// A quoted text; a record end inside it adds nothing and the text goes on.
bool Listenleser::leseZitat() {
  const char marke = satz_[pos_++];
  zitat_.clear();
  zitiert_ = true;
  for (;;) {
    if (pos_ >= satz_.size()) {
      if (!naechsterSatz()) return false;
      continue;
    }
    const char c = satz_[pos_++];
    if (c == marke) {
      if (pos_ < satz_.size() && satz_[pos_] == marke) {
        ++pos_;
      } else {
        return true;
      }
    }
    zitat_ += c;
  }
}

// The repeat count r stands in token_ (ending at an asterisk); the rest of
// the value starts at pos_ and its token would end at ende.
bool Listenleser::leseWiederholung(std::size_t ende) {
  std::int32_t r = 0;  // stays 0 for a missing count
  Zahlfehler zf{};
  if (!LeseGanzzahl(token_, r, zf)) return fehler(zf.art, tokenAnfang_ + zf.stelle);
  if (r < 1) {
    token_ = satz_.substr(tokenAnfang_, ende - tokenAnfang_);  // show the whole value
    return fehler(Fehlerart::Wiederholungsfaktor, tokenAnfang_);
  }
  if (pos_ == ende) {
    nullen_ = static_cast<std::size_t>(r);
    return true;
  }
  wiederholungen_ = static_cast<std::size_t>(r);
  return true;
}

// A plain number that ends at a separator is read in the sweep that finds
// its end; anything else goes the general way.
template <typename T>
bool Listenleser::nimmSchlicht(std::size_t (*lese)(std::string_view, T&), T& ziel) {
  const std::string_view rest = satz_.substr(pos_);
  T wert;
  const std::size_t n = lese(rest, wert);
  if (n == 0 || (n < rest.size() && !istTrenner(rest[n]))) return false;
  ziel = wert;
  pos_ += n;
  return true;
}

bool Listenleser::leseSchlicht(const Ziel& ziel, std::size_t k) {
  switch (ziel.art) {
    case Ziel::Art::Ganzzahl:
      return nimmSchlicht(LeseSchlichteGanzzahl, static_cast<std::int32_t*>(ziel.ort)[k]);
    case Ziel::Art::Real:
      return nimmSchlicht(LeseSchlichteReal, static_cast<float*>(ziel.ort)[k]);
    case Ziel::Art::Text:
      break;
  }
  return false;
}

bool Listenleser::leseWert(Ziel::Art art) {
  zitiert_ = false;
  tokenAnfang_ = pos_;
  if (art == Ziel::Art::Text) {
    if (istAnfuehrung(satz_[pos_])) {
      wiederholungen_ = 1;
      return leseZitat();
    }
    // digits directly followed by an asterisk are a repeat count
    std::size_t z = pos_;
    while (z < satz_.size() && satz_[z] >= '0' && satz_[z] <= '9') ++z;
    if (z > pos_ && z < satz_.size() && satz_[z] == '*') {
      token_ = satz_.substr(pos_, z - pos_);
      pos_ = z + 1;
      if (pos_ < satz_.size() && istAnfuehrung(satz_[pos_])) {
        if (!leseWiederholung(pos_ + 1)) return false;
        return leseZitat();
      }
      std::size_t ende = pos_;
      while (ende < satz_.size() && !istTrenner(satz_[ende])) ++ende;
      if (!leseWiederholung(ende)) return false;
      tokenAnfang_ = pos_;
      token_ = satz_.substr(pos_, ende - pos_);
      pos_ = ende;
      return true;
    }
  }
  std::size_t ende = pos_;
  std::size_t stern = std::string_view::npos;
  for (; ende < satz_.size(); ++ende) {
    const unsigned char k = klasse(satz_[ende]);
    if (k & kTrenner) break;
    if ((k & kStern) && stern == std::string_view::npos) stern = ende;
  }
  if (art != Ziel::Art::Text && stern != std::string_view::npos) {
    token_ = satz_.substr(pos_, stern - pos_);
    pos_ = stern + 1;
    if (!leseWiederholung(ende)) return false;
    tokenAnfang_ = pos_;
  } else {
    wiederholungen_ = 1;
  }
  token_ = satz_.substr(tokenAnfang_, ende - tokenAnfang_);
  pos_ = ende;
  return true;
}

bool Listenleser::weiseZu(const Ziel& ziel, std::size_t k) {
  Zahlfehler zf{};
  switch (ziel.art) {
    case Ziel::Art::Ganzzahl:
    case Ziel::Art::Real: {
      // A quoted text reaches a number only by repetition (2*'a'); as it may
      // span records, no value is shown for it.
      if (zitiert_) token_ = {};
      if (zitiert_ || (!token_.empty() && istAnfuehrung(token_[0])))
        return fehler(Fehlerart::TextStattZahl, tokenAnfang_);
      const bool ok = ziel.art == Ziel::Art::Ganzzahl
                          ? LeseGanzzahl(token_, static_cast<std::int32_t*>(ziel.ort)[k], zf)
                          : LeseReal(token_, static_cast<float*>(ziel.ort)[k], zf);
      return ok || fehler(zf.art, tokenAnfang_ + zf.stelle);
    }
    case Ziel::Art::Text: {
      std::string& text = static_cast<std::string*>(ziel.ort)[k];
      const std::string_view wert = zitiert_ ? std::string_view(zitat_) : token_;
      const std::size_t n = std::min(wert.size(), text.size());
      std::copy_n(wert.data(), n, text.begin());
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), ' ');
      return true;
    }
  }
  return true;
}

Leseergebnis Listenleser::lies(std::span<const Ziel> ziele) {
  using Art = Listenspur::Stelle::Art;
  if (spur_) {
    for (auto& stelle : spur_->stellen) stelle = {};
    spur_->schraegstrich = false;
    spur_->ersterSatz.clear();
  }
  // A record read for nothing is not held, however long.
  if (ziele.empty()) {
    NimmSatz(datei_, satz_, ergebnis_, 0);
    return ergebnis_;
  }
  if (!naechsterSatz()) return ergebnis_;
  bool komma = true;
  for (const Ziel& ziel : ziele) {
    for (std::size_t k = 0; k < ziel.anzahl; ++k, ++element_) {
      if (nullen_ == 0 && wiederholungen_ == 0) {
        switch (sucheWert(komma)) {
          case Fund::Abbruch:
            return ergebnis_;
          case Fund::Schraegstrich:
            if (spur_) {
              spur_->schraegstrich = true;
              spur_->schraegstrichStelle = {Art::Wert, saetze_ - 1, pos_, pos_ + 1};
            }
            return ergebnis_;
          case Fund::Null:
            merke(Art::Null, pos_ - 1, pos_);
            continue;
          case Fund::Wert:
            break;
        }
        komma = false;
        wertAnfang_ = pos_;
        if (leseSchlicht(ziel, k)) {
          merke(Art::Wert, wertAnfang_, pos_);
          continue;
        }
        if (!leseWert(ziel.art)) return ergebnis_;
      }
      if (nullen_ > 0) {
        --nullen_;
        merke(Art::Null, wertAnfang_, pos_);
        continue;
      }
      --wiederholungen_;
      if (!weiseZu(ziel, k)) return ergebnis_;
      merke(Art::Wert, wertAnfang_, pos_);
    }
  }
  return ergebnis_;
}

}  // namespace

Leseergebnis LeseListe(Eingabedatei& datei, std::span<const Ziel> ziele, Listenspur* spur) {
  return Listenleser(datei, spur).lies(ziele);
}
