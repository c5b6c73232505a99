#pragma once
// Reading the status out of an HTTP reply's status line. Any thread.

#include <string_view>

namespace ui {

// The status of a status line such as "HTTP/1.0 404 Not Found", line end included or not: its
// second blank-separated field when that is an HTTP status, three digits from 100 to 599.
// Anything else there (no second field, a sign, more or fewer digits) gives 0, as no status.
int StatusOfStatusLine(std::string_view line);

}  // namespace ui
