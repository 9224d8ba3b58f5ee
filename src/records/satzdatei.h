// Sequential files of records, read and written through large buffers.
//
// A record is the bytes up to the first CR or LF; the next record starts after
// the next LF, so CR LF, LF alone and a lone CR (which cuts the record short)
// all work, and bytes after the last LF form a last record. Written records
// end in CR LF. A file that cannot be read, written or closed throws the
// file-operation fault (laufzeitfehler.h); a file destroyed while open is
// closed without a word, and a temporary output then removed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "records/inhaltssumme.h"
#include "system/dateien.h"

// The bytes a file is read and written in at a time. An input starts with
// kSatzpuffer, so that small files and the files the block readers take
// over touch few pages, and moves to kGrosserSatzpuffer once four times that
// has gone through, so that system calls do not count even where each costs
// microseconds (a virtual machine); both stay in the processor's
// second-level cache. An output keeps kSatzpuffer, as where in the run a
// failing write is told depends on it; a copy written ahead record by
// record, whose failures are never told, moves on as an input does, and its
// larger writes also leave the system fewer, larger pieces of the file to
// keep and later let go of.
inline constexpr std::size_t kSatzpuffer = std::size_t{1} << 16;
inline constexpr std::size_t kGrosserSatzpuffer = std::size_t{1} << 18;

// The framing in a run of bytes [p, ende): the data of the record at p end at
// the first CR or LF, the next record starts after the next LF (at ende when
// there is none).
const char* DatenEnde(const char* p, const char* ende);
// The same, faster where the data are `vermutet` bytes long, as a record
// that follows one of the same length mostly is.
const char* DatenEnde(const char* p, const char* ende, std::size_t vermutet);
inline const char* NaechstesLf(const char* datenEnde, const char* ende) {  // nullptr: none
  if (datenEnde == ende) return nullptr;
  if (*datenEnde == '\n') return datenEnde;
  if (datenEnde + 1 < ende && datenEnde[1] == '\n') return datenEnde + 1;
  return static_cast<const char*>(std::memchr(datenEnde, '\n', static_cast<std::size_t>(ende - datenEnde)));
}

// The record at p, p moved on to the next one; vermutet as for DatenEnde.
inline std::string_view NimmSatzAus(const char*& p, const char* ende, std::size_t vermutet = 0) {
  const char* daten = DatenEnde(p, ende, vermutet);
  const std::string_view satz(p, static_cast<std::size_t>(daten - p));
  const char* lf = NaechstesLf(daten, ende);
  p = lf ? lf + 1 : ende;
  return satz;
}

// Bytes whose contents start undefined, so a megabyte buffer costs no
// clearing; resizing keeps nothing.
class Rohpuffer {
 public:
  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void resize(std::size_t n) {
    bytes_ = std::make_unique_for_overwrite<char[]>(n);
    size_ = n;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

class OffeneDatei {
 public:
  OffeneDatei(const OffeneDatei&) = delete;
  OffeneDatei& operator=(const OffeneDatei&) = delete;

  const std::string& name() const { return name_; }
  bool offen() const { return datei_ != nullptr; }

  // Closes the file; a failure throws the file-operation fault.
  void schliesse();

 protected:
  OffeneDatei() = default;
  ~OffeneDatei() = default;
  // Takes over a file opened under name; false when datei is null.
  bool nimm(std::FILE* datei, const std::string& name);
  // Closes without a word; returns the errno of a failure, 0 on success.
  virtual int schliesseStill();

  std::string name_;
  std::FILE* datei_ = nullptr;
};

enum class Satzstatus { Da, Dateiende, Lesefehler };

class Eingabedatei : public OffeneDatei {
 public:
  Eingabedatei();
  ~Eingabedatei();

  // Opens for reading from the first record; false with errno on failure.
  bool oeffne(const std::string& name);

  // What the file was when opened, and whether it still is: the same file,
  // size and times of change, also under its name (see dateien.h).
  const Dateikennung& kennung() const { return kennung_; }
  bool unveraendert() const;

  // What becomes of the data of a record beyond the bytes a take holds:
  // handed on in pieces as they are read, after the bytes held (kopf),
  // which are all there by the first piece.
  using Satzrest = std::function<void(std::string_view kopf, std::string_view stueck)>;
  static constexpr std::size_t kGanz = ~std::size_t{0};

  // Takes the next record. On Da, satz holds its data until the next call,
  // or its first `kopf` bytes, where it has more: the rest then goes to
  // rest, piece by piece, or nowhere, so that a record of any length takes
  // no more memory than the buffer and kopf. On Lesefehler, fehlernummer()
  // holds the errno.
  Satzstatus naechsterSatz(std::string_view& satz, std::size_t kopf = kGanz, const Satzrest* rest = nullptr) {
    // Inline for the usual case, a whole record in the buffer: grids have
    // millions of records.
    const char* anfang = puffer_.data() + anfang_;
    const char* ende = puffer_.data() + ende_;
    const char* datenEnde = DatenEnde(anfang, ende, letzter_.size());
    const char* lf = NaechstesLf(datenEnde, ende);
    if (!lf || zurueck_ || !lang_.empty() || zuLang(static_cast<std::size_t>(lf - anfang)) ||
        static_cast<std::size_t>(datenEnde - anfang) > kopf)
      return naechsterSatzLangsam(satz, kopf, rest);
    anfang_ = static_cast<std::size_t>(lf + 1 - puffer_.data());
    ++satznummer_;
    const std::string_view daten(anfang, static_cast<std::size_t>(datenEnde - anfang));
    letzter_ = daten;
    satz = daten;
    return Satzstatus::Da;
  }

  // A record longer than this many bytes (a CR before its LF aside) fails
  // as a read (EFBIG) once that many are read, without reading on: for a
  // file whose records nobody can use beyond a length, such as names.
  void begrenze(std::size_t laengsterSatz) { laengsterSatz_ = laengsterSatz; }

  // The record just taken is taken again by the next naechsterSatz, for a
  // reader that looked at it and hands it on to another.
  void gibSatzZurueck() {
    zurueck_ = true;
    --satznummer_;
  }

  // Number of the record last taken, from 1; and that record's data.
  std::int64_t satznummer() const { return satznummer_; }
  std::string_view letzterSatz() const { return letzter_; }
  int fehlernummer() const { return fehlernummer_; }

  // A text read as if it were a whole file, for reading a record in memory.
  void oeffneText(std::string_view text);

  // Where the reading stands: the offset of the next record, the number of
  // the record before it, and the checksum of every byte before it, so
  // that two readings of one file can tell they saw the same bytes.
  struct Lesestand {
    std::int64_t position = 0, satznummer = 0;
    Inhaltssumme summe;
  };
  Lesestand stand();

  // Reading goes on from a stand taken earlier or built by a block reader.
  // False where the file cannot seek.
  bool springe(const Lesestand& stand);

  // For a reader that takes what follows in large blocks itself, on any
  // thread: n bytes at the file offset stelle, or fewer where the file ends
  // (gelesen); 0 or the errno of the failure. It hands the file back with
  // springe() to where the blocks ended.
  int liesAn(std::int64_t stelle, char* ziel, std::size_t n, std::size_t& gelesen) const {
    return LiesAnStelle(datei_, stelle, ziel, n, &gelesen);
  }

 private:
  int schliesseStill() override;  // and lets go of the buffers
  Satzstatus naechsterSatzLangsam(std::string_view& satz, std::size_t kopf, const Satzrest* rest);
  void rueckeNachVorn(const char* anfang, std::size_t n);  // the n unread bytes at anfang
  bool fuelle();
  // Nothing buffered or taken back; the next record is number satznummer + 1
  // and starts at the file offset gelesen.
  void beginne(std::int64_t satznummer, std::int64_t gelesen);
  // Feeds the checksum with the bytes up to the offset, which the buffer
  // still holds.
  void fuettereBis(std::int64_t position);
  std::int64_t position() const { return gelesen_ - static_cast<std::int64_t>(ende_ - anfang_); }

  Rohpuffer puffer_;
  std::size_t anfang_ = 0, ende_ = 0;  // unread bytes are puffer_[anfang_, ende_)
  bool eof_ = false;
  bool zurueck_ = false;
  std::string lang_;  // a record that did not fit the buffer, or the bytes of it held
  std::string_view letzter_;
  std::int64_t satznummer_ = 0;
  std::int64_t gelesen_ = 0;  // bytes read from the file
  int fehlernummer_ = 0;
  std::size_t laengsterSatz_ = ~std::size_t{0};
  // n bytes of a record before its LF, a CR among them, are too many.
  bool zuLang(std::size_t n) const { return n > laengsterSatz_ && n - laengsterSatz_ > 1; }
  bool text_ = false;  // reading a text, not a file
  Dateikennung kennung_;
  Inhaltssumme summe_;             // of the bytes before gefuettert_
  std::int64_t gefuettert_ = 0;
};

// A record built in place: the room it asked for with platz, and the bytes
// it became, CR LF included (never more than the room).
struct Satzmass {
  std::uint32_t raum = 0, laenge = 0;
};

// Records written one after the other through a buffer: what the log, the
// output and the copy written ahead share. A failing write throws the
// file-operation fault.
class Satzausgabe : public OffeneDatei {
 public:
  // Creates or replaces the file in place; false with errno on failure.
  bool oeffne(const std::string& name);

  // The bytes written so far, buffered ones included: where the next record starts.
  std::uint64_t stelle() const { return geschrieben_ + belegt_; }

  // Appends one record: its bytes, then CR LF.
  void schreibeSatz(std::string_view satz);

  // A record built in place: platz(n) gives room for n bytes, of which the
  // first laenge, written there, are taken as one record by schliesseSatzAb
  // (n counts the CR LF it adds).
  char* platz(std::size_t n) {
    if (puffer_.size() - belegt_ >= n) return puffer_.data() + belegt_;
    return platzNachDemLeeren(n);
  }
  void schliesseSatzAb(std::size_t laenge) {
    char* p = puffer_.data() + belegt_ + laenge;
    p[0] = '\r';
    p[1] = '\n';
    belegt_ += laenge + 2;
  }

  // Appends records built elsewhere, CR LF included, one after the other
  // from saetze, with what each took (Satzmass). Bytes reach the system at
  // the very records at which building them here one by one with platz would
  // have handed them over, so that a write that fails fails before the same
  // record however the records were gathered; the stretch between the first
  // and the last of those records in one write, from where it lies.
  void schreibeSaetze(const char* saetze, std::span<const Satzmass> masse);

  // A record too long to be built in place, written in pieces through the
  // buffer: its bytes without the blanks at its end, then CR LF. Its start
  // hands over what is buffered, as platz() would for a record longer than
  // the room left.
  void beginneStueckweise();
  void schreibeStueck(std::string_view text);
  void beendeStueckweise();

  // A temporary file takes room ahead for about `bytes` bytes (see
  // BelegeRaum); where it did, schreibeDurch lets go of what is left.
  void belegeRaum(std::uint64_t bytes);

  // Hands what is buffered to the system now, and lets go of room taken
  // ahead beyond it.
  void schreibeDurch();

 protected:
  Satzausgabe() = default;
  ~Satzausgabe();

  bool bereite(const std::string& name);  // before every open
  int schliesseStill() override;
  int leere();  // writes the buffer out; errno on failure, else 0
  int schliesseDatei();  // writes out and closes; errno of the first failure
  void verwirf();  // removes a temporary file that did not take its place
  [[noreturn]] void scheitere(int fehler, const char* operation, const char* ort) const;
  int gibWeiter(const char* daten, std::size_t n);  // to the system; errno on failure

  Rohpuffer puffer_;
  std::size_t belegt_ = 0;
  Vorlaeufig vorlaeufig_;  // the temporary file, while there is one
  bool gemerkt_ = false;   // registered for an interruption to remove (unterbrechung.h)
  bool ganzeStuecke_ = false;           // hands over whole pieces, as a copy to be taken over does
  std::uint64_t geschrieben_ = 0;       // bytes handed to the system
  std::uint64_t rueckgeschrieben_ = 0;  // bytes whose writeback was started
  bool raumBelegt_ = false;             // room taken ahead, still beyond the end

 private:
  char* platzNachDemLeeren(std::size_t n);  // platz when the buffer lacks room
  void haengeRohAn(const char* daten, std::size_t n);  // through the buffer, or past it when it is long

  std::size_t offeneBlanks_ = 0;  // of a record written in pieces, not yet written
};

// The run log: locked against every other run, written at once line by
// line.
class Protokolldatei : public Satzausgabe {
 public:
  ~Protokolldatei() { schliesseStill(); }

  // Opens name locked against every other process, its contents as they
  // are; belegt tells that another process holds the lock, erzeugt that
  // the open created the file. leere empties it (a FIFO or a device
  // excepted) before anything is written; a failure throws the
  // file-operation fault (see ordnersperre.h).
  bool oeffneGesperrt(const std::string& name, bool& belegt, bool& erzeugt);
  void leere(const char* ort);

  // name leads to the file open here (see FuehrtZurDatei in dateien.h).
  bool fuehrtHierhin(const std::string& name) const;
  // Of the file open here; false with errno.
  bool kennungDerOffenen(Dateikennung& kennung) const { return datei_ && KennungDerDatei(datei_, kennung); }
  // The file open here is a regular one, not a FIFO or a device.
  bool gewoehnlich() const { return datei_ && IstGewoehnlich(datei_); }

  // Makes sure that the next `bytes` bytes find room on the device (see
  // ReserviereRaum); a device without it throws the file-operation fault.
  void reserviere(std::uint64_t bytes);

  // The size of a regular file now (0 for others), and the file cut back to
  // it where a line written since failed on the way: a device that could
  // not set the room aside leaves no torn line behind. Nothing is said of a
  // cut that fails.
  std::uint64_t groesse() const;
  void schneideZurueck(std::uint64_t groesse);
};

// A copy written ahead for an output: a file without a name beside it,
// written in whole pieces, read and written again in place, that nothing
// but Ausgabedatei::uebernimm puts in place.
class Vorabdatei : public Satzausgabe {
 public:
  ~Vorabdatei() { schliesseStill(); }

  // For the output name (see OeffneUnbenannte); false where none can be had.
  bool oeffneVorab(const std::string& name);

  // Appends bytes built elsewhere, records with their CR LF, mostly from
  // where they lie, in whole pieces at offsets that are multiples of their
  // size; for a copy whose failures are never told, so a failing write may
  // come at any of them.
  void haengeAn(const char* daten, std::size_t n);

  // Bytes already handed to the system, read and written again in place;
  // 0 or the errno of the failure.
  int liesZurueck(std::uint64_t stelle, char* ziel, std::size_t n) const;
  int schreibeAn(std::uint64_t stelle, const char* daten, std::size_t n) const;

  // Closes without a word, the file dropped, and lets go of the buffer.
  void verwirfStill() {
    schliesseStill();
    puffer_ = {};
    belegt_ = 0;
  }

 private:
  friend class Ausgabedatei;
};

// The output: written into a temporary file that takes the place of the
// file of its name only once complete and confirmed.
class Ausgabedatei : public Satzausgabe {
 public:
  ~Ausgabedatei();

  // Opens an output that takes the place of the file of its name only
  // through ersetze(); closed otherwise, it leaves that file as it was (see
  // OeffneZumErsetzen in dateien.h). False with errno when it cannot be
  // opened at all; false with *getroffen set when what the name leads to
  // by now is one of the files geschuetzt names or one of the open files
  // offene (a link made while the tool ran, say), which is then left as it
  // was.
  bool oeffneZumErsetzen(const std::string& name, std::span<const std::string> geschuetzt = {},
                         std::span<const Dateikennung> offene = {}, bool* getroffen = nullptr);

  // This output, opened by oeffneZumErsetzen with nothing written yet, takes
  // the file of `vorab` with all that was written into it, and closes
  // vorab; false, with both as they were, where that cannot be (see
  // UebernimmUnbenannte) or vorab's last records cannot be written.
  bool uebernimm(Vorabdatei& vorab);

  // Closes the file and puts it in place of the file of its name, which
  // stays beside it until bestaetige() lets it go (the run has logged its
  // success) or nimmZurueck() puts it back, as the destructor does: an
  // output whose success is not logged never stays in place. A failure
  // throws the file-operation fault; that file is then left as it was.
  void ersetze();
  void bestaetige();
  bool nimmZurueck();  // false where the file it replaced cannot go back
  // While in place and not confirmed: the file nimmZurueck would put back,
  // under its hidden name; empty where there was none.
  std::string vorige() const;

 private:
  bool ersetzt_ = false;     // in place, not yet confirmed
  std::string ersetztName_;  // the target's name in its folder, while in place
};
