#include "recordio/satzdatei.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "recordio/laufende.h"

namespace {

// Large enough that system calls do not count, small enough to stay in the
// allocator's fast path when many small files are opened.
constexpr std::size_t kPuffergroesse = 1 << 16;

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

OffeneDatei::~OffeneDatei() { vergiss(this); }

bool OffeneDatei::oeffne(const std::string& name, const char* mode) {
  if (datei_) schliesse();
  name_ = name;
  // A NUL would silently cut the name short and open some other file.
  if (name.find('\0') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  datei_ = std::fopen(name.c_str(), mode);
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
  if (puffer_.empty()) puffer_.resize(kPuffergroesse);
  anfang_ = ende_ = 0;
  eof_ = false;
  lang_.clear();
  letzter_ = {};
  satznummer_ = 0;
  return OffeneDatei::oeffne(name, "rb");
}

bool Eingabedatei::fuelle() {
  std::size_t n = std::fread(puffer_.data() + ende_, 1, puffer_.size() - ende_, datei_);
  if (n == 0) {
    if (std::ferror(datei_)) {
      fehlernummer_ = errno;
      return false;
    }
    eof_ = true;
  }
  ende_ += n;
  return true;
}

Satzstatus Eingabedatei::naechsterSatz(std::string_view& satz) {
  if (!datei_) return Satzstatus::Dateiende;
  lang_.clear();
  std::string_view daten;
  for (;;) {
    const char* anfang = puffer_.data() + anfang_;
    const std::size_t n = ende_ - anfang_;
    if (const void* lf = std::memchr(anfang, '\n', n)) {
      daten = {anfang, static_cast<std::size_t>(static_cast<const char*>(lf) - anfang)};
      anfang_ += daten.size() + 1;
      break;
    }
    if (eof_) {
      if (n == 0 && lang_.empty()) return Satzstatus::Dateiende;
      daten = {anfang, n};
      anfang_ = ende_;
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
  if (!lang_.empty()) {
    lang_.append(daten);
    daten = lang_;
  }
  // A CR ends the record's data; the rest up to the LF is dropped.
  if (const void* cr = std::memchr(daten.data(), '\r', daten.size()))
    daten = daten.substr(0, static_cast<std::size_t>(static_cast<const char*>(cr) - daten.data()));
  ++satznummer_;
  letzter_ = daten;
  satz = daten;
  return Satzstatus::Da;
}

Ausgabedatei::Ausgabedatei() = default;
Ausgabedatei::~Ausgabedatei() { schliesseStill(); }

bool Ausgabedatei::oeffne(const std::string& name) {
  // The buffer is empty unless a file is open, whose close writes it out.
  if (puffer_.empty()) puffer_.resize(kPuffergroesse);
  return OffeneDatei::oeffne(name, "wb");
}

int Ausgabedatei::leere() {
  if (belegt_ == 0) return 0;
  std::size_t n = std::fwrite(puffer_.data(), 1, belegt_, datei_);
  bool ok = n == belegt_;
  belegt_ = 0;
  return ok ? 0 : (errno ? errno : EIO);
}

void Ausgabedatei::schreibeSatz(std::string_view satz) {
  if (puffer_.size() - belegt_ < satz.size() + 2) {
    if (int fehler = leere()) MeldeDateifehler(name_, "write", fehler, "writing a record");
    if (puffer_.size() < satz.size() + 2) puffer_.resize(satz.size() + 2);
  }
  std::memcpy(puffer_.data() + belegt_, satz.data(), satz.size());
  belegt_ += satz.size();
  puffer_[belegt_++] = '\r';
  puffer_[belegt_++] = '\n';
}

void Ausgabedatei::schreibeDurch() {
  if (int fehler = leere()) MeldeDateifehler(name_, "write", fehler, "writing a record");
}

int Ausgabedatei::schliesseStill() {
  if (!datei_) return 0;
  int fehler = leere();
  int beim_schliessen = OffeneDatei::schliesseStill();
  return fehler ? fehler : beim_schliessen;
}
