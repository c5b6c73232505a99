#include "ui/framework/http_status_line.h"

#include <algorithm>
#include <cstddef>

namespace ui {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The field that starts at or after `from`, and where the search for the next one starts.
std::string_view NextField(std::string_view line, std::size_t& from) {
  const std::size_t start = line.find_first_not_of(kBlanks, from);
  if (start == std::string_view::npos) {
    from = line.size();
    return {};
  }
  const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
  from = end;
  return line.substr(start, end - start);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int StatusOfStatusLine(std::string_view line) {
  std::size_t next = 0;
  NextField(line, next);  // the protocol version
  const std::string_view field = NextField(line, next);
  if (field.size() != 3 || !IsDigit(field[0]) || !IsDigit(field[1]) || !IsDigit(field[2])) return 0;
  const int status = (field[0] - '0') * 100 + (field[1] - '0') * 10 + (field[2] - '0');
  // Every status HTTP defines lies in this range; a number outside it is not one.
  return status >= 100 && status <= 599 ? status : 0;
}

}  // namespace ui
