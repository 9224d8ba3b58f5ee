// The prompt for a file name, used when a file is to be opened under an
// all-blank name: asks on the console until a usable name is given.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

// Writes "Please enter file name" and " UNIT 11:" to aus, reads one line from
// ein, and repeats while the line is blank (white space alone), its
// name (trailing blanks dropped) longer than 255 characters or refused by
// annehmbar. Returns the name without trailing blanks; nothing when ein
// ends first (no endless loop).
std::optional<std::string> FrageDateinamen(std::istream& ein, std::ostream& aus,
                                           const std::function<bool(const std::string&)>& annehmbar);
