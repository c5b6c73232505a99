// The preferences file "Melodrome.prefs": read once while the main window opens, written
// once at quit. One element per setting; the reader looks only at the elements.

#include <algorithm>

#include "prefs/stored_preferences.h"
#include "prefs/text_file.h"
#include "synth/window1.h"
#include "ui/framework/preferences_folder.h"
#include "ui/framework/text.h"

namespace melodrome {

namespace {

std::filesystem::path PreferencesFile() { return ui::PreferencesFolder() / "Melodrome.prefs"; }

// The first place of `what` in `text` at or after `from`, ASCII letters in any case. The
// user's locale has no say: in a Turkish one, "i" and "I" are no pair.
std::size_t FindIgnoringCase(const std::string& text, const std::string& what, std::size_t from) {
  const auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  const auto sameLetter = [&](char a, char b) { return upper(a) == upper(b); };
  const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                 what.begin(), what.end(), sameLetter);
  return found == text.end() ? std::string::npos : static_cast<std::size_t>(found - text.begin());
}

}  // namespace

void Window1::ReadPreferences() {
  const std::optional<std::string> text = ReadTextFile(PreferencesFile());
  if (!text) return;
  const StoredPreferences stored = ParseStoredPreferences(*text);

  // Transposition first: its change handler sets the pitch back to 0.
  if (stored.transpose) TransposeSlider->SetValue(*stored.transpose);
  if (stored.pitch) PitchSlider->SetValue(*stored.pitch);
  if (stored.defaultInstrumentName) DefaultInstrumentName = *stored.defaultInstrumentName;
  for (std::size_t k = 1; k <= 6; ++k) {
    if (stored.presetInstrument.at(k)) PresetInstrument.at(k) = *stored.presetInstrument.at(k);
  }
  if (stored.volume) {
    Volume = *stored.volume;
    melodrome::Window1().player->SendMidiEvent(0xB0, 7, Volume, 0);
  }
}

// Nothing is reported: a settings file that cannot be written must not stop the quit.
void Window1::SavePreferences() {
  const char* eol = ui::EndOfLine;
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + eol +
                     "<melodromeprefs version=\"1.0\">" + eol;
  text += IniPut("Transpose", TransposeSlider->Value()) + eol;
  text += IniPut("Pitch", PitchSlider->Value()) + eol;
  text += IniPut("DefaultInstrumentName", InstrumentsList->Text()) + eol;
  for (int k = 1; k <= 6; ++k) text += IniPut("Preset" + ui::Str(k), Preset(k).HelpTag()) + eol;
  text += IniPut("Volume", Volume.load()) + eol;
  text += std::string("</melodromeprefs>") + eol;
  ReplaceTextFile(PreferencesFile(), text);
}

// The first start tag in any letter case and the first end tag after it; the value may be
// empty and may span line ends. With several elements of one key, the first counts.
std::optional<std::string> Window1::IniGet(const std::string& key, const std::string& text) {
  const std::string startTag = "<" + key + ">";
  const std::size_t start = FindIgnoringCase(text, startTag, 0);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t valueStart = start + startTag.size();
  const std::size_t end = FindIgnoringCase(text, "</" + key + ">", valueStart);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(valueStart, end - valueStart);
}

std::string Window1::IniPut(const std::string& key, const std::string& value) {
  return "<" + key + ">" + value + "</" + key + ">";
}

std::string Window1::IniPut(const std::string& key, std::int32_t value) {
  return IniPut(key, ui::Str(value));
}

}  // namespace melodrome
