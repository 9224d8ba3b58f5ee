// Helpers the Windows files of this folder share. Within this folder only.
#pragma once

#include <string>

// A name in the ANSI code page as the wide calls take it.
std::wstring Breit(const std::string& name);

// errno for the last Windows error, close enough for a diagnostic's text.
int WindowsFehler();
