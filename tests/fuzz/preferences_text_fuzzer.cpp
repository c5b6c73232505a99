// The preferences file's text, which any program or person may have written, read as the main
// window reads it at start. Whatever the text, the settings come out within their ranges, and
// the numbers read are the numbers the next save writes and the start after it reads again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "prefs/stored_preferences.h"
#include "synth/window1.h"

namespace {

using melodrome::ParseStoredPreferences;
using melodrome::StoredPreferences;
using melodrome::Window1;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool Within(const std::optional<std::int32_t>& value, std::int32_t lowest, std::int32_t highest) {
  return !value || (*value >= lowest && *value <= highest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const StoredPreferences stored = ParseStoredPreferences(text);
  Check(Within(stored.transpose, -11, 11));
  Check(Within(stored.pitch, -63, 63));

  const StoredPreferences saved = ParseStoredPreferences(
      Window1::IniPut("Transpose", stored.transpose.value_or(0)) +
      Window1::IniPut("Pitch", stored.pitch.value_or(0)) +
      Window1::IniPut("Volume", stored.volume.value_or(0)));
  Check(saved.transpose == stored.transpose.value_or(0));
  Check(saved.pitch == stored.pitch.value_or(0));
  Check(saved.volume == stored.volume.value_or(0));
  return 0;
}
