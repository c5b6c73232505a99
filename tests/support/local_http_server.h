#pragma once
// A scripted HTTP server on 127.0.0.1 (ephemeral port) for tests of network clients. Its own thread
// accepts one connection at a time, records the request head, plays the same reply to every
// connection (chunks of bytes with pauses after them, then, when it has one, an endless tail), then
// closes it.
// Constructed, queried and destroyed on the test's thread; destruction stops it at once, even mid-pause.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHTTPServer {
 public:
  struct Chunk {
    std::string bytes;
    std::chrono::milliseconds pauseAfter{0};
  };

  // The bytes as chunks of one byte each, every one followed by the same pause.
  static std::vector<Chunk> OneByteAtATime(const std::string& bytes,
                                           std::chrono::milliseconds pause);

  // A chunk sent again and again after the reply, as a hostile server would, until the client
  // goes, the server stops or maxBytes of it have been sent (which keeps a client that never
  // gives up from running the test for ever).
  struct Tail {
    Chunk repeated;
    std::size_t maxBytes = 0;
  };

  explicit LocalHTTPServer(std::vector<Chunk> reply);
  LocalHTTPServer(std::vector<Chunk> reply, Tail tail);
  ~LocalHTTPServer();
  LocalHTTPServer(const LocalHTTPServer&) = delete;
  LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;

  // The request heads received so far (request line and headers, up to the blank line), in order.
  std::vector<std::string> Requests() const;
  // When each connection so far last had bytes of the reply handed to the system, in order: the
  // client's last progress can come no sooner. A connection that has had none counts from its
  // acceptance.
  std::vector<std::chrono::steady_clock::time_point> LastSends() const;
  // Bytes of the endless tail handed to the system so far, on all connections together.
  std::size_t TailBytesSent() const;

 private:
  void Serve();
  void Answer(int connection);
  bool ReadHead(int connection, std::string& head) const;
  bool SendAll(int connection, const std::string& bytes);
  void SendTail(int connection);
  bool Pause(std::chrono::milliseconds duration);
  bool Stopping() const;

  const std::vector<Chunk> reply_;
  const Tail tail_;
  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopRequested_;
  bool stopping_ = false;
  std::vector<std::string> requests_;
  std::vector<std::chrono::steady_clock::time_point> lastSends_;
  std::size_t tailBytesSent_ = 0;
  std::thread thread_;
};

// The chunks of `first`, then those of `then`.
std::vector<LocalHTTPServer::Chunk> Joined(std::vector<LocalHTTPServer::Chunk> first,
                                           const std::vector<LocalHTTPServer::Chunk>& then);

}  // namespace testsupport
