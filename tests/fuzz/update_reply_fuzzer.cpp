// The update server's reply, as far as the update check reads it: the status code libcurl
// took from the status line, and the body as the HTTP client keeps it (at most its cap).
// An input is four bytes of status code, then the body.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "shell/update_check_message.h"
#include "ui/framework/http_socket.h"
#include "ui/framework/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t status = 0;
  if (size < sizeof status) return 0;
  std::memcpy(&status, data, sizeof status);
  const std::size_t bodySize = std::min(size - sizeof status, ui::HTTPSocket::kMaxBodyBytes);
  const std::string body(reinterpret_cast<const char*>(data) + sizeof status, bodySize);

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
