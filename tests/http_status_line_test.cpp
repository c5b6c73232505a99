// The status read out of a reply's status line, exactly as a server may send it.

#include "ui/framework/http_status_line.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(HTTPStatusLine, StatusIsTheSecondFieldWhenItIsAnHTTPStatus) {
  struct Line {
    std::string_view text;
    int status;
  };
  // Each row pairs a line with the status it should give, and 0 means no status. A three-digit
  // number from 100 to 599 counts, even after a run of spaces and tabs, when the line ends or
  // whitespace follows it. Two digits, a leading zero, a sign, a letter, glued-on text or no
  // number at all give 0.
  const Line cases[] = {
      {"HTTP/1.0 200 OK\r\n", 200},
      {"HTTP/1.1 404 Not Found", 404},
      {"HTTP/1.0 302\r\n", 302},
      {"HTTP/1.0 100 Continue", 100},
      {"HTTP/1.0 599 Last\n", 599},
      {"HTTP/1.0  \t503   Busy", 503},
      {"HTTP/2 20000", 0},
      {"HTTP/1.0 1234567890123456789012345", 0},
      {"HTTP/1.0 99 Two digits", 0},
      {"HTTP/1.0 099 Leading zero", 0},
      {"HTTP/1.0 600 Beyond", 0},
      {"HTTP/1.0 +20 Sign", 0},
      {"HTTP/1.0 -20 Sign", 0},
      {"HTTP/1.0 2O0 Letter", 0},
      {"HTTP/1.0 200OK", 0},
      {"HTTP/1.0\r\n", 0},
      {"HTTP/1.0 \r\n", 0},
      {"", 0},
      {"\r\n", 0},
  };
  for (const Line& c : cases) {
    // The quoted text names the failing row, so stray spaces and line ends stay visible.
    EXPECT_EQ(ui::StatusOfStatusLine(c.text), c.status) << '"' << c.text << '"';
  }
}

}  // namespace
