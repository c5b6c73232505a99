// One running program per user, and only per user: a start is handed to no other user's
// program, and no other user's start raises ours.

#include "ui/framework/single_instance.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/framework/application.h"

namespace {

namespace fs = std::filesystem;

class CountingApp : public ui::Application {
 public:
  int activations = 0;
  void Event_Activate() override { ++activations; }
};

// An environment variable as it was, put back on destruction.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short: a socket's path has room for little more than 100 bytes.
    folder = fs::temp_directory_path() / ("melodrome-instance-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    runtimeFolder = folder / "runtime";
    fs::create_directories(runtimeFolder);
    fs::permissions(runtimeFolder, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    ui::_RuntimeRegisterAppObject(app);
  }
  void TearDown() override {
    ui::RuntimeShutdown();
    fs::remove_all(folder);
  }

  // Where the program listens under `key` in that folder.
  fs::path socketIn(const fs::path& socketFolder) const {
    return socketFolder / (key + "-" + std::to_string(::getuid()) + ".activate");
  }

  // Serves events until `done` holds, for at most 10 seconds.
  static bool serveUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10'000) QCoreApplication::processEvents();
    return done();
  }

  const SavedVariable savedRuntime{"XDG_RUNTIME_DIR"};
  const SavedVariable savedTemp{"TMPDIR"};
  const std::string key = "melodrome-test";
  fs::path folder;
  fs::path runtimeFolder;
  CountingApp app;
};

// Without a runtime folder of the user's own, only a shared one is left, where another user
// can listen first: the program then runs on its own rather than hand its start to a stranger.
TEST_F(SingleInstance, WithoutAPrivateRuntimeFolderNoSharedSocketIsUsed) {
  ::unsetenv("XDG_RUNTIME_DIR");
  const fs::path shared = folder / "tmp";
  ::setenv("TMPDIR", shared.c_str(), 1);
  // The runtime folder made in its place is refused when others can look into it, as when
  // another user made it first.
  const fs::path refused = shared / (std::string("runtime-") + ::getpwuid(::geteuid())->pw_name);
  fs::create_directories(refused);
  fs::permissions(refused, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  QLocalServer otherUsers;
  ASSERT_TRUE(otherUsers.listen(QString::fromStdString(socketIn(shared))));

  EXPECT_FALSE(ui::ActivateRunningInstance(key));
  EXPECT_EQ(ui::ListenForActivations(key), nullptr);
  EXPECT_TRUE(fs::is_socket(socketIn(shared))) << "another user's socket stays";
  EXPECT_EQ(fs::directory_iterator(refused), fs::directory_iterator()) << "nothing made there";
}

// The processes of another user, as the kernel knows them: only root can play one.
constexpr uid_t kNobody = 65534;

sockaddr_un SocketAddress(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A socket of user nobody at the path, left by a program that ended: nothing listens on it.
bool MakeOtherUsersLeftSocket(const fs::path& path) {
  const sockaddr_un address = SocketAddress(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::chown(path.c_str(), kNobody, kNobody) == 0;
  ::close(fd);
  return made;
}

// A program of user nobody listening at the path: made by root, its socket is given to nobody,
// and it drops to nobody before it listens, so the kernel reports nobody as the peer.
class OtherUsersListener {
 public:
  explicit OtherUsersListener(const fs::path& path) {
    const sockaddr_un address = SocketAddress(path);
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::chown(address.sun_path, kNobody, kNobody) != 0 ||
          ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0 || ::listen(fd, 8) != 0 ||
          ::write(ready[1], "!", 1) != 1) {
        ::_exit(1);
      }
      while (true) {
        const int peer = ::accept(fd, nullptr, nullptr);
        if (peer >= 0) ::close(peer);
      }
    }
    ::close(ready[1]);
    char signal = 0;
    listening_ = pid_ > 0 && ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
  }
  ~OtherUsersListener() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OtherUsersListener(const OtherUsersListener&) = delete;
  OtherUsersListener& operator=(const OtherUsersListener&) = delete;

  bool Listening() const { return listening_; }

 private:
  pid_t pid_ = -1;
  bool listening_ = false;
};

TEST_F(SingleInstance, AnotherUsersListenerAtTheSocketIsNeitherUsedNorRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  const OtherUsersListener otherUser(socketIn(runtimeFolder));
  ASSERT_TRUE(otherUser.Listening());

  EXPECT_FALSE(ui::ActivateRunningInstance(key));
  EXPECT_EQ(ui::ListenForActivations(key), nullptr);
  EXPECT_TRUE(fs::is_socket(socketIn(runtimeFolder)));
  EXPECT_FALSE(ui::ActivateRunningInstance(key)) << "still the other user's";
}

TEST_F(SingleInstance, AnotherUsersLeftSocketIsNotRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a socket of another user";
  ASSERT_TRUE(MakeOtherUsersLeftSocket(socketIn(runtimeFolder)));

  EXPECT_FALSE(ui::ActivateRunningInstance(key));
  EXPECT_EQ(ui::ListenForActivations(key), nullptr);
  EXPECT_TRUE(fs::is_socket(socketIn(runtimeFolder)));
  struct stat left {};
  ASSERT_EQ(::lstat(socketIn(runtimeFolder).c_str(), &left), 0);
  EXPECT_EQ(left.st_uid, kNobody) << "not replaced by a socket of this user";
}

// The same, on any machine: this process plays the other user, and the check of who is at the
// other end of the socket is told so.
const ui::SameUserCheck kAnotherUser = [](std::intptr_t) { return false; };

TEST_F(SingleInstance, AStartIsNotHandedToAnotherUsersProgram) {
  const auto otherUsers = ui::ListenForActivations(key);
  ASSERT_TRUE(otherUsers);

  EXPECT_FALSE(ui::ActivateRunningInstance(key, kAnotherUser));
  EXPECT_EQ(ui::ListenForActivations(key, kAnotherUser), nullptr);
  EXPECT_TRUE(ui::ActivateRunningInstance(key)) << "the other program still listens there";
}

TEST_F(SingleInstance, AnotherUsersStartDoesNotRaiseTheProgram) {
  int peers = 0;
  // The first to knock runs as another user, the second as this program's.
  const auto listener =
      ui::ListenForActivations(key, [&peers](std::intptr_t) { return ++peers > 1; });
  ASSERT_TRUE(listener);

  EXPECT_TRUE(ui::ActivateRunningInstance(key));
  EXPECT_TRUE(ui::ActivateRunningInstance(key));
  ASSERT_TRUE(serveUntil([&] { return peers >= 2 && app.activations >= 1; }));
  EXPECT_EQ(app.activations, 1);
}

}  // namespace
