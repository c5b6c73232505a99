// Saving over a preferences item that is not a regular file: a pipe or a device the user put in
// its place (or at the end of its link) is written into, never replaced by a file.

#include "prefs/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace melodrome::testing {
namespace {

namespace fs = std::filesystem;

const std::string kText = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Transpose>3</Transpose>\n";

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The reading end of a pipe, open before anything writes, so that a writer finds a reader.
class PipeReader {
 public:
  explicit PipeReader(const fs::path& pipe)
      : fd_(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~PipeReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  // What the pipe holds now, without waiting for more.
  std::string ReadAvailable() const {
    std::string content;
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    while ((got = ::read(fd_, buffer.data(), buffer.size())) > 0)
      content.append(buffer.data(), static_cast<std::size_t>(got));
    return content;
  }

 private:
  int fd_;
};

class SaveIntoSpecialFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             (std::string("melodrome-text-file-") + info->name() + "-" +
              std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "elsewhere");
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path preferencesFile() const { return folder / "Melodrome.prefs"; }

  fs::path folder;
};

TEST_F(SaveIntoSpecialFile, APipeOrALinkToOneIsWrittenIntoAndStaysInPlace) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "link to a pipe" : "pipe in the file's place");
    const fs::path pipe = linked ? folder / "elsewhere" / "settings.pipe" : preferencesFile();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    if (linked) fs::create_symlink(pipe, preferencesFile());
    const PipeReader reader(pipe);
    ASSERT_TRUE(reader.IsOpen());
    const std::vector<std::string> entries = Entries(pipe.parent_path());

    EXPECT_TRUE(ReplaceTextFile(preferencesFile(), kText));

    EXPECT_EQ(reader.ReadAvailable(), kText);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(fs::is_symlink(preferencesFile()), linked);
    EXPECT_EQ(Entries(pipe.parent_path()), entries) << "no partial file";
    fs::remove(preferencesFile());
    fs::remove(pipe);
  }
}

TEST_F(SaveIntoSpecialFile, APipeWithoutReaderIsLeftAloneWithoutWaiting) {
  const fs::path pipe = folder / "elsewhere" / "settings.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(pipe, preferencesFile());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReplaceTextFile(preferencesFile(), kText));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(preferencesFile()));
  EXPECT_EQ(Entries(pipe.parent_path()), std::vector<std::string>{"settings.pipe"});
}

TEST_F(SaveIntoSpecialFile, ALinkToACharacterDeviceIsWrittenIntoAndStaysInPlace) {
  // A private node of the null device: were it replaced, nothing outside this folder would be.
  const fs::path device = folder / "elsewhere" / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here";
  const int probe = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "device nodes cannot be opened here";
  ::close(probe);
  fs::create_symlink(device, preferencesFile());

  EXPECT_TRUE(ReplaceTextFile(preferencesFile(), kText));

  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_symlink(preferencesFile()));
  EXPECT_EQ(Entries(device.parent_path()), std::vector<std::string>{"null"});
}

}  // namespace
}  // namespace melodrome::testing
