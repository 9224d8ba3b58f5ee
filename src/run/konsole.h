// Text of the log shown on the console: the log is ISO 8859-1, a Linux
// console reads UTF-8 and a Windows console its own code page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "recordio/laufende.h"

std::string FuerKonsole(std::string_view latin1);

// A log record that holds names: the tool's own text converted, each stretch
// in fremd (in order, within the record) passed on as its bytes stand, since
// a name is spelt as the system spells it, not in ISO 8859-1.
std::string FuerKonsole(std::string_view satz, std::span<const Fremdbereich> fremd);
