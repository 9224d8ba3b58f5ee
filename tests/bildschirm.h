// What a terminal shows of the bytes written to it, as a terminal that
// reflows its text when the window changes width: lines kept whole and
// wrapped at the width of the moment. It knows what the tool writes to a
// terminal: text, "\r", "\n" (as the terminal's own "\r\n"), and the
// sequences ESC [ n A (rows up), ESC [ J (erase to the end of the screen)
// and ESC [ K (to the end of the row).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Bildschirm {
 public:
  explicit Bildschirm(std::size_t breite) : breite_(breite) {}

  // The window's width changes: the lines are wrapped anew, and the cursor
  // keeps its place in its line.
  void breite(std::size_t neu) {
    const std::size_t s = stelle() + (umbruch_ ? 1 : 0);
    breite_ = neu;
    reihe_ = s / breite_;
    spalte_ = s % breite_;
    umbruch_ = false;
  }

  void schreibe(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const char c = bytes[k];
      if (c == '\x1b' && k + 1 < bytes.size() && bytes[k + 1] == '[') {
        std::size_t n = 0, e = k + 2;
        for (; e < bytes.size() && bytes[e] >= '0' && bytes[e] <= '9'; ++e) n = 10 * n + (bytes[e] - '0');
        if (e == bytes.size()) return;
        folge(bytes[e], n);
        k = e;
      } else if (c == '\r') {
        spalte_ = 0;
        umbruch_ = false;
      } else if (c == '\n') {
        if (++zeile_ == zeilen_.size()) zeilen_.emplace_back();
        spalte_ = 0;
        umbruch_ = false;
        reihe_ = 0;
      } else {
        zeichen(c);
      }
    }
  }

  // Every line as it stands, and whether any text ever ran past the right edge.
  const std::vector<std::string>& zeilen() const { return zeilen_; }
  bool jeUmgebrochen() const { return jeUmgebrochen_; }
  // Whether text shows on the screen.
  bool zeigt(std::string_view text) const {
    return std::any_of(zeilen_.begin(), zeilen_.end(), [&](const std::string& z) { return z.find(text) != std::string::npos; });
  }

 private:
  // The cursor: a line, the row of it (as wrapped now) and the column.
  std::size_t stelle() const { return reihe_ * breite_ + spalte_; }
  void zeichen(char c) {
    if (umbruch_) {
      ++reihe_;
      spalte_ = 0;
      umbruch_ = false;
      jeUmgebrochen_ = true;
    }
    std::string& z = zeilen_[zeile_];
    if (z.size() < stelle()) z.resize(stelle(), ' ');
    if (z.size() == stelle()) z += c;
    else z[stelle()] = c;
    if (++spalte_ == breite_) {
      spalte_ = breite_ - 1;
      umbruch_ = true;
    }
  }
  void folge(char art, std::size_t n) {
    umbruch_ = false;
    if (art == 'A') {
      // Rows up, through the lines before as they are wrapped now.
      for (std::size_t hoch = std::max<std::size_t>(n, 1); hoch > 0; --hoch) {
        if (reihe_ > 0) {
          --reihe_;
        } else if (zeile_ > 0) {
          --zeile_;
          reihe_ = zeilen_[zeile_].empty() ? 0 : (zeilen_[zeile_].size() - 1) / breite_;
        }
      }
    } else if (art == 'J') {
      zeilen_.resize(zeile_ + 1);
      if (zeilen_[zeile_].size() > stelle()) zeilen_[zeile_].resize(stelle());
    } else if (art == 'K') {
      std::string& z = zeilen_[zeile_];
      const std::size_t ende = std::min(z.size(), (reihe_ + 1) * breite_);
      if (ende > stelle()) z.replace(stelle(), ende - stelle(), ende == z.size() ? 0 : ende - stelle(), ' ');
    }
  }

  std::size_t breite_;
  std::vector<std::string> zeilen_ = {""};
  std::size_t zeile_ = 0, reihe_ = 0, spalte_ = 0;
  bool umbruch_ = false;  // the last column written: the next character starts a new row
  bool jeUmgebrochen_ = false;
};
