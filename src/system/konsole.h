// Text of the tool shown on the console: its texts are ISO 8859-1, a Linux
// console reads UTF-8 and a Windows console its own code page. POSIX and
// Windows alike (konsole_posix.cpp, konsole_windows.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

std::string FuerKonsole(std::string_view latin1);

// The channel is a terminal (on Windows a console) that a person watches.
bool IstTerminal(std::FILE* kanal);

// Standard input, output and error that are closed when the tool starts are
// opened on the null device, so that no file the tool opens takes their
// place and receives what is meant for the console.
void OeffneFehlendeStandardkanaele();
