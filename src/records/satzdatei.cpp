#include "records/satzdatei.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "records/laufzeitfehler.h"
#include "system/ordnersperre.h"
#include "system/unterbrechung.h"

namespace {

// Bytes of an output between two starts of its writeback.
constexpr std::uint64_t kRueckschreibschritt = 8 << 20;

// Bytes that ext4 takes faster as whole pieces at multiples of their size,
// which it keeps in pages of that size (large folios): about half the cost
// of the same bytes written at any offsets.
constexpr std::size_t kGanzesStueck = std::size_t{1} << 16;

// The bytes after the last multiple of kGanzesStueck below the offset.
std::size_t UeberDemGanzenStueck(std::uint64_t stelle) { return static_cast<std::size_t>(stelle % kGanzesStueck); }

}  // namespace

bool OffeneDatei::nimm(std::FILE* datei, const std::string& name) {
  if (datei_) schliesse();
  name_ = name;
  datei_ = datei;
  if (!datei_) return false;
  // Our own buffer is the only one, so every failed write surfaces at our call.
  std::setvbuf(datei_, nullptr, _IONBF, 0);
  return true;
}

int OffeneDatei::schliesseStill() {
  if (!datei_) return 0;
  const int fehler = SchliesseDatei(datei_);
  datei_ = nullptr;
  return fehler;
}

void OffeneDatei::schliesse() {
  if (const int fehler = schliesseStill()) throw Dateifehler(name_, "close", fehler, "closing the file");
}

Eingabedatei::Eingabedatei() = default;
Eingabedatei::~Eingabedatei() { schliesseStill(); }

void Eingabedatei::beginne(std::int64_t satznummer, std::int64_t gelesen) {
  anfang_ = ende_ = 0;
  eof_ = false;
  zurueck_ = false;
  lang_.clear();
  letzter_ = {};
  satznummer_ = satznummer;
  gelesen_ = gelesen;
  fehlernummer_ = 0;
  gefuettert_ = gelesen;
}

void Eingabedatei::fuettereBis(std::int64_t position) {
  if (position <= gefuettert_) return;
  const std::int64_t basis = gelesen_ - static_cast<std::int64_t>(ende_);  // the offset of puffer_[0]
  summe_.fuettere(puffer_.data() + (gefuettert_ - basis), static_cast<std::size_t>(position - gefuettert_));
  gefuettert_ = position;
}

Eingabedatei::Lesestand Eingabedatei::stand() {
  fuettereBis(position());
  return {position(), satznummer_, summe_};
}

int Eingabedatei::schliesseStill() {
  // A closed file keeps no memory: a long record may have grown them large.
  puffer_ = {};
  std::string().swap(lang_);
  anfang_ = ende_ = 0;
  letzter_ = {};
  return OffeneDatei::schliesseStill();
}

bool Eingabedatei::oeffne(const std::string& name) {
  if (datei_) schliesse();
  if (puffer_.size() < kSatzpuffer) puffer_.resize(kSatzpuffer);
  beginne(0, 0);
  summe_ = {};
  text_ = false;
  if (!nimm(OeffneZumLesen(name), name)) return false;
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
  beginne(0, 0);
  ende_ = text.size();
  eof_ = true;
  text_ = true;
}

bool Eingabedatei::fuelle() {
  std::size_t n = 0;
  if (const int fehler = LiesAusDatei(datei_, puffer_.data() + ende_, puffer_.size() - ende_, n)) {
    fehlernummer_ = fehler;
    return false;
  }
  if (n == 0) eof_ = true;
  ende_ += n;
  gelesen_ += static_cast<std::int64_t>(n);
  return true;
}

bool Eingabedatei::springe(const Lesestand& stand) {
  if (!datei_ || !Springe(datei_, stand.position)) return false;
  beginne(stand.satznummer, stand.position);
  summe_ = stand.summe;
  return true;
}

namespace {

// Marks the bytes below 14 of eight (CR and LF are 13 and 10; tab and a few
// controls share the mark and are looked at one by one). The lowest mark is
// exact, the first byte in memory where the machine is little-endian.
std::uint64_t UnterVierzehn(const char* q) {
  std::uint64_t wort;
  std::memcpy(&wort, q, 8);
  return (wort - 0x0E0E0E0E0E0E0E0Eu) & ~wort & 0x8080808080808080u;
}

// The first byte below 14 in [p, ende), or ende.
const char* ErstesKleines(const char* p, const char* ende) {
  if constexpr (std::endian::native == std::endian::little) {
    // Four words a step and one branch for them, since a record holds tens of
    // bytes before its end.
    for (; ende - p >= 32; p += 32) {
      const std::uint64_t a = UnterVierzehn(p), b = UnterVierzehn(p + 8), c = UnterVierzehn(p + 16),
                          d = UnterVierzehn(p + 24);
      if ((a | b | c | d) == 0) continue;
      if (a) return p + std::countr_zero(a) / 8;
      if (b) return p + 8 + std::countr_zero(b) / 8;
      if (c) return p + 16 + std::countr_zero(c) / 8;
      return p + 24 + std::countr_zero(d) / 8;
    }
    for (; ende - p >= 8; p += 8)
      if (const std::uint64_t m = UnterVierzehn(p)) return p + std::countr_zero(m) / 8;
  }
  while (p < ende && static_cast<unsigned char>(*p) >= 14) ++p;
  return p;
}

// No byte below 14 among the n >= 16 at p. The smallest bytes are kept lane
// by lane over 16-byte steps, starting from the last 16 bytes, which the
// steps may cover in part, and compared once: the compiler makes the loop
// vector code with a single reduction across the lanes.
bool OhneKleine(const char* p, std::size_t n) {
  const auto* q = reinterpret_cast<const unsigned char*>(p);
  unsigned char kleinste[16];
  std::memcpy(kleinste, q + n - 16, 16);
  for (std::size_t i = 0; i + 16 < n; i += 16) {
    unsigned char stufe[16];
    std::memcpy(stufe, q + i, 16);
    for (int j = 0; j < 16; ++j) kleinste[j] = stufe[j] < kleinste[j] ? stufe[j] : kleinste[j];
  }
  unsigned char kleinstes = 0xFF;
  for (const unsigned char k : kleinste) kleinstes = k < kleinstes ? k : kleinstes;
  return kleinstes >= 14;
}

}  // namespace

const char* DatenEnde(const char* p, const char* ende) {
  for (;;) {
    p = ErstesKleines(p, ende);
    if (p == ende || *p == '\n' || *p == '\r') return p;
    ++p;
  }
}

const char* DatenEnde(const char* p, const char* ende, std::size_t vermutet) {
  // Telling that a stretch holds no record end costs less than finding where
  // one is; a short record or one with a control byte goes the long way.
  if (vermutet >= 16 && static_cast<std::size_t>(ende - p) > vermutet &&
      (p[vermutet] == '\r' || p[vermutet] == '\n') && OhneKleine(p, vermutet))
    return p + vermutet;
  return DatenEnde(p, ende);
}

Satzstatus Eingabedatei::naechsterSatzLangsam(std::string_view& satz, std::size_t kopf, const Satzrest* rest) {
  if (zurueck_) {
    zurueck_ = false;
    ++satznummer_;
    satz = letzter_;
    return Satzstatus::Da;
  }
  if (!datei_ && !text_) return Satzstatus::Dateiende;
  lang_.clear();
  // Data the buffer lets go of before the record ends: held up to kopf,
  // the rest handed on. A CR ends the data; what follows it up to the LF
  // is dropped.
  bool begonnen = false, datenZuEnde = false;
  std::size_t bisher = 0;  // bytes of the record let go of, up to the buffer's
  const auto gibWeiter = [&](const char* p, std::size_t n) {
    const std::size_t halten = std::min(n, kopf - lang_.size());
    lang_.append(p, halten);
    if (n > halten && rest) (*rest)(lang_, {p + halten, n - halten});
  };
  std::string_view daten;
  for (;;) {
    const char* anfang = puffer_.data() + anfang_;
    const std::size_t n = ende_ - anfang_;
    const char* datenEnde = DatenEnde(anfang, anfang + n);
    const char* lf = NaechstesLf(datenEnde, anfang + n);
    if (zuLang(bisher + static_cast<std::size_t>((lf ? lf : anfang + n) - anfang))) {
      fehlernummer_ = EFBIG;
      return Satzstatus::Lesefehler;
    }
    if (lf || eof_) {
      if (!lf && n == 0 && !begonnen) return Satzstatus::Dateiende;
      const auto laenge = datenZuEnde ? 0 : static_cast<std::size_t>(datenEnde - anfang);
      if (begonnen) {
        gibWeiter(anfang, laenge);
        daten = lang_;
      } else {
        daten = {anfang, std::min(laenge, kopf)};
        if (laenge > kopf && rest) (*rest)(daten, {anfang + kopf, laenge - kopf});
      }
      anfang_ = lf ? static_cast<std::size_t>(lf + 1 - puffer_.data()) : ende_;
      break;
    }
    // Keep the unfinished record and read on; a record longer than the
    // buffer is let go of piece by piece.
    if (anfang_ > 0) {
      fuettereBis(position());
      rueckeNachVorn(anfang, n);
      anfang_ = 0;
      ende_ = n;
    } else if (ende_ == puffer_.size()) {
      fuettereBis(gelesen_);
      if (!datenZuEnde) gibWeiter(anfang, static_cast<std::size_t>(datenEnde - anfang));
      datenZuEnde = datenZuEnde || datenEnde < anfang + n;
      begonnen = true;
      bisher += ende_;
      ende_ = 0;
    }
    if (!fuelle()) return Satzstatus::Lesefehler;
  }
  ++satznummer_;
  letzter_ = daten;
  satz = daten;
  return Satzstatus::Da;
}

void Eingabedatei::rueckeNachVorn(const char* anfang, std::size_t n) {
  // A file read on and on moves to the larger buffer on the way, where
  // memory allows; without it there are only more system calls.
  if (puffer_.size() < kGrosserSatzpuffer && gelesen_ >= 4 * static_cast<std::int64_t>(puffer_.size())) {
    try {
      Rohpuffer groesser;
      groesser.resize(kGrosserSatzpuffer);
      std::memcpy(groesser.data(), anfang, n);
      puffer_ = std::move(groesser);
      letzter_ = {};  // it lay in the buffer let go
      return;
    } catch (const std::bad_alloc&) {
    }
  }
  std::memmove(puffer_.data(), anfang, n);
}

Satzausgabe::~Satzausgabe() = default;

Ausgabedatei::~Ausgabedatei() {
  schliesseStill();
  nimmZurueck();  // put in place and never confirmed
}

bool Satzausgabe::bereite(const std::string& name) {
  if (datei_) schliesse();
  // The buffer is empty unless a file is open, whose close writes it out.
  if (puffer_.empty()) puffer_.resize(kSatzpuffer);
  geschrieben_ = rueckgeschrieben_ = 0;
  ganzeStuecke_ = raumBelegt_ = false;
  name_ = name;
  return true;
}

bool Satzausgabe::oeffne(const std::string& name) {
  if (!bereite(name) || !nimm(OeffneZumSchreiben(name), name)) return false;
  if (LeereDatei(datei_)) return true;
  const int fehler = errno;
  schliesseStill();
  errno = fehler;
  return false;
}

bool Vorabdatei::oeffneVorab(const std::string& name) {
  if (!bereite(name)) return false;
  ganzeStuecke_ = true;
  return nimm(OeffneUnbenannte(name, vorlaeufig_), name);
}

bool Ausgabedatei::uebernimm(Vorabdatei& vorab) {
  if (!datei_ || !vorab.datei_ || stelle() > 0 || vorab.leere() != 0) return false;
  if (!UebernimmUnbenannte(datei_, vorlaeufig_, vorab.datei_, vorab.vorlaeufig_)) return false;
  geschrieben_ = vorab.geschrieben_;
  rueckgeschrieben_ = vorab.rueckgeschrieben_;
  raumBelegt_ = vorab.raumBelegt_;
  vorab.schliesseStill();
  return true;
}

int Vorabdatei::liesZurueck(std::uint64_t stelle, char* ziel, std::size_t n) const {
  return LiesAnStelle(datei_, static_cast<std::int64_t>(stelle), ziel, n);
}

int Vorabdatei::schreibeAn(std::uint64_t stelle, const char* daten, std::size_t n) const {
  return SchreibeAnStelle(datei_, static_cast<std::int64_t>(stelle), daten, n);
}

bool Ausgabedatei::oeffneZumErsetzen(const std::string& name, std::span<const std::string> geschuetzt,
                                     std::span<const Dateikennung> offene, bool* getroffen) {
  if (getroffen) *getroffen = false;
  if (!bereite(name)) return false;
  std::FILE* datei;
  {
    // Registered before an interruption could leave it behind.
    Unterbrechungssperre sperre;
    datei = OeffneZumErsetzen(name, vorlaeufig_);
    gemerkt_ = vorlaeufig_.da();
    if (gemerkt_) MerkeVorlaeufigeDatei(vorlaeufig_);
  }
  if (!datei && vorlaeufig_.amOrt) datei = OeffneZumSchreiben(name);
  if (!nimm(datei, name)) return false;
  // Judged on what was opened, before anything of it is lost: the name may
  // have been made a link to the input since the control file was read, or
  // to the log after the log's own name was given to another file.
  Dateikennung erreicht;
  const bool bekannt = vorlaeufig_.da() ? KennungDesNamens(vorlaeufig_.ziel, erreicht)
                                        : KennungDerDatei(datei_, erreicht);
  const bool trifft =
      std::any_of(geschuetzt.begin(), geschuetzt.end(),
                  [&](const std::string& g) {
                    return vorlaeufig_.da() ? Dieselbe(vorlaeufig_.ziel, g) : FuehrtZurDatei(g, datei_);
                  }) ||
      (bekannt && std::any_of(offene.begin(), offene.end(),
                              [&](const Dateikennung& k) { return k.dieselbeDatei(erreicht); }));
  if (trifft || (!vorlaeufig_.da() && !LeereDatei(datei_))) {
    const int fehler = errno;
    schliesseStill();
    if (trifft && getroffen) *getroffen = true;
    errno = fehler;
    return false;
  }
  return true;
}

bool Protokolldatei::oeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt) {
  belegt = erzeugt = false;
  return bereite(name) && nimm(OeffneGesperrt(name, belegt, erzeugt), name);
}

void Protokolldatei::leere(const char* ort) {
  if (!LeereDatei(datei_)) scheitere(errno, "truncate", ort);
}

bool Protokolldatei::fuehrtHierhin(const std::string& name) const { return datei_ && FuehrtZurDatei(name, datei_); }

void Satzausgabe::scheitere(int fehler, const char* operation, const char* ort) const {
  throw Dateifehler(name_, operation, fehler, ort);
}

int Satzausgabe::leere() {
  const std::size_t n = belegt_;
  belegt_ = 0;
  return gibWeiter(puffer_.data(), n);
}

int Satzausgabe::gibWeiter(const char* daten, std::size_t n) {
  if (n == 0) return 0;
  WarteBisSchreibbar(datei_);
  const int fehler = SchreibeInDatei(datei_, daten, n);
  geschrieben_ += n;
  // ext4 writes a file renamed over another out at the rename itself unless
  // its room was taken ahead; starting that as the file grows spreads it
  // over the run instead of stalling its end.
  if (!fehler && vorlaeufig_.da() && !raumBelegt_ && geschrieben_ - rueckgeschrieben_ >= kRueckschreibschritt) {
    StarteRueckschreiben(datei_, static_cast<std::int64_t>(rueckgeschrieben_), static_cast<std::int64_t>(geschrieben_));
    rueckgeschrieben_ = geschrieben_;
  }
  return fehler;
}

void Satzausgabe::schreibeSaetze(const char* saetze, std::span<const Satzmass> masse) {
  if (masse.empty()) return;
  // The buffer as building one by one would have it: its own bytes, then the
  // records from `offen` to `p`. [weiter, offen) has been handed over in
  // that reckoning but not yet to the system.
  const char* weiter = saetze;
  const char* offen = saetze;
  const char* p = saetze;
  const auto gibStueckWeiter = [&] {
    if (const int fehler = gibWeiter(weiter, static_cast<std::size_t>(offen - weiter)))
      scheitere(fehler, "write", "writing a record");
    weiter = offen;
  };
  for (const Satzmass& mass : masse) {
    if (puffer_.size() - belegt_ - static_cast<std::size_t>(p - offen) < mass.raum) {
      if (belegt_ > 0) {
        std::memcpy(puffer_.data() + belegt_, offen, static_cast<std::size_t>(p - offen));
        belegt_ += static_cast<std::size_t>(p - offen);
        if (const int fehler = leere()) scheitere(fehler, "write", "writing a record");
        weiter = p;
      }
      offen = p;
      if (puffer_.size() < mass.raum) {
        gibStueckWeiter();
        puffer_.resize(mass.raum);
      }
    }
    p += mass.laenge;
  }
  gibStueckWeiter();
  std::memcpy(puffer_.data() + belegt_, offen, static_cast<std::size_t>(p - offen));
  belegt_ += static_cast<std::size_t>(p - offen);
}

char* Satzausgabe::platzNachDemLeeren(std::size_t n) {
  // A copy written ahead hands over whole pieces, and keeps the rest.
  const std::size_t rest = ganzeStuecke_ ? UeberDemGanzenStueck(geschrieben_ + belegt_) : 0;
  if (rest > 0 && rest < belegt_ && puffer_.size() - rest >= n) {
    if (const int fehler = gibWeiter(puffer_.data(), belegt_ - rest)) scheitere(fehler, "write", "writing a record");
    std::memmove(puffer_.data(), puffer_.data() + belegt_ - rest, rest);
    belegt_ = rest;
    return puffer_.data() + belegt_;
  }
  if (const int fehler = leere()) scheitere(fehler, "write", "writing a record");
  if (ganzeStuecke_ && puffer_.size() < kGrosserSatzpuffer && geschrieben_ >= 4 * puffer_.size()) {
    try {
      puffer_.resize(kGrosserSatzpuffer);  // empty by now
    } catch (const std::bad_alloc&) {
    }
  }
  if (puffer_.size() < n) puffer_.resize(n);
  return puffer_.data() + belegt_;
}

void Satzausgabe::schreibeSatz(std::string_view satz) {
  char* p = platz(satz.size() + 2);
  std::memcpy(p, satz.data(), satz.size());
  schliesseSatzAb(satz.size());
}

void Vorabdatei::haengeAn(const char* daten, std::size_t n) {
  while (n > 0) {
    const std::size_t bisZurGrenze = kGanzesStueck - static_cast<std::size_t>(stelle() % kGanzesStueck);
    if (belegt_ == 0 && bisZurGrenze == kGanzesStueck && n >= kGanzesStueck) {
      const std::size_t ganz = n - n % kGanzesStueck;
      if (const int fehler = gibWeiter(daten, ganz)) scheitere(fehler, "write", "writing a record");
      daten += ganz;
      n -= ganz;
      continue;
    }
    // Through the buffer up to the next whole piece, or as far as it takes.
    const std::size_t teil = std::min({n, bisZurGrenze, puffer_.size() - belegt_});
    std::memcpy(puffer_.data() + belegt_, daten, teil);
    belegt_ += teil;
    daten += teil;
    n -= teil;
    if (teil == bisZurGrenze || belegt_ == puffer_.size())
      if (const int fehler = leere()) scheitere(fehler, "write", "writing a record");
  }
}

void Satzausgabe::haengeRohAn(const char* daten, std::size_t n) {
  if (n > puffer_.size() - belegt_) {
    if (const int fehler = leere()) scheitere(fehler, "write", "writing a record");
    if (n > puffer_.size()) {
      if (const int fehler = gibWeiter(daten, n)) scheitere(fehler, "write", "writing a record");
      return;
    }
  }
  std::memcpy(puffer_.data() + belegt_, daten, n);
  belegt_ += n;
}

void Satzausgabe::beginneStueckweise() {
  if (const int fehler = leere()) scheitere(fehler, "write", "writing a record");
  offeneBlanks_ = 0;
}

void Satzausgabe::schreibeStueck(std::string_view text) {
  const std::size_t letztes = text.find_last_not_of(' ');
  if (letztes == std::string_view::npos) {
    offeneBlanks_ += text.size();
    return;
  }
  while (offeneBlanks_ > 0) {
    const std::size_t n = std::min<std::size_t>(offeneBlanks_, 256);
    char* p = platz(n);
    std::memset(p, ' ', n);
    belegt_ += n;
    offeneBlanks_ -= n;
  }
  haengeRohAn(text.data(), letztes + 1);
  offeneBlanks_ = text.size() - letztes - 1;
}

void Satzausgabe::beendeStueckweise() { haengeRohAn("\r\n", 2); }

void Satzausgabe::belegeRaum(std::uint64_t bytes) {
  if (datei_ && vorlaeufig_.da() && stelle() == 0) raumBelegt_ = BelegeRaum(datei_, bytes);
}

void Satzausgabe::schreibeDurch() {
  if (const int fehler = leere()) scheitere(fehler, "write", "writing a record");
  if (raumBelegt_ && !GibUebrigenRaumFrei(datei_)) scheitere(errno, "truncate", "letting go of room taken ahead");
  raumBelegt_ = false;
}

std::uint64_t Protokolldatei::groesse() const {
  Dateikennung kennung;
  return gewoehnlich() && KennungDerDatei(datei_, kennung) ? kennung.groesse : 0;
}

void Protokolldatei::schneideZurueck(std::uint64_t groesse) {
  belegt_ = 0;
  if (gewoehnlich()) KuerzeDatei(datei_, groesse);
}

void Protokolldatei::reserviere(std::uint64_t bytes) {
  schreibeDurch();
  if (!ReserviereRaum(datei_, bytes)) scheitere(errno, "allocate", "making room for a record");
}

int Satzausgabe::schliesseDatei() {
  const int fehler = leere();
  const int beimSchliessen = OffeneDatei::schliesseStill();
  return fehler ? fehler : beimSchliessen;
}

void Satzausgabe::verwirf() {
  if (!vorlaeufig_.da()) return;
  // Forgotten before its name goes, so that no interruption reads a freed name.
  Unterbrechungssperre sperre;
  if (gemerkt_) VergissVorlaeufigeDatei();
  gemerkt_ = false;
  Verwirf(vorlaeufig_);
}

int Satzausgabe::schliesseStill() {
  if (!datei_) return 0;
  const int fehler = schliesseDatei();
  verwirf();
  return fehler;
}

void Ausgabedatei::ersetze() {
  if (!datei_) return;
  // The last records first, so that a device that is full says so as a write;
  // the temporary file then goes at once.
  try {
    schreibeDurch();
  } catch (const Laufzeitfehler&) {
    schliesseStill();
    throw;
  }
  const char* operation = "close";
  int fehler = schliesseDatei();
  if (!fehler && vorlaeufig_.da()) {
    Unterbrechungssperre sperre;
    if (SetzeAnDieStelle(vorlaeufig_, operation)) {
      VergissVorlaeufigeDatei();
      gemerkt_ = false;
      ersetzt_ = true;
      ersetztName_ = std::filesystem::path(vorlaeufig_.ziel).filename().string();
      MerkeErsetzteDatei(vorlaeufig_, ersetztName_);
      return;
    }
    fehler = errno;
  }
  verwirf();
  if (fehler) scheitere(fehler, operation, "putting the output in place");
}

void Ausgabedatei::bestaetige() {
  if (!ersetzt_) return;
  ersetzt_ = false;
  VergissErsetzteDatei();
  VerwirfVorigen(vorlaeufig_);
  Verwirf(vorlaeufig_);
}

std::string Ausgabedatei::vorige() const {
  if (!ersetzt_ || vorlaeufig_.alt.empty()) return {};
  return (std::filesystem::path(vorlaeufig_.ziel).parent_path() / vorlaeufig_.alt).string();
}

bool Ausgabedatei::nimmZurueck() {
  if (!ersetzt_) return true;
  ersetzt_ = false;
  VergissErsetzteDatei();
  const bool zurueck = NimmZurueck(vorlaeufig_);
  Verwirf(vorlaeufig_);
  return zurueck;
}
