// Text of the log shown on the console: the log is ISO 8859-1, a Linux
// console reads UTF-8 and a Windows console its own code page.
#pragma once

#include <string>
#include <string_view>

std::string FuerKonsole(std::string_view latin1);
