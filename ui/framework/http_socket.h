#pragma once
// A plain HTTP/1.0 client, enough to ask a web server for the latest version string.
// Called on the GUI thread; Get blocks the calling thread until the reply is complete, the server
// stops answering, or the connection fails.

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

class HTTPSocket {
 public:
  // A version string is short; the transfer stops once a server sends more than this.
  static constexpr std::size_t kMaxBodyBytes = 4096;

  HTTPSocket();

  // One GET of an http:// address, without following redirections. Returns the body (at most
  // kMaxBodyBytes of it), or "" when none arrived. The request is abandoned once timeoutSeconds
  // (positive) pass without the connection coming up or any data arriving; what arrived until
  // then is returned.
  std::string Get(const std::string& url, int timeoutSeconds);

  // The status code of the last reply, from its status line (see StatusOfStatusLine); 0 when no
  // reply header arrived or its status line holds no HTTP status.
  int HTTPStatusCode() const;

 private:
  std::vector<std::string> requestHeaders_;
  int statusCode_ = 0;
};

}  // namespace ui
