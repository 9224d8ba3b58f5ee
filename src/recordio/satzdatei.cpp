#include "recordio/satzdatei.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "recordio/dateisystem.h"
#include "recordio/laufende.h"
#include "recordio/unterbrechung.h"

namespace {

// Large enough that system calls do not count, small enough to stay in the
// allocator's fast path when many small files are opened.
constexpr std::size_t kPuffergroesse = 1 << 16;

// Bytes of an output between two starts of its writeback.
constexpr std::uint64_t kRueckschreibschritt = 8 << 20;

// Open files in the order they were opened.
// Never destroyed: a file object of static lifetime may outlive any other static.
std::vector<OffeneDatei*>& offeneDateien() {
  static auto* dateien = new std::vector<OffeneDatei*>;
  return *dateien;
}

void vergiss(OffeneDatei* datei) {
  auto& dateien = offeneDateien();
  dateien.erase(std::remove(dateien.begin(), dateien.end(), datei), dateien.end());
}

}  // namespace

// Every derived file closes itself before this runs; one never opened is
// not known to the list at all (workers make such in-memory files).
OffeneDatei::~OffeneDatei() {
  if (datei_) vergiss(this);
}

bool OffeneDatei::oeffne(const std::string& name, const char* mode) {
  // A NUL would silently cut the name short and open some other file.
  if (name.find('\0') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  return nimm(std::fopen(name.c_str(), mode), name);
}

bool OffeneDatei::nimm(std::FILE* datei, const std::string& name) {
  if (datei_) schliesse();
  name_ = name;
  datei_ = datei;
  if (!datei_) return false;
  // Our own buffer is the only one, so every failed write surfaces at our call.
  std::setvbuf(datei_, nullptr, _IONBF, 0);
  offeneDateien().push_back(this);
  return true;
}

int OffeneDatei::schliesseStill() {
  if (!datei_) return 0;
  vergiss(this);
  int fehler = std::fclose(datei_) == 0 ? 0 : errno;
  datei_ = nullptr;
  return fehler;
}

void OffeneDatei::schliesse() {
  if (int fehler = schliesseStill())
    MeldeDateifehler(name_, "close", fehler, "closing the file");
}

void SchliesseAlleDateien(bool melden) {
  auto& dateien = offeneDateien();
  while (!dateien.empty()) {
    OffeneDatei* datei = dateien.front();
    int fehler = datei->schliesseStill();
    if (fehler && melden)
      MeldeDateifehler(datei->name(), "close", fehler, "closing the files at the end of the run");
  }
}

Eingabedatei::Eingabedatei() = default;
Eingabedatei::~Eingabedatei() { schliesseStill(); }

bool Eingabedatei::oeffne(const std::string& name) {
  if (puffer_.size() < kPuffergroesse) puffer_.resize(kPuffergroesse);
  anfang_ = ende_ = 0;
  eof_ = false;
  zurueck_ = false;
  text_ = false;
  lang_.clear();
  letzter_ = {};
  satznummer_ = 0;
  gelesen_ = 0;
  fehlernummer_ = 0;
  if (!OffeneDatei::oeffne(name, "rb")) return false;
  if (KennungDerDatei(datei_, kennung_)) return true;
  const int fehler = errno;
  schliesseStill();
  errno = fehler;
  return false;
}

bool Eingabedatei::unveraendert() const {
  Dateikennung jetzt, unterDemNamen;
  return datei_ && KennungDerDatei(datei_, jetzt) && jetzt == kennung_ &&
         KennungDesNamens(name_, unterDemNamen) && unterDemNamen == kennung_;
}

void Eingabedatei::oeffneText(std::string_view text) {
  if (datei_) schliesse();
  if (puffer_.size() < text.size()) puffer_.resize(text.size());
  // An empty text leaves an empty buffer without storage at all.
  if (!text.empty()) std::memcpy(puffer_.data(), text.data(), text.size());
  anfang_ = 0;
  ende_ = text.size();
  eof_ = true;
  zurueck_ = false;
  text_ = true;
  lang_.clear();
  letzter_ = {};
  satznummer_ = 0;
  fehlernummer_ = 0;
}

bool Eingabedatei::fuelle() {
  std::size_t n = std::fread(puffer_.data() + ende_, 1, puffer_.size() - ende_, datei_);
  if (n == 0) {
    if (std::ferror(datei_)) {
      fehlernummer_ = errno ? errno : EIO;
      return false;
    }
    eof_ = true;
  }
  ende_ += n;
  gelesen_ += static_cast<std::int64_t>(n);
  return true;
}

std::string_view Eingabedatei::nimmPuffer() {
  const std::string_view rest(puffer_.data() + anfang_, ende_ - anfang_);
  anfang_ = ende_;
  return rest;
}

std::FILE* Eingabedatei::zweiterZugang() const {
  return datei_ ? ZweiterZugang(datei_) : nullptr;
}

bool Eingabedatei::springe(std::int64_t position, std::int64_t satznummer) {
  if (!datei_) return false;
#ifdef _WIN32
  if (_fseeki64(datei_, position, SEEK_SET) != 0) return false;
#else
  if (fseeko(datei_, static_cast<off_t>(position), SEEK_SET) != 0) return false;
#endif
  anfang_ = ende_ = 0;
  eof_ = false;
  zurueck_ = false;
  lang_.clear();
  letzter_ = {};
  satznummer_ = satznummer;
  gelesen_ = position;
  fehlernummer_ = 0;
  return true;
}

const char* DatenEnde(const char* p, const char* ende) {
  // Eight bytes at a time, two words per step: a byte is CR or LF where its
  // XOR with one of them is zero. The lowest marked byte is exact, the first
  // in memory where the machine is little-endian.
  if constexpr (std::endian::native == std::endian::little) {
    const auto marken = [](const char* q) {
      constexpr std::uint64_t kLf = 0x0A0A0A0A0A0A0A0Au, kCr = 0x0D0D0D0D0D0D0D0Du,
                              kEinsen = 0x0101010101010101u, kHoch = 0x8080808080808080u;
      std::uint64_t wort;
      std::memcpy(&wort, q, 8);
      const std::uint64_t lf = wort ^ kLf, cr = wort ^ kCr;
      return (((lf - kEinsen) & ~lf) | ((cr - kEinsen) & ~cr)) & kHoch;
    };
    for (; ende - p >= 16; p += 16) {
      const std::uint64_t erste = marken(p), zweite = marken(p + 8);
      if (erste) return p + std::countr_zero(erste) / 8;
      if (zweite) return p + 8 + std::countr_zero(zweite) / 8;
    }
    if (ende - p >= 8) {
      if (const std::uint64_t m = marken(p)) return p + std::countr_zero(m) / 8;
      p += 8;
    }
  }
  while (p < ende && *p != '\n' && *p != '\r') ++p;
  return p;
}

const char* NaechstesLf(const char* datenEnde, const char* ende) {
  if (datenEnde == ende) return nullptr;
  if (*datenEnde == '\n') return datenEnde;
  if (datenEnde + 1 < ende && datenEnde[1] == '\n') return datenEnde + 1;
  return static_cast<const char*>(std::memchr(datenEnde, '\n', static_cast<std::size_t>(ende - datenEnde)));
}

Satzstatus Eingabedatei::naechsterSatz(std::string_view& satz) {
  if (zurueck_) {
    zurueck_ = false;
    ++satznummer_;
    satz = letzter_;
    return Satzstatus::Da;
  }
  if (!datei_ && !text_) return Satzstatus::Dateiende;
  lang_.clear();
  std::string_view daten;
  for (;;) {
    const char* anfang = puffer_.data() + anfang_;
    const std::size_t n = ende_ - anfang_;
    const char* datenEnde = DatenEnde(anfang, anfang + n);
    const char* lf = NaechstesLf(datenEnde, anfang + n);
    if (lf || eof_) {
      if (!lf && n == 0 && lang_.empty()) return Satzstatus::Dateiende;
      daten = {anfang, static_cast<std::size_t>(datenEnde - anfang)};
      anfang_ = lf ? static_cast<std::size_t>(lf + 1 - puffer_.data()) : ende_;
      break;
    }
    // Keep the unfinished record and read on; a record longer than the
    // buffer is collected in lang_.
    if (anfang_ > 0) {
      std::memmove(puffer_.data(), anfang, n);
      anfang_ = 0;
      ende_ = n;
    } else if (ende_ == puffer_.size()) {
      lang_.append(puffer_.data(), ende_);
      ende_ = 0;
    }
    if (!fuelle()) return Satzstatus::Lesefehler;
  }
  // A record begun in lang_ ends at a CR there, or goes on here.
  if (!lang_.empty()) {
    if (const void* cr = std::memchr(lang_.data(), '\r', lang_.size()))
      lang_.resize(static_cast<std::size_t>(static_cast<const char*>(cr) - lang_.data()));
    else
      lang_.append(daten);
    daten = lang_;
  }
  ++satznummer_;
  letzter_ = daten;
  satz = daten;
  return Satzstatus::Da;
}

Ausgabedatei::Ausgabedatei() = default;
Ausgabedatei::~Ausgabedatei() { schliesseStill(); }

namespace {

struct Stoerung {
  std::string name;
  std::uint64_t bytes = 0;
  bool aktiv = false;
};
Stoerung gStoerung;

}  // namespace

void StoereNaechsteAusgabe(const std::string& name, std::uint64_t bytes) {
  gStoerung = {name, bytes, true};
}

bool Ausgabedatei::bereite(const std::string& name) {
  if (datei_) schliesse();
  // The buffer is empty unless a file is open, whose close writes it out.
  if (puffer_.empty()) puffer_.resize(kPuffergroesse);
  geschrieben_ = rueckgeschrieben_ = 0;
  scharf_ = gStoerung.aktiv && gStoerung.name == name;
  if (scharf_) {
    grenze_ = gStoerung.bytes;
    gStoerung.aktiv = false;
  }
  // A NUL would silently cut the name short and open some other file.
  if (name.find('\0') == std::string::npos) return true;
  errno = EINVAL;
  return false;
}

bool Ausgabedatei::oeffne(const std::string& name) {
  return bereite(name) && OffeneDatei::oeffne(name, "wb");
}

bool Ausgabedatei::oeffneZumErsetzen(const std::string& name) {
  return bereite(name) && nimm(OeffneZumErsetzen(name, vorlaeufig_), name);
}

bool Ausgabedatei::oeffneGesperrt(const std::string& name, bool& belegt) {
  belegt = false;
  return bereite(name) && nimm(OeffneGesperrt(name, belegt), name);
}

int Ausgabedatei::leere() {
  const std::size_t n = belegt_;
  belegt_ = 0;
  return gibWeiter(puffer_.data(), n);
}

int Ausgabedatei::gibWeiter(const char* daten, std::size_t n) {
  if (n == 0) return 0;
  const bool trifft = scharf_ && grenze_ - geschrieben_ < n;
  if (trifft) n = static_cast<std::size_t>(grenze_ - geschrieben_);
  const std::size_t uebergeben = std::fwrite(daten, 1, n, datei_);
  geschrieben_ += uebergeben;
  // ext4 writes a file renamed over another out at the rename itself; starting
  // that as the file grows spreads it over the run instead of stalling its end.
  if (vorlaeufig_.da() && geschrieben_ - rueckgeschrieben_ >= kRueckschreibschritt) {
    StarteRueckschreiben(datei_, rueckgeschrieben_, geschrieben_);
    rueckgeschrieben_ = geschrieben_;
  }
  if (uebergeben != n) return errno ? errno : EIO;
  if (trifft) {
    scharf_ = false;
    return ENOSPC;
  }
  return 0;
}

void Ausgabedatei::schreibeSaetze(std::string_view saetze) {
  if (saetze.size() <= puffer_.size() - belegt_) {
    std::memcpy(puffer_.data() + belegt_, saetze.data(), saetze.size());
    belegt_ += saetze.size();
    return;
  }
  int fehler = leere();
  if (!fehler) fehler = gibWeiter(saetze.data(), saetze.size());
  if (fehler) MeldeDateifehler(name_, "write", fehler, "writing a record");
}

char* Ausgabedatei::platz(std::size_t n) {
  if (puffer_.size() - belegt_ < n) {
    if (int fehler = leere()) MeldeDateifehler(name_, "write", fehler, "writing a record");
    if (puffer_.size() < n) puffer_.resize(n);
  }
  return puffer_.data() + belegt_;
}

void Ausgabedatei::schreibeSatz(std::string_view satz) {
  char* p = platz(satz.size() + 2);
  std::memcpy(p, satz.data(), satz.size());
  schliesseSatzAb(satz.size());
}

void Ausgabedatei::schreibeDurch() {
  if (int fehler = leere()) MeldeDateifehler(name_, "write", fehler, "writing a record");
}

int Ausgabedatei::schliesseDatei() {
  const int fehler = leere();
  int beim_schliessen = OffeneDatei::schliesseStill();
  if (scharf_ && !fehler && !beim_schliessen) beim_schliessen = EIO;
  scharf_ = false;
  return fehler ? fehler : beim_schliessen;
}

void Ausgabedatei::verwirf() {
  if (!vorlaeufig_.da()) return;
  // Forgotten before its name goes, so that no interruption reads a freed name.
  Unterbrechungssperre sperre;
  VergissVorlaeufigeDatei();
  Verwirf(vorlaeufig_);
}

int Ausgabedatei::schliesseStill() {
  if (!datei_) return 0;
  const int fehler = schliesseDatei();
  verwirf();
  return fehler;
}

void Ausgabedatei::ersetze() {
  if (!datei_) return;
  const char* operation = "close";
  int fehler = schliesseDatei();
  if (!fehler && vorlaeufig_.da()) {
    Unterbrechungssperre sperre;
    if (SetzeAnDieStelle(vorlaeufig_)) {
      VergissVorlaeufigeDatei();
    } else {
      fehler = errno;
      operation = "rename";
    }
  }
  verwirf();
  if (fehler) MeldeDateifehler(name_, operation, fehler, "putting the output in place");
}
