// The preferences item when it is not a plain small file. Saving: a pipe or a device the user put
// in its place (or at the end of its link) is written into, never replaced by a file. Reading:
// only a regular file of a sane size is read; anything else reads as no file, without waiting.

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
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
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

class PreferencesItemFolder : public ::testing::Test {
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

  // Where the item under test goes: the preferences file's own place, or the end of a link from it.
  fs::path itemPlace(bool linked, const std::string& name) const {
    if (!linked) return preferencesFile();
    const fs::path target = folder / "elsewhere" / name;
    fs::create_symlink(target, preferencesFile());
    return target;
  }

  fs::path folder;
};

using SaveIntoSpecialFile = PreferencesItemFolder;
using ReadPreferencesItem = PreferencesItemFolder;

TEST_F(SaveIntoSpecialFile, APipeOrALinkToOneIsWrittenIntoAndStaysInPlace) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "link to a pipe" : "pipe in the file's place");
    const fs::path pipe = itemPlace(linked, "settings.pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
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

using SaveThroughLink = PreferencesItemFolder;

// A dotfiles folder links the settings in before there are any: the link stays, and the save
// makes the file where it leads.
TEST_F(SaveThroughLink, ALinkToAFileNotYetMadeStaysAndTheFileIsMadeWhereItLeads) {
  struct Case {
    const char* name;
    std::vector<std::pair<fs::path, fs::path>> links;  // link, where it leads
    fs::path file;                                      // where the text must end up
  };
  const fs::path elsewhere = folder / "elsewhere";
  const Case cases[] = {
      {"absolute", {{"Melodrome.prefs", elsewhere / "settings.xml"}}, elsewhere / "settings.xml"},
      {"relative", {{"Melodrome.prefs", "elsewhere/settings.xml"}}, elsewhere / "settings.xml"},
      {"link to a link",
       {{"Melodrome.prefs", "elsewhere/second"}, {"elsewhere/second", "settings.xml"}},
       elsewhere / "settings.xml"},
      {"into a folder not yet made",
       {{"Melodrome.prefs", elsewhere / "new" / "settings.xml"}},
       elsewhere / "new" / "settings.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, folder / link);

    EXPECT_TRUE(ReplaceTextFile(preferencesFile(), kText));

    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
      EXPECT_EQ(fs::read_symlink(folder / link), target);
    }
    std::ifstream written(c.file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), kText);
    fs::remove(preferencesFile());
    fs::remove_all(elsewhere);
    fs::create_directory(elsewhere);
  }
}

TEST_F(SaveThroughLink, ALinkThatLeadsBackToItselfIsLeftAsItIs) {
  fs::create_symlink("elsewhere/loop", preferencesFile());
  fs::create_symlink("../Melodrome.prefs", folder / "elsewhere" / "loop");

  EXPECT_FALSE(ReplaceTextFile(preferencesFile(), kText));

  EXPECT_TRUE(fs::is_symlink(preferencesFile()));
  EXPECT_TRUE(fs::is_symlink(folder / "elsewhere" / "loop"));
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"Melodrome.prefs", "elsewhere"}));
  EXPECT_EQ(Entries(folder / "elsewhere"), std::vector<std::string>{"loop"});
}

// A file of that many bytes that takes no room on the disk.
bool MakeSparseFile(const fs::path& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, size) == 0;
  return ::close(fd) == 0 && sized;
}

struct TimedRead {
  std::optional<std::string> text;
  bool inTime;
};

// Reads `path` on another thread. A read still waiting after a second is stuck in the open of a
// pipe without a writer: a writer that says nothing comes and goes, so that the test ends anyway.
TimedRead ReadReleasingPipe(const fs::path& path, const fs::path& pipe) {
  auto pending = std::async(std::launch::async, [&path] { return ReadTextFile(path); });
  const bool inTime = pending.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
  if (!inTime) {
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  return {pending.get(), inTime};
}

TEST_F(ReadPreferencesItem, ARegularFileOrALinkToOneIsReadWhole) {
  const std::string largest(kMaxTextFileBytes, 'x');
  for (const std::string& text : {kText, largest}) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::to_string(text.size()) + (linked ? " bytes, through a link" : " bytes"));
      const fs::path file = itemPlace(linked, "settings.xml");
      std::ofstream(file, std::ios::binary) << text;

      EXPECT_EQ(ReadTextFile(preferencesFile()), text);
      fs::remove(preferencesFile());
      fs::remove(file);
    }
  }
}

TEST_F(ReadPreferencesItem, APipeWithoutWriterReadsAsNoneWithoutWaiting) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "link to a pipe" : "pipe in the file's place");
    const fs::path pipe = itemPlace(linked, "settings.pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    const TimedRead read = ReadReleasingPipe(preferencesFile(), pipe);

    EXPECT_TRUE(read.inTime);
    EXPECT_EQ(read.text, std::nullopt);
    fs::remove(preferencesFile());
    fs::remove(pipe);
  }
}

TEST_F(ReadPreferencesItem, DevicesFoldersAndOversizedFilesReadAsNone) {
  struct Item {
    const char* name;
    std::function<bool(const fs::path&)> make;  // puts the item at the given path
  };
  const auto linkTo = [](const char* target) {
    return [target](const fs::path& at) {
      fs::create_symlink(target, at);
      return true;
    };
  };
  const off_t justTooLarge = static_cast<off_t>(kMaxTextFileBytes) + 1;
  const Item items[] = {
      {"link to /dev/null", linkTo("/dev/null")},
      {"folder", [](const fs::path& at) { return fs::create_directory(at); }},
      {"one byte too large", [=](const fs::path& at) { return MakeSparseFile(at, justTooLarge); }},
      {"link to /dev/zero", linkTo("/dev/zero")},
      {"4 GiB", [](const fs::path& at) { return MakeSparseFile(at, off_t{4} << 30); }},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    ASSERT_TRUE(item.make(preferencesFile()));

    EXPECT_EQ(ReadTextFile(preferencesFile()), std::nullopt);
    fs::remove(preferencesFile());
  }
}

}  // namespace
}  // namespace melodrome::testing
