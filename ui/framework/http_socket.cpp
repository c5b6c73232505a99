#include "ui/framework/http_socket.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/framework/http_status_line.h"
#include "ui/framework/termination_signals.h"

namespace ui {
namespace {

using Clock = std::chrono::steady_clock;
using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using MultiHandle = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

bool CurlReady() {
  // libcurl wants one global initialisation before any handle; a local static runs it once, safely.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// What one request has received so far, shared with libcurl's callbacks.
class Transfer {
 public:
  Transfer(int timeoutSeconds, std::chrono::milliseconds requestLimit)
      : timeout_(timeoutSeconds),
        deadline_(Clock::now() + timeout_),
        requestDeadline_(Clock::now() + requestLimit) {}

  // The connection came up, or bytes arrived: the request has time again, within its limit.
  void NoteProgress() { deadline_ = Clock::now() + timeout_; }
  // Rounded up, so that a wait of this long never wakes before the deadline; zero once it passed.
  std::chrono::milliseconds TimeLeft() const {
    const Clock::time_point deadline = std::min(deadline_, requestDeadline_);
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
  }

  // The sockets libcurl has open for this request: whatever it reads from them arrived from the
  // server, a byte of a header line as much as the body.
  std::vector<curl_socket_t> sockets;
  std::string body;
  // The status of the reply's status line, read by us: libcurl takes "HTTP/2 20000" for a status.
  int status = 0;
  // The next header line starts a reply's head: the first one, or the one after an interim reply.
  bool atStatusLine = true;
  // Header and trailer lines so far, and every byte read as libcurl got it, chunk framing too.
  std::size_t headBytes = 0;
  std::size_t bytesRead = 0;
  // The reply broke a bound on its size: what came of its body is not an answer.
  bool refused = false;

 private:
  std::chrono::seconds timeout_;
  Clock::time_point deadline_;
  Clock::time_point requestDeadline_;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* userdata) {
  auto* transfer = static_cast<Transfer*>(userdata);
  transfer->NoteProgress();
  const std::size_t bytes = size * count;
  const std::size_t room = HTTPSocket::kMaxBodyBytes - transfer->body.size();
  transfer->body.append(data, std::min(bytes, room));
  // Past the cap, stop the transfer: a server that streams without end would hold the GUI thread.
  return bytes <= room ? bytes : 0;
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* userdata) {
  auto* transfer = static_cast<Transfer*>(userdata);
  transfer->NoteProgress();
  const std::string_view line(data, size * count);
  // libcurl keeps every header and trailer line it hands over: a server that sends them without
  // end would take all memory.
  transfer->headBytes += line.size();
  if (transfer->headBytes > HTTPSocket::kMaxHeadBytes) {
    transfer->refused = true;
    return 0;
  }
  if (transfer->atStatusLine) transfer->status = StatusOfStatusLine(line);
  // A head ends with a blank line. Only an interim reply's head is followed by another one; the
  // final one is followed by the body, and by trailer lines when the body came in chunks.
  const bool interim = transfer->status >= 100 && transfer->status <= 199;
  transfer->atStatusLine = interim && (line == "\r\n" || line == "\n");
  return line.size();
}

// libcurl hands over what it read before it takes the chunk framing apart, so this sees all of
// it: an endless chunk extension reaches no other callback.
int OnDebugInfo(CURL* /*handle*/, curl_infotype type, char* /*data*/, std::size_t size,
                void* userdata) {
  if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN)
    static_cast<Transfer*>(userdata)->bytesRead += size;
  return 0;
}

int OnConnected(void* clientp, char* /*primaryIP*/, char* /*localIP*/, int /*primaryPort*/,
                int /*localPort*/) {
  static_cast<Transfer*>(clientp)->NoteProgress();
  return CURL_PREREQFUNC_OK;
}

curl_socket_t OnOpenSocket(void* clientp, curlsocktype /*purpose*/, curl_sockaddr* address) {
  const curl_socket_t socket =
      ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (socket != CURL_SOCKET_BAD) static_cast<Transfer*>(clientp)->sockets.push_back(socket);
  return socket;
}

int OnCloseSocket(void* clientp, curl_socket_t socket) {
  std::erase(static_cast<Transfer*>(clientp)->sockets, socket);
  return ::close(socket);
}

HeaderList MakeHeaderList(const std::vector<std::string>& lines) {
  HeaderList list(nullptr, &curl_slist_free_all);
  for (const std::string& line : lines) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return HeaderList(nullptr, &curl_slist_free_all);
    static_cast<void>(list.release());  // curl_slist_append returns the same list, now longer
    list.reset(grown);
  }
  return list;
}

bool Configure(CURL* handle, const std::string& url, const curl_slist* headers,
               Transfer* transfer) {
  void* const callbackData = transfer;
  return curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK &&
         // Whatever the address says, libcurl must never open a file or speak another protocol.
         // Redirections are not followed at all; libcurl refuses an empty list for them.
         curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         // Straight to the server, as the request line names only the path.
         curl_easy_setopt(handle, CURLOPT_PROXY, "") == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) ==
             CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
         // No signals for time-outs: other threads of the program must not see them.
         curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         // An abandoned request must not wait for a slow name lookup to finish.
         curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &OnCloseSocket) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &OnConnected) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PREREQDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeaderLine) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEDATA, callbackData) == CURLE_OK &&
         // The debug callback is the one that counts the bytes read; libcurl calls it only when
         // verbose, and then prints nothing of its own.
         curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &OnDebugInfo) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_DEBUGDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L) == CURLE_OK;
}

// Drives the request until it ends, the deadline passes, the reply grows past its bounds or a
// termination signal arrives. Each wait lasts exactly the time left and watches the request's
// sockets too, so that any byte that arrives counts as progress, even one that completes nothing
// libcurl would report.
void RunUntilEnded(CURLM* multi, Transfer& transfer) {
  const int terminationSignal = TerminationSignalDescriptor();
  int running = 0;
  while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
    if (transfer.bytesRead > HTTPSocket::kMaxBytesRead) {
      transfer.refused = true;
      return;
    }
    const std::chrono::milliseconds timeLeft = transfer.TimeLeft();
    if (timeLeft.count() == 0) return;
    std::vector<curl_waitfd> watched;
    for (const curl_socket_t socket : transfer.sockets)
      watched.push_back({socket, CURL_WAIT_POLLIN, 0});
    // Left unread: the event loop reads it and quits once the request has given way.
    if (terminationSignal >= 0) watched.push_back({terminationSignal, CURL_WAIT_POLLIN, 0});
    if (curl_multi_poll(multi, watched.data(), static_cast<unsigned int>(watched.size()),
                        static_cast<int>(timeLeft.count()), nullptr) != CURLM_OK) {
      return;
    }
    for (const curl_waitfd& watch : watched) {
      if ((watch.revents & CURL_WAIT_POLLIN) == 0) continue;
      if (watch.fd == terminationSignal) return;
      transfer.NoteProgress();
    }
  }
}

// The one request's easy handle, attached to its own multi handle for as long as it runs.
class Attached {
 public:
  Attached(CURLM* multi, CURL* handle)
      : multi_(multi),
        handle_(handle),
        attached_(curl_multi_add_handle(multi, handle) == CURLM_OK) {}
  ~Attached() {
    if (attached_) curl_multi_remove_handle(multi_, handle_);
  }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;

  bool ok() const { return attached_; }

 private:
  CURLM* multi_;
  CURL* handle_;
  bool attached_;
};

}  // namespace

HTTPSocket::HTTPSocket(std::chrono::milliseconds requestLimit)
    : requestLimit_(requestLimit), requestHeaders_{"Accept: */*", "Accept-Language: en"} {}

std::string HTTPSocket::Get(const std::string& url, int timeoutSeconds) {
  statusCode_ = 0;
  if (!CurlReady()) return {};
  // Outlives both handles: libcurl may close the request's socket while it cleans them up.
  Transfer transfer(timeoutSeconds, requestLimit_);
  const EasyHandle handle(curl_easy_init(), &curl_easy_cleanup);
  const MultiHandle multi(curl_multi_init(), &curl_multi_cleanup);
  const HeaderList headers = MakeHeaderList(requestHeaders_);
  if (handle == nullptr || multi == nullptr || headers == nullptr) return {};

  if (!Configure(handle.get(), url, headers.get(), &transfer)) return {};
  {
    const Attached attached(multi.get(), handle.get());
    if (!attached.ok()) return {};
    // A refused connection, a stall, the request's limit, a body past the cap or a termination
    // signal all end the request; the status line and the body that did arrive are still the
    // answer. A reply past its other bounds keeps only its status.
    RunUntilEnded(multi.get(), transfer);
  }

  statusCode_ = transfer.status;
  if (transfer.refused) return {};
  return std::move(transfer.body);
}

int HTTPSocket::HTTPStatusCode() const { return statusCode_; }

}  // namespace ui
