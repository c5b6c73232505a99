#pragma once
// The settings a preferences file holds, read from its text alone: whatever the file says,
// the transposition and the pitch come out within their sliders' ranges. Any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace melodrome {

// Each setting is none where the file does not hold it.
struct StoredPreferences {
  std::optional<std::int32_t> transpose;  // -11 to 11
  std::optional<std::int32_t> pitch;      // -63 to 63
  std::optional<std::string> defaultInstrumentName;
  // Element k (1..6): the instrument name of preset k. Element 0 belongs to no preset.
  std::array<std::optional<std::string>, 7> presetInstrument;
  std::optional<std::int32_t> volume;  // whole number, not limited
};

StoredPreferences ParseStoredPreferences(const std::string& text);

}  // namespace melodrome
