#include "ui/framework/http_socket.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/local_http_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/termination_signal_at_request.h"
#include "ui/framework/termination_signals.h"

namespace {

using testsupport::LocalHTTPServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Chunks = std::vector<LocalHTTPServer::Chunk>;

constexpr milliseconds kNever{20'000};  // longer than any time-out below; the server stops sooner

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double SecondsSince(Clock::time_point start) { return Seconds(Clock::now() - start); }

std::string HugeBody() {
  std::string body;
  for (int line = 0; body.size() < 8u * 1024u * 1024u; ++line) body += std::to_string(line) + "\n";
  return body;
}

struct ReplyCase {
  std::string name;
  Chunks reply;
  int timeoutSeconds;
  int status;
  std::string body;
  // How long Get may take. A reply that ends sooner is over well before its time-out: its request
  // ends with the connection, not with the time-out. Slow replies get room on a loaded machine,
  // where every pause of the server may end late.
  double minSeconds;
  double maxSeconds;
};

void PrintTo(const ReplyCase& replyCase, std::ostream* out) { *out << replyCase.name; }

std::vector<ReplyCase> ReplyCases() {
  const std::string ok = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  const std::string huge = HugeBody();
  Chunks drip = testsupport::Joined({{ok, milliseconds(1000)}},
                                    LocalHTTPServer::OneByteAtATime("123456", milliseconds(1000)));
  drip.back().pauseAfter = milliseconds(0);
  // Each byte alone moves the deadline, also inside a line of the head; the whole line takes far
  // longer than the time-out.
  const Chunks statusLineDrip = testsupport::Joined(
      LocalHTTPServer::OneByteAtATime("HTTP/1.0 200 OK\r\n", milliseconds(200)),
      {{"Content-Type: text/plain\r\n\r\n1.5"}});
  const Chunks headerLineDrip = testsupport::Joined(
      testsupport::Joined(
          {{"HTTP/1.0 200 OK\r\n"}},
          LocalHTTPServer::OneByteAtATime("X-Padding: abcdefghij\r\n", milliseconds(200))),
      {{"\r\n1.5"}});

  return {
      {"VersionWithLineEnd", {{ok + "1.4.2\n"}}, 5, 200, "1.4.2\n", 0, 4},
      {"EmptyBody", {{ok}}, 5, 200, "", 0, 4},
      {"NotFoundKeepsErrorPage",
       {{"HTTP/1.0 404 Not Found\r\n\r\n<html><body>No such page</body></html>"}}, 5, 404,
       "<html><body>No such page</body></html>", 0, 4},
      {"RedirectIsTheAnswer", {{"HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\nmoved"}}, 5, 302,
       "moved", 0, 4},
      {"HugeBodyIsCapped", {{ok + huge}}, 5, 200, huge.substr(0, ui::HTTPSocket::kMaxBodyBytes), 0, 4},
      {"SilentServerTimesOut", {{"", kNever}}, 3, 0, "", 2.9, 5.5},
      {"StallAfterHeaderKeepsWhatArrived", {{ok + "1.4", kNever}}, 1, 200, "1.4", 0.9, 3},
      {"SlowDripIsNotCutOff", drip, 3, 200, "123456", 5.5, 15},
      {"StatusLineTrickledIsNotCutOff", statusLineDrip, 1, 200, "1.5", 3.2, 12},
      {"HeaderLineTrickledIsNotCutOff", headerLineDrip, 1, 200, "1.5", 4.2, 14},
      // Trailers come after the head: none of them is a status line, whatever it holds.
      {"ChunkedReplyWithTrailer",
       {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n1.5\r\n0\r\n"
         "X-Checksum: 1\r\n\r\n"}},
       5, 200, "1.5", 0, 4},
      {"InterimReplyThenChunkedWithTrailer",
       {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nTransfer-Encoding: "
         "chunked\r\n\r\n4\r\ngone\r\n0\r\nX-Note: 200 fine\r\n\r\n"}},
       5, 404, "gone", 0, 4},
  };
}

class HTTPSocketReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(HTTPSocketReplyTest, ReturnsBodyAndStatusOfOneRequest) {
  const ReplyCase& expected = GetParam();
  LocalHTTPServer server(expected.reply);
  ui::HTTPSocket socket;

  const Clock::time_point start = Clock::now();
  const std::string body = socket.Get(server.Url("/version.txt"), expected.timeoutSeconds);
  const double seconds = SecondsSince(start);

  EXPECT_EQ(socket.HTTPStatusCode(), expected.status);
  EXPECT_EQ(body.size(), expected.body.size());
  EXPECT_TRUE(body == expected.body) << "body starts " << body.substr(0, 40);
  EXPECT_GE(seconds, expected.minSeconds);
  EXPECT_LE(seconds, expected.maxSeconds);
  EXPECT_EQ(server.Requests().size(), 1u);  // no retry, no redirection followed
}

INSTANTIATE_TEST_SUITE_P(Replies, HTTPSocketReplyTest, testing::ValuesIn(ReplyCases()),
                         [](const testing::TestParamInfo<ReplyCase>& caseInfo) { return caseInfo.param.name; });

// The status is the status line's second field when that is an HTTP status, three digits from
// 100 to 599; anything else there is no status at all, whatever libcurl would make of it.
TEST(HTTPSocketTest, StatusIsTheStatusLinesSecondFieldOrNone) {
  struct StatusLine {
    std::string head;  // up to the blank line that ends it
    int status;
  };
  const StatusLine cases[] = {
      {"HTTP/1.0 200 OK", 200},
      {"HTTP/1.1 404 Not Found", 404},
      {"HTTP/1.0 200", 200},
      {"HTTP/1.0 599 Last", 599},
      {"HTTP/1.0 302 Found\r\nLocation: /elsewhere", 302},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 503 Busy", 503},
      {"HTTP/2 20000", 0},
      {"HTTP/1.0 1234567890123456789012345 Many", 0},
      {"HTTP/1.0 600 Beyond", 0},
      {"HTTP/1.0 099 Below", 0},
  };
  for (const StatusLine& c : cases) {
    SCOPED_TRACE(c.head);
    LocalHTTPServer server({{c.head + "\r\n\r\n1.0"}});
    ui::HTTPSocket socket;
    socket.Get(server.Url("/version.txt"), 5);
    EXPECT_EQ(socket.HTTPStatusCode(), c.status);
  }
}

// The request is abandoned three seconds after the last progress, the connection or a status line
// sent later: never sooner, and in no run seconds later. A loaded machine may wake the request
// late by a fraction of a second.
TEST(HTTPSocketTest, SilentServerIsAbandonedRightAtTheTimeOut) {
  struct Silence {
    const char* name;
    Chunks reply;
    double lastProgress;  // seconds after the connection, at the soonest
  };
  const Silence cases[] = {
      {"from the connection on", {{"", kNever}}, 0.0},
      {"after a status line", {{"", milliseconds(500)}, {"HTTP/1.0 200 OK\r\n", kNever}}, 0.5},
  };
  constexpr double kTimeout = 3.0;
  for (const Silence& c : cases) {
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      LocalHTTPServer server(c.reply);
      ui::HTTPSocket socket;
      const Clock::time_point start = Clock::now();
      socket.Get(server.Url("/version.txt"), static_cast<int>(kTimeout));
      const Clock::time_point end = Clock::now();

      const std::vector<Clock::time_point> lastSends = server.LastSends();
      ASSERT_EQ(lastSends.size(), 1u);
      EXPECT_GE(Seconds(end - start), kTimeout + c.lastProgress);
      // From when the server really sent its last bytes: on a loaded machine it may be late too.
      EXPECT_LE(Seconds(end - lastSends[0]), kTimeout + 1.0);
    }
  }
}

std::string Lines(const std::string& name, std::size_t count, std::size_t lineBytes) {
  const std::string prefix = name + ": ";
  std::string line = prefix + std::string(lineBytes - prefix.size() - 2, 'a') + "\r\n";
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) lines += line;
  return lines;
}

// Header and trailer lines share one bound: past it the reply is refused (no body) while the
// status that came is kept; below it a chunked reply is read as any other.
TEST(HTTPSocketTest, HeadAndTrailersTogetherAreBounded) {
  struct Head {
    const char* name;
    std::size_t headerLines;  // of 1,000 bytes each, after the status line
    std::size_t trailerLines;
    std::string body;
  };
  const Head cases[] = {
      {"well below the bound", 2, 2, "1.5"},
      {"just below the bound", 30, 30, "1.5"},
      {"past the bound together, below it each", 40, 40, ""},
      {"past the bound in trailers alone", 0, 80, ""},
  };
  for (const Head& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHTTPServer server({{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" +
                             Lines("X-Head", c.headerLines, 1000) + "\r\n3\r\n1.5\r\n0\r\n" +
                             Lines("X-Trailer", c.trailerLines, 1000) + "\r\n"}});
    ui::HTTPSocket socket;
    EXPECT_EQ(socket.Get(server.Url("/version.txt"), 5), c.body);
    EXPECT_EQ(socket.HTTPStatusCode(), 200);
  }
}

// A server on the path may send without end what no body cap sees: trailer lines, or one chunk's
// extension. The request ends soon after the bounds, and keeps only the status.
TEST(HTTPSocketTest, EndlessFramingIsCutOff) {
  struct Endless {
    const char* name;
    std::string head;
    std::string repeated;
  };
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const Endless cases[] = {
      {"trailer lines", chunked + "3\r\n1.5\r\n0\r\n", Lines("X-Trailer", 64, 1000)},
      {"chunk extension", chunked + "3\r\n1.5\r\n5;ext=", std::string(64 * 1024, 'e')},
  };
  // Far more than the bounds and what the system buffers between the two ends of a connection.
  constexpr std::size_t kServerSendsAtMost = 128u * 1024u * 1024u;
  constexpr std::size_t kBuffersAtMost = 32u * 1024u * 1024u;
  for (const Endless& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHTTPServer server({{c.head}}, {{c.repeated}, kServerSendsAtMost});
    ui::HTTPSocket socket;
    EXPECT_EQ(socket.Get(server.Url("/version.txt"), 5), "");
    EXPECT_EQ(socket.HTTPStatusCode(), 200);
    EXPECT_LT(server.TailBytesSent(), kBuffersAtMost);
  }
}

// However steadily a server sends, each piece in time, the request as a whole has an end.
TEST(HTTPSocketTest, DripFeedingServerIsCutOffAtTheRequestLimit) {
  LocalHTTPServer server({{"HTTP/1.0 200 OK\r\nX-Padding: "}},
                         {{"a", milliseconds(500)}, 40});  // 20 s in all
  ui::HTTPSocket socket(std::chrono::seconds(4));
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(socket.Get(server.Url("/version.txt"), 3), "");
  const double seconds = SecondsSince(start);
  EXPECT_EQ(socket.HTTPStatusCode(), 200);
  EXPECT_GE(seconds, 4.0);
  EXPECT_LE(seconds, 9.0) << "the server sends for 20 s";
}

// A termination signal must not wait for the server: the program's quit follows it.
TEST(HTTPSocketTest, TerminationSignalEndsTheRequestAtOnce) {
  LocalHTTPServer server({{"HTTP/1.0 200 OK\r\n", kNever}});
  const auto signalWatch = ui::QuitOnTerminationSignals();
  testsupport::TerminationSignalAtRequest logOut(server);
  ui::HTTPSocket socket;
  socket.Get(server.Url("/version.txt"), 15);
  const Clock::time_point end = Clock::now();

  EXPECT_EQ(socket.HTTPStatusCode(), 200);
  EXPECT_LE(Seconds(end - logOut.SentAt()), 5.0)
      << "the server is silent for 20 s, the time-out 15 s";
}

TEST(HTTPSocketTest, SendsHTTP10RequestWithItsHeaders) {
  LocalHTTPServer server({{"HTTP/1.0 200 OK\r\n\r\n1.0"}});
  ui::HTTPSocket socket;
  socket.Get(server.Url("/melodrome/version.txt"), 5);

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& head = requests[0];
  EXPECT_EQ(head.rfind("GET /melodrome/version.txt HTTP/1.0\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
            std::string::npos)
      << head;
  EXPECT_NE(head.find("\r\nAccept: */*\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nAccept-Language: en\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Connection:"), std::string::npos) << head;
  EXPECT_EQ(head.find("Accept-Encoding:"), std::string::npos) << head;
}

TEST(HTTPSocketTest, RefusedConnectionEndsAtOnceWithoutStatus) {
  LocalHTTPServer server({{"HTTP/1.0 200 OK\r\n\r\n1.0"}});
  testsupport::RefusingPort refusing;
  ui::HTTPSocket socket;
  socket.Get(server.Url("/"), 5);
  ASSERT_EQ(socket.HTTPStatusCode(), 200);

  const Clock::time_point start = Clock::now();
  EXPECT_EQ(socket.Get(refusing.Url("/version.txt"), 5), "");
  EXPECT_LT(SecondsSince(start), 3.0) << "the time-out is 5 s";
  EXPECT_EQ(socket.HTTPStatusCode(), 0);  // not the previous reply's
}

TEST(HTTPSocketTest, OpensNothingButHTTP) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("http_socket_test_" + std::to_string(getpid()));
  std::ofstream(file) << "local secret";
  ui::HTTPSocket socket;

  EXPECT_EQ(socket.Get("file://" + file.string(), 5), "");
  EXPECT_EQ(socket.HTTPStatusCode(), 0);
  std::filesystem::remove(file);
}

}  // namespace
