// The preferences file: read while the main window opens, written at quit, and never lost
// to a save that fails.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "prefs/text_file.h"
#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"
#include "ui/framework/application.h"

namespace melodrome::testing {
namespace {

using Message = FakeSynthEngine::Message;
namespace fs = std::filesystem;

// Reads the whole file in binary mode, so that line endings and every byte are compared exactly as
// written.
std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Names come in directory order, which is not fixed; tests compare lists of one entry or sort them
// first.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// True once any control change (status 0xB0) for controller 7, the MIDI channel volume, has been
// sent.
bool SentVolume(const FakeSynthEngine& engine) {
  for (const Message& m : engine.Sent())
    if (m.status == 0xB0 && m.data1 == 7) return true;
  return false;
}

// The exact file a quit writes when no settings were stored: elements in this order, each on its
// own line.
const std::string kDefaults =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<melodromeprefs version=\"1.0\">\n"
    "<Transpose>0</Transpose>\n"
    "<Pitch>0</Pitch>\n"
    "<DefaultInstrumentName>Organ 1</DefaultInstrumentName>\n"
    "<Preset1>Organ 1</Preset1>\n"
    "<Preset2>Piano 1</Preset2>\n"
    "<Preset3>E.Piano 1</Preset3>\n"
    "<Preset4>Banjo</Preset4>\n"
    "<Preset5>Cello</Preset5>\n"
    "<Preset6>Jazz</Preset6>\n"
    "<Volume>64</Volume>\n"
    "</melodromeprefs>\n";

using Preferences = MainWindowFixture;

TEST_F(Preferences, FirstStartReadsNothingAndQuitWritesTheDefaults) {
  auto& w = open();
  EXPECT_FALSE(SentVolume(*engine));
  EXPECT_EQ(w.TransposeSlider->Value(), 0);
  // The configuration folder stays empty while the window is open; after the quit, a single entry
  // shows that no temporary file was left behind.
  EXPECT_TRUE(Entries(configFolder).empty()) << "nothing is written before the quit";
  ui::Quit();
  EXPECT_EQ(Content(preferencesFile()), kDefaults);
  EXPECT_EQ(Entries(configFolder), std::vector<std::string>{"Melodrome.prefs"});
  EXPECT_TRUE(modals.texts().empty());
}

TEST_F(Preferences, SettingsAreReadInAnyLetterCaseFirstElementFirstAndAppliedInOrder) {
  // Tags in mixed case, duplicates, a \r\n, a value ending in a newline and an empty element: the
  // first of each key wins, values are taken as written, and an empty preset stays empty.
  writePreferences(
      "no declaration <transpose>3</TRANSPOSE>\n<PITCH>10</pitch><Pitch>20</Pitch>\r\n"
      "<defaultinstrumentname>Cello</DefaultInstrumentName><Preset2>Jazz\n</preset2>"
      "<PRESET3></PRESET3><VOLUME>100</volume><Volume>5</Volume>");
  auto& w = open();
  EXPECT_EQ(w.TransposeSlider->Value(), 3);
  EXPECT_EQ(w.PitchSlider->Value(), 10);
  // The label shows the pitch slider's value with the opposite sign.
  EXPECT_EQ(w.PitchSliderValue->Text(), "-10");
  EXPECT_EQ(w.DefaultInstrumentName, "Cello");
  EXPECT_EQ(w.InstrumentsList->Text(), "Cello");
  // Index 0 is unused, and presets 1 to 6 follow it; preset 2 keeps its trailing newline.
  const std::array<std::string, 7> wanted = {"", "Organ 1", "Jazz\n", "", "Banjo", "Cello", "Jazz"};
  EXPECT_EQ(w.PresetInstrument, wanted);
  EXPECT_EQ(w.Volume, 100);

  // The transposition (with a pitch reset that changes nothing), then the pitch, the volume
  // and, from the list build, the instrument.
  const auto parameter = [](std::uint8_t number, std::uint8_t value) {
    return std::vector<Message>{
        {0xB0, 101, 0}, {0xB0, 100, number}, {0xB0, 6, value}, {0xB0, 101, 127}, {0xB0, 100, 127}};
  };
  std::vector<Message> expected;
  // The expected values are 64 less the stored number: transposition 3 gives 61 for parameter 2,
  // and pitch 10 gives 54 for parameter 1.
  for (const auto& part : {parameter(2, 61), parameter(2, 61), parameter(1, 54)})
    expected.insert(expected.end(), part.begin(), part.end());
  // Volume 100, bank select 0 on controllers 0 and 32, then program change 42 for Cello.
  expected.insert(expected.end(), {{0xB0, 7, 100}, {0xB0, 0, 0}, {0xB0, 32, 0}, {0xC0, 42, 0}});
  EXPECT_EQ(engine->Sent(), expected);
}

struct StoredNumbers {
  const char* file;
  int transpose, pitch, volume;
  // Names each case by its file text in test output.
  friend void PrintTo(const StoredNumbers& c, std::ostream* out) { *out << c.file; }
};

class PreferencesNumbers : public MainWindowFixture,
                           public ::testing::WithParamInterface<StoredNumbers> {};

TEST_P(PreferencesNumbers, AreClampedWhereTheSlidersNeedIt) {
  const StoredNumbers& c = GetParam();
  writePreferences(c.file);
  auto& w = open();
  EXPECT_EQ(w.TransposeSlider->Value(), c.transpose);
  EXPECT_EQ(w.PitchSlider->Value(), c.pitch);
  EXPECT_EQ(w.Volume, c.volume);
  // Whether a volume was stored is judged by the file text alone, so only the two volume cases
  // expect controller 7.
  const bool hasVolume = std::string(c.file).find("Volume") != std::string::npos;
  EXPECT_EQ(SentVolume(*engine), hasVolume) << "a volume message only from a stored volume";
  if (hasVolume) {
    const std::vector<Message> sent = engine->Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        Message{0xB0, 7, static_cast<std::uint8_t>(c.volume)}),
              sent.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, PreferencesNumbers,
    ::testing::Values(StoredNumbers{"<Transpose>20</Transpose>", 11, 0, 64},
                      StoredNumbers{"<Transpose>-20</Transpose>", -11, 0, 64},
                      StoredNumbers{"<Pitch>64</Pitch>", 0, 63, 64},
                      StoredNumbers{"<Pitch>-64</Pitch>", 0, -63, 64},
                      StoredNumbers{"<Pitch>63</Pitch>", 0, 63, 64},
                      StoredNumbers{"<Transpose> 2.9</Transpose><Pitch>none</Pitch>", 2, 0, 64},
                      StoredNumbers{"<Volume>200</Volume>", 0, 0, 200},
                      StoredNumbers{"<Volume>0</Volume>", 0, 0, 0}));

TEST_F(Preferences, QuitWritesTheSettingsAsTheyStand) {
  writePreferences("<Preset2>Organ 1</Preset2>");  // taken by preset 1: preset 2 stays empty
  auto& w = open();
  w.TransposeSlider->SetValue(-4);
  w.PitchSlider->SetValue(7);
  // List index 6 is expected to be saved as the default instrument Piano 1.
  w.InstrumentsList->SetListIndex(6);
  w.Volume = 90;
  ui::Quit();
  EXPECT_EQ(Content(preferencesFile()),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<melodromeprefs version=\"1.0\">\n"
            "<Transpose>-4</Transpose>\n"
            "<Pitch>7</Pitch>\n"
            "<DefaultInstrumentName>Piano 1</DefaultInstrumentName>\n"
            "<Preset1>Organ 1</Preset1>\n"
            "<Preset2></Preset2>\n"
            "<Preset3>E.Piano 1</Preset3>\n"
            "<Preset4>Banjo</Preset4>\n"
            "<Preset5>Cello</Preset5>\n"
            "<Preset6>Jazz</Preset6>\n"
            "<Volume>90</Volume>\n"
            "</melodromeprefs>\n");
}

TEST_F(Preferences, MissingFolderIsCreatedAtQuit) {
  const fs::path folder = configFolder / "new" / "config";
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  open();
  ui::Quit();
  EXPECT_EQ(Content(folder / "Melodrome.prefs"), kDefaults);
}

TEST_F(Preferences, FolderThatCannotBeMadeStopsTheSaveQuietly) {
  { std::ofstream(configFolder / "plain file") << "kept"; }
  ::setenv("XDG_CONFIG_HOME", (configFolder / "plain file" / "config").c_str(), 1);
  auto& w = open();
  ui::Quit();
  EXPECT_FALSE(w.IsOpen());
  EXPECT_TRUE(modals.texts().empty());
  EXPECT_EQ(Entries(configFolder), std::vector<std::string>{"plain file"});
  EXPECT_EQ(Content(configFolder / "plain file"), "kept");
}

// A file-size limit makes the writes fail part-way, as a full disk would.
class FileSizeLimit {
 public:
  // Saves the current limit first, and ignores SIGXFSZ so that a write past the limit fails with
  // an error instead of ending the process; only the soft limit changes.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back the limit and the signal handler that the constructor saved.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  // Not copyable, so the saved state is restored exactly once.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(Preferences, WriteErrorKeepsTheOldFileAndLeavesNoPartialOne) {
  writePreferences("<Transpose>3</Transpose>");
  auto& w = open();
  w.TransposeSlider->SetValue(-5);
  {
    // 100 bytes is shorter than any full settings file, so the write breaks off; the inner scope
    // lifts the limit again before the checks read files.
    const FileSizeLimit limit(100);
    ui::Quit();
  }
  EXPECT_FALSE(w.IsOpen());
  EXPECT_TRUE(modals.texts().empty());
  EXPECT_EQ(Entries(configFolder), std::vector<std::string>{"Melodrome.prefs"});
  // The old content survives unchanged and no partial or temporary file is left next to it.
  EXPECT_EQ(Content(preferencesFile()), "<Transpose>3</Transpose>");
}

TEST_F(Preferences, ReplaceThatFailsLeavesNoPartialFile) {
  // A folder with a file inside stands where the preferences file goes, so the final replace fails
  // after the new content has been written elsewhere.
  fs::create_directory(preferencesFile());  // nothing can be renamed over a folder with files
  { std::ofstream(preferencesFile() / "inside") << "kept"; }
  auto& w = open();
  ui::Quit();
  EXPECT_FALSE(w.IsOpen());
  EXPECT_TRUE(modals.texts().empty());
  EXPECT_EQ(Entries(configFolder), std::vector<std::string>{"Melodrome.prefs"});
  EXPECT_EQ(Content(preferencesFile() / "inside"), "kept");
}

TEST_F(Preferences, ALinkedFileStaysLinkedAndKeepsItsPermissions) {
  const fs::path kept = configFolder / "dotfiles" / "Melodrome.prefs";
  fs::create_directories(kept.parent_path());
  { std::ofstream(kept) << "<Transpose>3</Transpose>"; }
  // Owner read and write only; the check below expects the rewritten file to keep exactly these
  // permissions.
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(kept, preferencesFile());
  auto& w = open();
  EXPECT_EQ(w.TransposeSlider->Value(), 3);
  ui::Quit();
  EXPECT_TRUE(fs::is_symlink(preferencesFile()));
  EXPECT_NE(Content(kept).find("<Transpose>3</Transpose>"), std::string::npos);
  // The target begins with the XML declaration, so the whole file was written there, and the
  // target's folder holds no leftover file.
  EXPECT_EQ(Content(kept).rfind("<?xml", 0), 0u) << "the whole file, written where the link leads";
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(kept.parent_path()), std::vector<std::string>{"Melodrome.prefs"});
}

// A file this program wrote, with the user's own settings.
const std::string kUserSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<melodromeprefs version=\"1.0\">\n"
    "<Transpose>-3</Transpose>\n"
    "<Pitch>17</Pitch>\n"
    "<DefaultInstrumentName>Cello</DefaultInstrumentName>\n"
    "<Preset1>Jazz</Preset1>\n"
    "<Preset2>Banjo</Preset2>\n"
    "<Preset3>E.Piano 2</Preset3>\n"
    "<Preset4>Organ 1</Preset4>\n"
    "<Preset5>Cello</Preset5>\n"
    "<Preset6>Piano 1</Preset6>\n"
    "<Volume>100</Volume>\n"
    "</melodromeprefs>\n";

TEST_F(Preferences, AFileGrownPast64KiBIsReadWholeAndItsSettingsSurviveTheQuit) {
  const std::size_t total = 64 * 1024 + 1;
  const std::string comment =
      "<!-- " + std::string(total - kUserSettings.size() - 10, 'x') + " -->\n";
  writePreferences(kUserSettings + comment);
  ASSERT_EQ(fs::file_size(preferencesFile()), total);

  auto& w = open();
  EXPECT_EQ(w.TransposeSlider->Value(), -3);
  EXPECT_EQ(w.PitchSlider->Value(), 17);
  EXPECT_EQ(w.InstrumentsList->Text(), "Cello");
  EXPECT_EQ(w.Preset(3).HelpTag(), "E.Piano 2");
  EXPECT_EQ(w.Volume, 100);
  ui::Quit();
  // The quit writes the settings alone, so the padding comment is gone.
  EXPECT_EQ(Content(preferencesFile()), kUserSettings);
}

// The reader takes no more than a bound; a file it refuses is not the program's to replace.
struct RefusedItem {
  const char* name;
  // Builds the refused item at the preferences path, with the configuration folder at hand for any
  // file it needs beside it.
  std::function<void(const fs::path& folder, const fs::path& item)> make;
  friend void PrintTo(const RefusedItem& c, std::ostream* out) { *out << c.name; }
};

// The user's settings, then nothing but zeros up to one byte past the reader's bound.
void MakeOversizedFile(const fs::path& file) {
  std::ofstream(file, std::ios::binary) << kUserSettings;
  // Pads the file with zero bytes to one byte past the bound from the text file reader.
  fs::resize_file(file, kMaxTextFileBytes + 1);
}

// What is at the path: its kind, and a regular file's size and content.
struct Snapshot {
  fs::file_type type;
  std::string content;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const fs::path& item) {
  // symlink_status does not follow a link, so a link is recorded as a link; the content comes from
  // where it leads.
  const fs::file_status status = fs::symlink_status(item);
  const fs::path target = fs::is_symlink(status) ? fs::read_symlink(item) : item;
  // Only regular files are read, so a FIFO is never opened, which would block with no writer.
  return {status.type(), fs::is_regular_file(target) ? Content(target) : std::string()};
}

class PreferencesRefused : public MainWindowFixture,
                           public ::testing::WithParamInterface<RefusedItem> {};

TEST_P(PreferencesRefused, ItemIsLeftAsItIsByTheQuit) {
  GetParam().make(configFolder, preferencesFile());
  const Snapshot before = Take(preferencesFile());
  std::vector<std::string> entries = Entries(configFolder);
  // Sorted because directory order is not fixed.
  std::sort(entries.begin(), entries.end());

  auto& w = open();
  EXPECT_EQ(w.TransposeSlider->Value(), 0) << "nothing is read";
  ui::Quit();

  EXPECT_FALSE(w.IsOpen());
  EXPECT_TRUE(modals.texts().empty());
  EXPECT_TRUE(Take(preferencesFile()) == before);
  std::vector<std::string> after = Entries(configFolder);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, entries) << "no partial file";
}

INSTANTIATE_TEST_SUITE_P(
    Items, PreferencesRefused,
    ::testing::Values(
        RefusedItem{"OversizedFile",
                    [](const fs::path&, const fs::path& item) { MakeOversizedFile(item); }},
        RefusedItem{"LinkToAnOversizedFile",
                    [](const fs::path& folder, const fs::path& item) {
                      MakeOversizedFile(folder / "kept.prefs");
                      // A link whose target is oversized, so the bound applies to what the link
                      // leads to.
                      fs::create_symlink(folder / "kept.prefs", item);
                    }},
        RefusedItem{"EmptyFolder",
                    [](const fs::path&, const fs::path& item) { fs::create_directory(item); }},
        RefusedItem{"PipeWithoutReader",
                    [](const fs::path&, const fs::path& item) {
                      // A FIFO with no writer; reading it would block.
                      ASSERT_EQ(::mkfifo(item.c_str(), 0600), 0);
                    }}),
    [](const ::testing::TestParamInfo<RefusedItem>& item) { return std::string(item.param.name); });

TEST_F(Preferences, ALinkToAFileNotYetMadeStaysALinkAndTheFileIsMadeWhereItLeads) {
  const fs::path kept = configFolder / "dotfiles" / "Melodrome.prefs";
  fs::create_directories(kept.parent_path());
  // The link leads nowhere yet; the quit must create the file at the target and keep the link in
  // place.
  fs::create_symlink(kept, preferencesFile());
  open();
  ui::Quit();
  EXPECT_TRUE(fs::is_symlink(preferencesFile()));
  EXPECT_EQ(fs::read_symlink(preferencesFile()), kept);
  EXPECT_EQ(Content(kept), kDefaults);
}

struct UnknownInstrument {
  std::string name;
  friend void PrintTo(const UnknownInstrument& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.name);
  }
};

class PreferencesUnknownInstrument : public MainWindowFixture,
                                     public ::testing::WithParamInterface<UnknownInstrument> {};

// As with no stored name: the default instrument is chosen, sounds, and is what the quit saves.
TEST_P(PreferencesUnknownInstrument, FallsBackToTheDefaultInstrument) {
  writePreferences("<DefaultInstrumentName>" + GetParam().name + "</DefaultInstrumentName>");
  auto& w = open();
  EXPECT_EQ(w.InstrumentsList->Text(), "Organ 1");
  // Only the bank select and program 19 for Organ 1: nothing else was stored, so no tuning or
  // volume messages.
  const std::vector<Message> organ = {{0xB0, 0, 0}, {0xB0, 32, 0}, {0xC0, 19, 0}};
  EXPECT_EQ(engine->Sent(), organ);
  // No preset button is down after the fallback.
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(w.Preset(k).Value()) << "preset " << k;
  ui::Quit();
  EXPECT_EQ(Content(preferencesFile()), kDefaults);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, PreferencesUnknownInstrument,
    ::testing::Values(UnknownInstrument{""}, UnknownInstrument{"Organ 2"},
                      UnknownInstrument{"organ 1"}, UnknownInstrument{" Organ 1"},
                      UnknownInstrument{"Organ 1\n"}, UnknownInstrument{" E.Piano 2 "},
                      UnknownInstrument{std::string("Organ\0 1", 8)},
                      UnknownInstrument{"\xff\xfe\x80\x01\x7f\xc3"},
                      UnknownInstrument{std::string(4096, '\xe9')}));

struct Lookup {
  const char* key;
  const char* text;
  // std::nullopt where no element for the key is found.
  std::optional<std::string> value;
};

TEST(PreferencesLookup, FindsTheFirstElementOfAKeyInAnyLetterCase) {
  // Tag names match in any case; the value runs from the first opening tag to the first closing
  // tag after it, an inner opening tag is kept as text, and Preset10 is not Preset1; an unclosed
  // element, a closing tag first, or a space inside the closing tag give no value.
  const Lookup cases[] = {
      {"Pitch", "<Pitch>5</Pitch>", "5"},
      {"Pitch", "<pitch>5</PITCH>", "5"},
      {"Pitch", "x<PiTcH>a\nb\r\n</pItCh>y", "a\nb\r\n"},
      {"Pitch", "<Pitch>1</Pitch><Pitch>2</Pitch>", "1"},
      {"Pitch", "<Pitch>1<Pitch>2</Pitch>", "1<Pitch>2"},
      {"Pitch", "<Pitch></Pitch>", ""},
      {"Pitch", "<Pitch> 7 </Pitch>", " 7 "},
      {"Preset1", "<Preset10>x</Preset10><Preset1>y</Preset1>", "y"},
      {"Pitch", "<Pitch>7", std::nullopt},
      {"Pitch", "</Pitch>7<Pitch>", std::nullopt},
      {"Pitch", "<Pitch>7</Pitch >", std::nullopt},
      {"Volume", "", std::nullopt},
  };
  for (const Lookup& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " in " << c.text);
    EXPECT_EQ(Window1::IniGet(c.key, c.text), c.value);
  }
}

}  // namespace
}  // namespace melodrome::testing
