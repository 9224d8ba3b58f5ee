// File names that lead to the same file. The tool must never write into a
// file it reads (or into its log), whatever spelling leads there.
#pragma once

#include <span>
#include <string>

// Both names lead to one existing file: a link, ./name, a folder detour (and
// on Windows another case, trailing dots, .\ or a ::$DATA stream). A name
// holding a NUL leads nowhere.
bool Dieselbe(const std::string& a, const std::string& b);

// name leads to one of the existing files geschuetzt names.
bool FuehrtAufGeschuetzte(const std::string& name, std::span<const std::string> geschuetzt);
