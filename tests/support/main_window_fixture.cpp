/*
 * Each test gets its own config folder under the temporary directory, with XDG_CONFIG_HOME pointed
 * at it. open then installs factories that build fake MIDI and synth doubles from the fixture's
 * fields. Those fields are read when the factories are called, so a test sets them before open.
 * TearDown shuts the UI runtime down and releases shared resources before removing the folder.
 */
#include "tests/support/main_window_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "shell/menubar1.h"
#include "synth/component_pack.h"
#include "ui/framework/application.h"
#include "ui/picture_cache.h"

namespace melodrome::testing {

std::vector<SynthPreset> SomeInstruments() {
  // Two presets share the name "Organ 1", and one name carries spaces around it.
  return {{0, 19, "Organ 1"},  {0, 0, "Piano 1"},   {0, 4, "E.Piano 1"}, {0, 105, "Banjo"},
          {0, 42, "Cello"},    {128, 32, "Jazz"},   {0, 16, "Organ 1"},  {8, 4, " E.Piano 2 "}};
}

void MainWindowFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps concurrent runs of the same test apart, e.g.
  // "melodrome-test-Suite-Case-1234".
  std::string name = std::string("melodrome-test-") + info->test_suite_name() + "-" + info->name() +
                     "-" + std::to_string(::getpid());
  // Parameterised tests have slashes in their names: one folder, gone at the end, not several.
  std::replace(name.begin(), name.end(), '/', '-');
  configFolder = std::filesystem::temp_directory_path() / name;
  // Removes anything left under the same name before the folder is made afresh.
  std::filesystem::remove_all(configFolder);
  std::filesystem::create_directories(configFolder);
  ::setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
}

void MainWindowFixture::TearDown() {
  ui::RuntimeShutdown();
  ReleaseMenuBar1();
  ReleasePictures();
  std::filesystem::remove_all(configFolder);
}

void MainWindowFixture::writePreferences(const std::string& content) const {
  std::ofstream(preferencesFile(), std::ios::binary) << content;
}

class Window1& MainWindowFixture::open() {
  _RuntimeInitExternalClasses({
      .NewMidiSystem = [this]() -> std::unique_ptr<MidiSystem> {
        // When nothing is made, `midi` keeps its previous value.
        if (!makeMidi) return nullptr;
        auto made = std::make_unique<FakeMidiSystem>();
        made->SetOpenStatus(midiOpenStatus);
        made->SetPortStatus(midiPortStatus);
        for (const auto& source : initialSources) made->AddSource(source.handle, source.name);
        midi = made.get();
        return made;
      },
      .NewSynthEngine = [this]() -> std::unique_ptr<SynthEngine> {
        // Runs only if a MIDI system was made, and runs even when makeEngine is false.
        if (beforePlayer && midi != nullptr) beforePlayer(*midi);
        if (!makeEngine) return nullptr;
        auto made = std::make_unique<FakeSynthEngine>();
        made->SetStartStatus(engineStartStatus);
        if (whilePlayerStarts && midi != nullptr)
          made->SetStartHook([this] { whilePlayerStarts(*midi); });
        made->SetPresets(instruments);
        engine = made.get();
        // Counts every engine this factory makes, so a test can tell whether the window made more
        // than one.
        ++enginesMade;
        return made;
      },
  });
  return Window1();
}

}  // namespace melodrome::testing
