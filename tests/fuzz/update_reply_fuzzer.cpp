// The update server's reply as it arrives: its status line, read by the parser the HTTP client
// hands it to, and the body as the client keeps it (at most its cap). An input is the status line
// up to and including its first line feed, then the body; without a line feed it is all status
// line and the body is empty.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/update_check_message.h"
#include "ui/framework/http_socket.h"
#include "ui/framework/http_status_line.h"
#include "ui/framework/text.h"

namespace {

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineFeed = input.find('\n');
  const std::string_view statusLine =
      input.substr(0, lineFeed == std::string_view::npos ? input.size() : lineFeed + 1);
  const std::string_view rest = input.substr(statusLine.size());
  const std::string body(rest.substr(0, ui::HTTPSocket::kMaxBodyBytes));

  const int status = ui::StatusOfStatusLine(statusLine);
  // Whatever the server sent, the status is an HTTP status or none, and the line end is no part
  // of it.
  if ((status != 0 && (status < 100 || status > 599)) ||
      ui::StatusOfStatusLine(WithoutLineEnd(statusLine)) != status) {
    __builtin_trap();
  }

  const std::string message =
      melodrome::UpdateCheckMessage("Melodrome", "quillfern.example", "1.0.0", status, body);
  // A version that is shown is shown whole, without the blanks around it.
  const std::string version = ui::Trim(body);
  if (status == 200 && !version.empty() &&
      message.compare(message.size() - std::min(message.size(), version.size()), std::string::npos,
                      version) != 0) {
    __builtin_trap();
  }
  return 0;
}
