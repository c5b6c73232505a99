#include "ui/framework/text.h"

#include <cstdio>

namespace ui {

std::string Str(std::int64_t value) { return std::to_string(value); }

std::string Hex(std::uint64_t value) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value));
  return digits;
}

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string Uppercase(const std::string& text) {
  std::string upper = text;
  // ASCII only: the user's locale has no say (in a Turkish one, "i" is no "I").
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace ui
