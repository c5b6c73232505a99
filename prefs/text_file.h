#pragma once
// Whole text files: read at once, and replaced so that a failed write never costs the old
// content. Any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace melodrome {

// The largest file ReadTextFile reads. The preferences file it serves holds a handful of short
// settings, under 1 KiB, but a user may keep notes or old settings in it by hand: 8 MiB takes
// any such file whole, while a file beyond it (a log sent there by mistake) is no settings file.
inline constexpr std::size_t kMaxTextFileBytes = 8 * 1024 * 1024;

// The file's whole content, bytes unchanged. None when it cannot be opened, is not a regular file
// (where a link leads counts), or holds more than kMaxTextFileBytes. Never waits: a pipe without
// a writer is not a file either.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// Writes the text to a new file beside `path`, creating the folder when it is missing, and
// renames it over `path` only once every write and the close have succeeded. On any failure
// the old file stays as it was, the partial one is removed, and the result is false.
// A link stays a link, through any chain of them: the file where it leads is the one written,
// made there when it does not exist yet; a chain of links that never ends is left alone.
// A pipe or a character device at `path` (or where its link leads) is written into instead and
// stays in place; a pipe that has no reader takes nothing, without waiting for one.
// Whatever ReadTextFile refuses otherwise (a folder, a file larger than it reads) is left as
// it is: it was never read, so replacing it would lose what the user keeps there.
bool ReplaceTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace melodrome
