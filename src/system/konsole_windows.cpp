/*
 * Converts Latin-1 text to the console's code page and queries or clears a console through the
 * Windows handle behind a C stream. A stream that leads to a file or pipe has no console there, so
 * the queries fail and give false or 0.
 */
#include "system/konsole.h"

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
#include <io.h>

std::string FuerKonsole(std::string_view latin1) {
  // ISO 8859-1 maps byte for byte onto the first 256 code points.
  std::wstring breit(latin1.begin(), latin1.end());
  // Where char is signed, the constructor has widened 0xE4 to 0xFFE4; the cast cuts it back to
  // 0x00E4.
  for (wchar_t& c : breit) c = static_cast<unsigned char>(c);
  UINT seite = GetConsoleOutputCP();
  // Without a console the first call gives 0, and the ANSI code page serves instead.
  if (seite == 0) seite = GetACP();
  // This call only measures; empty text gives 0 and skips the second call.
  const int n = WideCharToMultiByte(seite, 0, breit.data(), static_cast<int>(breit.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(seite, 0, breit.data(), static_cast<int>(breit.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

// A Windows process without a console has no standard handles that a file
// could take the place of.
void OeffneFehlendeStandardkanaele() {}

bool IstTerminal(std::FILE* kanal) {
  DWORD modus = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(kanal))), &modus) != 0;
}

int Terminalbreite(std::FILE* kanal) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(kanal))), &info)) return 0;
  // Both edges are inclusive: 0 to 119 makes 120 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// A console has no background.
bool ImVordergrund(std::FILE*) { return true; }

void LoescheZeile(int kanal, std::size_t breite) {
  static constexpr char kBlanks[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (_write(kanal, "\r", 1) != 1) return;
  // Blocks of 64 at most: 150 columns go out as 64, 64 and 22.
  for (std::size_t n; breite > 0; breite -= n) {
    n = breite < sizeof kBlanks ? breite : sizeof kBlanks;
    if (_write(kanal, kBlanks, static_cast<unsigned>(n)) != static_cast<int>(n)) return;
  }
  _write(kanal, "\r", 1);
}
