#pragma once
// Text helpers the application logic uses in place of the platform's string functions.
// Any thread.

#include <cstdint>
#include <string>

namespace ui {

// Decimal digits, a minus sign when negative, no blank.
std::string Str(std::int64_t value);

// Upper-case hexadecimal digits, no prefix.
std::string Hex(std::uint64_t value);

// Removes white space, line ends included, from both ends.
std::string Trim(const std::string& text);

// ASCII letters to upper case; other bytes unchanged.
std::string Uppercase(const std::string& text);

// The platform's line end.
inline constexpr const char* EndOfLine = "\n";

}  // namespace ui
