// Free-format output: SchreibeListe writes one record of texts and numbers,
// the form of every run-log line.
//
// The record starts with a blank; a text follows directly on what precedes
// it; a number gets one blank before it when a text precedes it and one after
// it, except at the end of the record; numbers take their shortest form.
//
// A text that is not the tool's own (a file name, whose bytes are the
// system's, not ISO 8859-1) is written as any text; the record only notes
// where it stands, for a console that shows the rest converted.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/satzdatei.h"

// A stretch of a record that is not the tool's own text but a name as the
// system spells it: bytes to pass on as they are, not ISO 8859-1.
struct Fremdbereich {
  std::size_t anfang = 0, laenge = 0;
  bool operator==(const Fremdbereich&) const = default;
};

class Wert {
 public:
  enum class Art : unsigned char { Text, Fremdtext, Ganzzahl, Real };
  Wert(std::string_view text) : art_(Art::Text), text_(text) {}
  Wert(const char* text) : art_(Art::Text), text_(text) {}
  Wert(const std::string& text) : art_(Art::Text), text_(text) {}
  Wert(std::int32_t zahl) : art_(Art::Ganzzahl), ganz_(zahl) {}
  Wert(float zahl) : art_(Art::Real), real_(zahl) {}

  // A name taken from outside the tool.
  static Wert fremd(std::string_view text) {
    Wert wert(text);
    wert.art_ = Art::Fremdtext;
    return wert;
  }

  Art art() const { return art_; }
  bool istText() const { return art_ == Art::Text || art_ == Art::Fremdtext; }
  std::string_view text() const { return text_; }
  std::int32_t ganz() const { return ganz_; }
  float real() const { return real_; }

 private:
  Art art_;
  std::string_view text_;
  std::int32_t ganz_ = 0;
  float real_ = 0;
};

// The record as text, without its line end; fremd, when given, receives
// where the record holds foreign texts.
std::string FormatiereListe(std::initializer_list<Wert> werte,
                            std::vector<Fremdbereich>* fremd = nullptr);

void SchreibeListe(Satzausgabe& datei, std::initializer_list<Wert> werte);
