// The update check against a local server: what it asks for and the message each reply gives.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "app/melodrome_app.h"
#include "shell/check_for_updates.h"
#include "tests/support/local_http_server.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/refusing_port.h"

namespace melodrome::testing {
namespace {

using testsupport::LocalHTTPServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

std::string Failure(const std::string& status) {
  return "Could not access the version file on updates.test to check for the latest version (" +
         status + ").";
}

std::string Newer(const std::string& version) {
  return "A newer version of MelodromeVE is available. Please go to updates.test to download the "
         "latest version: " +
         version;
}

struct ReplyCase {
  const char* name;
  std::string reply;
  milliseconds silence;  // how long the server then waits before it closes
  std::string message;   // "$version" stands for the application's short version
  friend void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }
};

std::string WithVersion(std::string text, const std::string& version) {
  const auto at = text.find("$version");
  if (at != std::string::npos) text.replace(at, 8, version);
  return text;
}

class UpdateCheck : public ::testing::TestWithParam<ReplyCase> {
 protected:
  void TearDown() override { SetUpdateServerForTests("", ""); }

  Melodrome app;
  ModalWatcher modals;
};

TEST_P(UpdateCheck, AsksForTheVersionFileAndShowsOneMessage) {
  const ReplyCase& c = GetParam();
  LocalHTTPServer server({{WithVersion(c.reply, app.ShortVersion()), c.silence}});
  SetUpdateServerForTests(server.Url("/"), "updates.test");

  const Clock::time_point start = Clock::now();
  app.CheckForUpdates("MelodromeVE");
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  EXPECT_EQ(modals.texts(), std::vector<std::string>{WithVersion(c.message, app.ShortVersion())});
  EXPECT_TRUE(modals.allPlainText()) << "what a server sends is never read as markup";
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /MelodromeVEVersion.txt HTTP/1.0\r\n", 0), 0u) << requests[0];
  if (c.silence > milliseconds(0)) {
    EXPECT_GE(seconds, 2.9) << "three seconds without progress end the request";
    EXPECT_LE(seconds, 5.5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateCheck,
    ::testing::Values(
        ReplyCase{"SameVersionWithLineEnd", std::string(kOk) + "$version\r\n", milliseconds(0),
                  "Your version of MelodromeVE is up to date.\nCurrent version: $version"},
        ReplyCase{"OtherVersion", std::string(kOk) + " 9.1.7\n", milliseconds(0), Newer("9.1.7")},
        ReplyCase{"OlderVersionCountsAsNewer", std::string(kOk) + "0.9", milliseconds(0),
                  Newer("0.9")},
        ReplyCase{"EmptyBody", kOk, milliseconds(0), Failure("200")},
        ReplyCase{"BlankBody", std::string(kOk) + " \r\n\t\n", milliseconds(0), Failure("200")},
        ReplyCase{"NotFoundWithErrorPage",
                  "HTTP/1.0 404 Not Found\r\n\r\n<html><body>No such file</body></html>",
                  milliseconds(0), Failure("404")},
        ReplyCase{"StatusOfFiveDigitsIsNone", "HTTP/2 20000\r\n\r\n9.1.7", milliseconds(0),
                  Failure("0")},
        ReplyCase{"SilentServer", "", milliseconds(20'000), Failure("0")},
        ReplyCase{"MarkupIsShownAsText", std::string(kOk) + "<img src=\"file:///etc/passwd\">",
                  milliseconds(0), Newer("<img src=\"file:///etc/passwd\">")}),
    [](const ::testing::TestParamInfo<ReplyCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

// A reply whose head arrives a byte at a time, never three seconds apart but slower than three
// seconds in all, is read to its end.
TEST(UpdateCheckSlowHead, EveryByteMovesTheDeadline) {
  const std::string statusLine = "HTTP/1.0 200 OK\r\n";
  const std::string headerLine = "Content-Type: text/plain\r\n";
  struct SlowHead {
    const char* name;
    std::vector<LocalHTTPServer::Chunk> reply;
  };
  const SlowHead cases[] = {
      {"status line",
       testsupport::Joined(LocalHTTPServer::OneByteAtATime(statusLine, milliseconds(250)),
                           {{headerLine + "\r\n9.1.7"}})},
      {"header line",
       testsupport::Joined(
           testsupport::Joined({{statusLine}},
                               LocalHTTPServer::OneByteAtATime(headerLine, milliseconds(150))),
           {{"\r\n9.1.7"}})},
  };

  for (const SlowHead& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHTTPServer server(c.reply);
    SetUpdateServerForTests(server.Url("/"), "updates.test");
    ModalWatcher modals;
    Melodrome app;
    const Clock::time_point start = Clock::now();
    app.CheckForUpdates("MelodromeVE");
    SetUpdateServerForTests("", "");
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - start).count(), 3.5)
        << "slower than the time-out";
    EXPECT_EQ(modals.texts(), std::vector<std::string>{Newer("9.1.7")});
  }
}

TEST(UpdateCheckRefused, ShowsTheFailureWithoutStatus) {
  testsupport::RefusingPort refusing;
  SetUpdateServerForTests(refusing.Url("/"), "updates.test");
  ModalWatcher modals;
  Melodrome app;
  app.CheckForUpdates("MelodromeVE");
  SetUpdateServerForTests("", "");
  EXPECT_EQ(modals.texts(), std::vector<std::string>{Failure("0")});
}

}  // namespace
}  // namespace melodrome::testing
