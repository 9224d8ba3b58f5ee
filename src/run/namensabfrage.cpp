#include "run/namensabfrage.h"

#include <string_view>

#include "records/textsatz.h"

std::optional<std::string> FrageDateinamen(std::istream& ein, std::ostream& aus,
                                           const std::function<bool(const std::string&)>& annehmbar) {
  for (;;) {
    aus << "Please enter file name\n UNIT 11:" << std::flush;
    std::string zeile;
    if (!std::getline(ein, zeile)) return std::nullopt;
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    // A longer name cut short would name another file than the one typed;
    // blanks after it are no part of it.
    std::string name(OhneEndblanks(zeile));
    // A line of white space alone is as blank as an empty one.
    if (name.size() > 255 || name.find_first_not_of(" \t\v\f") == std::string::npos) continue;
    if (annehmbar(name)) return name;
  }
}
