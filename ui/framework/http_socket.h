#pragma once
// A plain HTTP/1.0 client, enough to ask a web server for the latest version string.
// Called on the GUI thread; Get blocks the calling thread until the reply is complete, the server
// stops answering, the connection fails, the request reaches one of its bounds, or a termination
// signal arrives (see TerminationSignalDescriptor).

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace ui {

class HTTPSocket {
 public:
  // A version string is short; the transfer stops once a server sends more than this.
  static constexpr std::size_t kMaxBodyBytes = 4096;

  // A reply whose header and trailer lines together, or whose bytes as read (chunk framing
  // included), pass these is refused: the transfer stops and only its status is kept.
  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
  static constexpr std::size_t kMaxBytesRead = 1024 * 1024;
  // Far longer than a version file of a few bytes takes from any server that answers at all.
  static constexpr std::chrono::seconds kRequestLimit{30};

  // requestLimit bounds each request as a whole, however steadily the server sends.
  explicit HTTPSocket(std::chrono::milliseconds requestLimit = kRequestLimit);

  // One GET of an http:// address, without following redirections. Returns the body (at most
  // kMaxBodyBytes of it), or "" when none arrived or the reply was refused. The request is
  // abandoned once timeoutSeconds (positive) pass without the connection coming up or any data
  // arriving, once requestLimit has passed since the call, or at a termination signal; what
  // arrived until then is returned.
  std::string Get(const std::string& url, int timeoutSeconds);

  // The status code of the last reply, from its status line (see StatusOfStatusLine); 0 when no
  // reply header arrived or its status line holds no HTTP status.
  int HTTPStatusCode() const;

 private:
  std::chrono::milliseconds requestLimit_;
  std::vector<std::string> requestHeaders_;
  int statusCode_ = 0;
};

}  // namespace ui
