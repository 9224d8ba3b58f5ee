/*
 * Converts log text from ISO 8859-1 to what the console reads: its code page on Windows, UTF-8
 * elsewhere. The overload with stretches splits a record at them, sends the text between through
 * the plain conversion and copies the stretches unchanged.
 */
#include "run/konsole.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

std::string FuerKonsole(std::string_view latin1) {
#ifdef _WIN32
  // ISO 8859-1 maps byte for byte onto the first 256 code points.
  std::wstring breit(latin1.begin(), latin1.end());
  // Where char is signed, 0xE4 was widened as a negative value; the cast brings back 0xE4.
  for (wchar_t& c : breit) c = static_cast<unsigned char>(c);
  UINT seite = GetConsoleOutputCP();
  // Without a console there is no output code page, so the system's ANSI code page is used.
  if (seite == 0) seite = GetACP();
  // The first call only measures the size that the second one fills.
  const int n = WideCharToMultiByte(seite, 0, breit.data(), static_cast<int>(breit.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(seite, 0, breit.data(), static_cast<int>(breit.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
#else
  std::string text;
  text.reserve(latin1.size());
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      text += c;
    } else {
      // Two bytes from 0x80 on: 0xE4 becomes 0xC3 0xA4.
      text += static_cast<char>(0xC0 | b >> 6);
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
#endif
}

std::string FuerKonsole(std::string_view satz, std::span<const Fremdbereich> fremd) {
  std::string text;
  std::size_t bis = 0;  // converted or passed on up to here
  for (const Fremdbereich& bereich : fremd) {
    // A stretch that overlaps the one before or starts past the end is skipped, and its bytes are
    // converted like the rest.
    if (bereich.anfang < bis || bereich.anfang > satz.size()) continue;
    const std::size_t laenge = std::min(bereich.laenge, satz.size() - bereich.anfang);
    text += FuerKonsole(satz.substr(bis, bereich.anfang - bis));
    text += satz.substr(bereich.anfang, laenge);
    bis = bereich.anfang + laenge;
  }
  return text + FuerKonsole(satz.substr(bis));
}
