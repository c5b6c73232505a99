// The update check against a local server: what it asks for and the message each reply gives.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/melodrome_app.h"
#include "app/startup.h"
#include "shell/check_for_updates.h"
#include "synth/window1.h"
#include "tests/doubles/fake_midi_system.h"
#include "tests/doubles/fake_synth_engine.h"
#include "tests/support/local_http_server.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/refusing_port.h"
#include "tests/support/termination_signal_at_request.h"
#include "ui/framework/event_loop.h"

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

// The messages of one check that asks baseURL.
std::vector<std::string> CheckAgainst(const std::string& baseURL) {
  SetUpdateServerForTests(baseURL, "updates.test");
  ModalWatcher modals;
  Melodrome app;
  app.CheckForUpdates("MelodromeVE");
  SetUpdateServerForTests("", "");
  return modals.texts();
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
        ReplyCase{"ChunkedWithTrailer",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n9.1.7\r\n0\r\n"
                  "X-Checksum: 1\r\n\r\n",
                  milliseconds(0), Newer("9.1.7")},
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

// A server may keep the check going by sending a byte now and then, each in time: the check
// still ends, with the status that came.
TEST(UpdateCheckSlowHead, AByteEveryTwoAndAHalfSecondsEndsAfterHalfAMinute) {
  LocalHTTPServer server({{"HTTP/1.0 200 OK\r\nX-Padding: "}},
                         {{"a", milliseconds(2500)}, 24});  // a minute in all
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(CheckAgainst(server.Url("/")), std::vector<std::string>{Failure("200")});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 40.0) << "the server sends for a minute";
}

// Anyone on the path can answer a plain HTTP request: trailer lines without end are refused
// before they take the memory, and the message says what status came.
TEST(UpdateCheckHostile, EndlessTrailersShowTheFailureWithTheStatus) {
  const std::string trailer = "X-Trailer: " + std::string(1000, 'a') + "\r\n";
  LocalHTTPServer server(
      {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n9.1.7\r\n0\r\n"}},
      {{trailer}, 128u * 1024u * 1024u});
  EXPECT_EQ(CheckAgainst(server.Url("/")), std::vector<std::string>{Failure("200")});
  EXPECT_LT(server.TailBytesSent(), 32u * 1024u * 1024u) << "the transfer went on";
}

// A log-out sends SIGTERM, and SIGKILL soon after: a check in progress must not hold up the quit,
// which saves the preferences.
TEST(UpdateCheckQuit, TerminationSignalQuitsAndSavesAtOnce) {
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("melodrome-update-quit-" + std::to_string(::getpid()));
  std::filesystem::create_directories(config);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  LocalHTTPServer server({{"HTTP/1.0 200 OK\r\nX-Padding: "}},
                         {{"a", milliseconds(500)}, 120});  // a minute in all
  SetUpdateServerForTests(server.Url("/"), "updates.test");
  ModalWatcher modals;
  testsupport::TerminationSignalAtRequest logOut(server);
  ui::PostToEventLoop([] { Window1()._HelpCheckforUpdates_Action(); });

  const int status = _Main({.NewMidiSystem = [] { return std::make_unique<FakeMidiSystem>(); },
                            .NewSynthEngine = [] { return std::make_unique<FakeSynthEngine>(); }});
  const Clock::time_point end = Clock::now();
  SetUpdateServerForTests("", "");

  EXPECT_EQ(status, 0);
  // A second on an idle machine; room for a loaded one, far below the request's own limit.
  EXPECT_LE(std::chrono::duration<double>(end - logOut.SentAt()).count(), 10.0)
      << "the server sends for a minute";
  EXPECT_TRUE(std::filesystem::exists(config / "Melodrome.prefs"));
  std::filesystem::remove_all(config);
}

TEST(UpdateCheckRefused, ShowsTheFailureWithoutStatus) {
  testsupport::RefusingPort refusing;
  EXPECT_EQ(CheckAgainst(refusing.Url("/")), std::vector<std::string>{Failure("0")});
}

}  // namespace
}  // namespace melodrome::testing
