#include "prefs/stored_preferences.h"

#include <locale.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "synth/window1.h"
#include "ui/framework/text.h"

namespace melodrome {

namespace {

// Text to number as the platform does it: blanks before the number are skipped, the number
// at the start is read, and text with none there is 0. The decimal point is always a point,
// whatever the user's locale.
double Val(const std::string& text) {
  static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
  return ::strtod_l(text.c_str(), nullptr, c);
}

// The fraction dropped; beyond the 32-bit range the nearest end of it.
std::int32_t WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(
      std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

std::int32_t ClampedWholeNumber(const std::string& text, double lowest, double highest) {
  return WholeNumber(std::clamp(Val(text), lowest, highest));
}

}  // namespace

StoredPreferences ParseStoredPreferences(const std::string& text) {
  StoredPreferences stored;
  if (auto value = Window1::IniGet("Transpose", text))
    stored.transpose = ClampedWholeNumber(*value, -11, 11);
  if (auto value = Window1::IniGet("Pitch", text))
    stored.pitch = ClampedWholeNumber(*value, -63, 63);
  stored.defaultInstrumentName = Window1::IniGet("DefaultInstrumentName", text);
  for (std::size_t k = 1; k <= 6; ++k)
    stored.presetInstrument.at(k) = Window1::IniGet("Preset" + ui::Str(static_cast<int>(k)), text);
  if (auto value = Window1::IniGet("Volume", text)) stored.volume = WholeNumber(Val(*value));
  return stored;
}

}  // namespace melodrome
