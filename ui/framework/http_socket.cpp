#include "ui/framework/http_socket.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace {

using Clock = std::chrono::steady_clock;
using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

bool CurlReady() {
  // libcurl wants one global initialisation before any handle; a local static runs it once, safely.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// What one request has received so far, shared with libcurl's callbacks.
struct Transfer {
  explicit Transfer(int timeoutSeconds) : timeout(timeoutSeconds) {}

  void NoteProgress() { lastProgress = Clock::now(); }
  bool Stalled() const { return Clock::now() - lastProgress > timeout; }

  std::chrono::seconds timeout;
  Clock::time_point lastProgress = Clock::now();
  std::string body;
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

std::size_t OnHeaderLine(char* /*line*/, std::size_t size, std::size_t count, void* userdata) {
  static_cast<Transfer*>(userdata)->NoteProgress();
  return size * count;
}

int OnConnected(void* clientp, char* /*primaryIP*/, char* /*localIP*/, int /*primaryPort*/,
                int /*localPort*/) {
  static_cast<Transfer*>(clientp)->NoteProgress();
  return CURL_PREREQFUNC_OK;
}

// libcurl calls this at least about once a second, even while nothing arrives; non-zero aborts.
int OnProgress(void* clientp, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t /*ultotal*/,
               curl_off_t /*ulnow*/) {
  return static_cast<Transfer*>(clientp)->Stalled() ? 1 : 0;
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

bool Configure(CURL* handle, const std::string& url, const curl_slist* headers, Transfer* transfer,
               int timeoutSeconds) {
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
         curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds)) ==
             CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &OnConnected) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_PREREQDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeaderLine) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_HEADERDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_WRITEDATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_XFERINFODATA, callbackData) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
}

}  // namespace

HTTPSocket::HTTPSocket() : requestHeaders_{"Accept: */*", "Accept-Language: en"} {}

std::string HTTPSocket::Get(const std::string& url, int timeoutSeconds) {
  statusCode_ = 0;
  if (!CurlReady()) return {};
  const EasyHandle handle(curl_easy_init(), &curl_easy_cleanup);
  const HeaderList headers = MakeHeaderList(requestHeaders_);
  if (handle == nullptr || headers == nullptr) return {};

  Transfer transfer(timeoutSeconds);
  if (!Configure(handle.get(), url, headers.get(), &transfer, timeoutSeconds)) return {};
  // A refused connection, a stall or a body past the cap all end here with an error; the status
  // line and the body that did arrive are still the answer.
  curl_easy_perform(handle.get());

  long status = 0;
  if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    statusCode_ = static_cast<int>(status);
  }
  return std::move(transfer.body);
}

int HTTPSocket::HTTPStatusCode() const { return statusCode_; }

}  // namespace ui
