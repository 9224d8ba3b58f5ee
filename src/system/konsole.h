// Text of the tool shown on the console: its texts are ISO 8859-1, a Linux
// console reads UTF-8 and a Windows console its own code page. POSIX and
// Windows alike (konsole_posix.cpp, konsole_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

std::string FuerKonsole(std::string_view latin1);

// The channel is a terminal (on Windows a console) that a person watches.
bool IstTerminal(std::FILE* kanal);

// The columns of that terminal's window now; 0 where it cannot tell.
int Terminalbreite(std::FILE* kanal);

// Takes a line of `breite` columns, drawn from the start of a row of the
// terminal on descriptor kanal, off it again, whatever the window's width
// has become: a window narrowed since has wrapped the line over several
// rows, as terminals do that reflow their text; the cursor goes back to the
// row it began on and everything from there on is erased. On Windows,
// blanks over it. Safe in a signal handler.
void LoescheZeile(int kanal, std::size_t breite);

// The tool runs in the terminal's foreground (on POSIX its process group
// is the terminal's; a run sent to the background must not write there).
bool ImVordergrund(std::FILE* kanal);

// Standard input, output and error that are closed when the tool starts are
// opened on a device (standard output on one that refuses every write), so
// that no file the tool opens takes their place and receives what is meant
// for the console.
void OeffneFehlendeStandardkanaele();
