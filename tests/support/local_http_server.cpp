/*
 * One serving thread accepts connections on the loopback listener one after another. For each, it
 * reads the request head, replays the fixed reply chunks and the optional tail, then closes the
 * connection. Every wait polls for at most one tick and then rechecks `stopping_`, and pauses wait
 * on `stopRequested_`. So the destructor's setting of `stopping_` ends the thread promptly and
 * join returns. The thread writes `requests_`, `lastSends_` and `tailBytesSent_`, and the test
 * reads copies taken under `mutex_`.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace testsupport {
namespace {

// How often the serving thread looks whether it should stop, whatever it is waiting for.
constexpr int kTickMilliseconds = 50;
// A request head larger than this is not what any client under test sends.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// True only when the descriptor is ready within one tick; a timeout or poll error gives false, and
// callers loop back to recheck whether to stop.
bool WaitFor(int fd, short events) {
  pollfd watched{fd, events, 0};
  return poll(&watched, 1, kTickMilliseconds) > 0;
}

}  // namespace

std::vector<LocalHTTPServer::Chunk> LocalHTTPServer::OneByteAtATime(
    const std::string& bytes, std::chrono::milliseconds pause) {
  std::vector<Chunk> chunks;
  // Example: "ab" with 10 ms gives {"a", 10 ms}, {"b", 10 ms}; an empty string gives no chunks.
  for (const char byte : bytes) chunks.push_back({std::string(1, byte), pause});
  return chunks;
}

std::vector<LocalHTTPServer::Chunk> Joined(std::vector<LocalHTTPServer::Chunk> first,
                                           const std::vector<LocalHTTPServer::Chunk>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

LocalHTTPServer::LocalHTTPServer(std::vector<Chunk> reply)
    : LocalHTTPServer(std::move(reply), Tail{}) {}

LocalHTTPServer::LocalHTTPServer(std::vector<Chunk> reply, Tail tail)
    : reply_(std::move(reply)), tail_(std::move(tail)) {
  // SOCK_CLOEXEC keeps the listener out of any child process the test spawns.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("LocalHTTPServer: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads which one.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Closed here because the destructor does not run for a constructor that throws.
    close(listener_);
    throw std::runtime_error("LocalHTTPServer: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts last, once `listener_` and `port_` are set.
  thread_ = std::thread([this] { Serve(); });
}

LocalHTTPServer::~LocalHTTPServer() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex so Pause's predicate and Stopping see it; notify_all then wakes a pause
    // at once.
    stopping_ = true;
  }
  stopRequested_.notify_all();
  // Joined before the listener is closed, so the thread never polls a closed descriptor.
  thread_.join();
  close(listener_);
}

std::string LocalHTTPServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHTTPServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::chrono::steady_clock::time_point> LocalHTTPServer::LastSends() const {
  const std::lock_guard lock(mutex_);
  return lastSends_;
}

std::size_t LocalHTTPServer::TailBytesSent() const {
  const std::lock_guard lock(mutex_);
  return tailBytesSent_;
}

void LocalHTTPServer::Serve() {
  while (!Stopping()) {
    if (!WaitFor(listener_, POLLIN)) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      const std::lock_guard lock(mutex_);
      // Every accepted connection gets an entry stamped with its acceptance time, and SendAll
      // overwrites it; this is why SendAll may use back().
      lastSends_.push_back(std::chrono::steady_clock::now());
    }
    Answer(connection);
    close(connection);
  }
}

void LocalHTTPServer::Answer(int connection) {
  std::string head;
  // A client that closes, errs or stays silent until stop gets no reply and has no request
  // recorded.
  if (!ReadHead(connection, head)) return;
  {
    const std::lock_guard lock(mutex_);
    requests_.push_back(head);
  }
  for (const Chunk& chunk : reply_) {
    // A vanished client or a stop during a pause abandons the rest of the reply and the tail.
    if (!SendAll(connection, chunk.bytes) || !Pause(chunk.pauseAfter)) return;
  }
  SendTail(connection);
}

void LocalHTTPServer::SendTail(int connection) {
  const std::string& bytes = tail_.repeated.bytes;
  if (bytes.empty()) return;
  // Only whole copies go out: with 100-byte copies and maxBytes 250, copies start at 0 and 100
  // (200 bytes) and stop since 200 + 100 > 250. A maxBytes of 0 sends none.
  for (std::size_t sent = 0; sent + bytes.size() <= tail_.maxBytes; sent += bytes.size()) {
    if (!SendAll(connection, bytes)) return;
    {
      const std::lock_guard lock(mutex_);
      tailBytesSent_ += bytes.size();
    }
    if (!Pause(tail_.repeated.pauseAfter)) return;
  }
}

bool LocalHTTPServer::ReadHead(int connection, std::string& head) const {
  char buffer[4096];
  // Stops at the blank line or at kMaxHeadBytes. Any bytes received past the blank line stay in
  // `head`, and a head cut off at the limit still counts as read.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHeadBytes) {
    if (Stopping()) return false;
    if (!WaitFor(connection, POLLIN)) continue;
    const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
    // 0 means the client closed and a negative count is an error; either way no reply is sent.
    if (received <= 0) return false;
    head.append(buffer, static_cast<std::size_t>(received));
  }
  return true;
}

bool LocalHTTPServer::SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (Stopping()) return false;
    if (!WaitFor(connection, POLLOUT)) continue;
    // Never block in send: a client that stops reading must not keep the server from stopping.
    const ssize_t written =
        send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    // EAGAIN and EINTR retry after the next poll. MSG_NOSIGNAL keeps a closed peer from raising
    // SIGPIPE in the test process.
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;  // the client has gone
    if (written > 0) sent += static_cast<std::size_t>(written);
  }
  // An empty chunk leaves the connection's timestamp as it was.
  if (!bytes.empty()) {
    const std::lock_guard lock(mutex_);
    lastSends_.back() = std::chrono::steady_clock::now();
  }
  return true;
}

bool LocalHTTPServer::Pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // The predicate makes wait_for return true as soon as `stopping_` is set, so Pause gives false
  // on stop and true after the full duration.
  return !stopRequested_.wait_for(lock, duration, [this] { return stopping_; });
}

bool LocalHTTPServer::Stopping() const {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

}  // namespace testsupport
