#include "prefs/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace melodrome {

namespace {

bool WriteAll(int fd, const std::string& text) {
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

bool IsStream(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// It never blocks the quit: a pipe without a reader takes nothing.
bool WriteIntoStream(const std::filesystem::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // Checked again on what was opened, in case the item was swapped since it was looked at.
  struct stat opened {};
  const bool written = ::fstat(fd, &opened) == 0 && IsStream(opened.st_mode) && WriteAll(fd, text);
  return ::close(fd) == 0 && written;
}

bool TooLargeToRead(const struct stat& item) {
  return item.st_size > static_cast<off_t>(kMaxTextFileBytes);
}

// The whole of a regular file of at most kMaxTextFileBytes; none for anything else. The size is
// checked while reading as well, in case the file grows meanwhile.
std::optional<std::string> ReadRegularFile(int fd) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || TooLargeToRead(opened))
    return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(opened.st_size));
  std::vector<char> buffer(64 * 1024);
  while (true) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    if (text.size() > kMaxTextFileBytes) return std::nullopt;
  }
}

// As many links in a row as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

// Where `path` leads through any chain of links, also when nothing is there yet; `path` itself
// when it is no link. None for a chain that does not end.
std::optional<std::filesystem::path> LinkTarget(std::filesystem::path path) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    // A relative link leads from the folder it stands in.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
  // Only a regular file is opened at all: opening a device can do things of its own.
  struct stat item {};
  if (::stat(path.c_str(), &item) != 0 || !S_ISREG(item.st_mode)) return std::nullopt;
  // Without waiting, should a pipe have taken the file's place since: its open would wait for a
  // writer, for good. What was opened is what counts, so it is looked at again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text = ReadRegularFile(fd);
  ::close(fd);
  return text;
}

bool ReplaceTextFile(const std::filesystem::path& path, const std::string& text) {
  // A pipe or a character device in the file's place, or where its link leads, is where the user
  // sends the settings (a link to /dev/null keeps none): it is written into, never replaced.
  // Anything else the reader refuses stays as it is, since what it holds was never read: a
  // folder, a file too large to be settings of ours, a block device (a disk, never written).
  struct stat item {};
  if (::stat(path.c_str(), &item) == 0) {
    if (IsStream(item.st_mode)) return WriteIntoStream(path, text);
    if (!S_ISREG(item.st_mode) || TooLargeToRead(item)) return false;
  }

  // A link to the file (kept elsewhere with the user's other settings) stays a link: the
  // file it leads to is the one replaced, or made.
  const std::optional<std::filesystem::path> linkTarget = LinkTarget(path);
  if (!linkTarget) return false;
  const std::filesystem::path& target = *linkTarget;
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return false;
  // The new file keeps the old one's permissions.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;

  // The process's own name: a second instance quitting at the same time writes its own file.
  const std::filesystem::path partial = target.string() + "." + std::to_string(::getpid()) + ".new";
  const int fd =
      ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  // The data must be on the disk before the rename, or a crash could leave an empty file.
  bool written = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, text) &&
                 ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && std::rename(partial.c_str(), target.c_str()) == 0) return true;
  ::unlink(partial.c_str());
  return false;
}

}  // namespace melodrome
