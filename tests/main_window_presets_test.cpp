// The instrument list built from the synthesizer, the wheel over it, and the six presets.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "synth/window1.h"
#include "tests/support/key_presses.h"
#include "tests/support/main_window_fixture.h"

namespace melodrome::testing {
namespace {

using Message = FakeSynthEngine::Message;
using MainWindowPresets = MainWindowFixture;

// Rows of SomeInstruments() once merged and sorted.
enum Row { Banjo, Cello, EPiano1, EPiano2, Jazz, Organ1, Piano1 };

std::vector<std::string> Rows(const ui::PopupMenu& list) {
  std::vector<std::string> rows;
  for (int r = 0; r < list.ListCount(); ++r) rows.push_back(list.List(r));
  return rows;
}

// Numbers of the preset buttons whose Value is true, from 1 to 6. The tests expect at most one.
std::vector<int> Pressed(const class Window1& w) {
  std::vector<int> pressed;
  for (int k = 1; k <= 6; ++k)
    if (w.Preset(k).Value()) pressed.push_back(k);
  return pressed;
}

// Calls the button's Action handler directly with itself as sender. Whether it stores or recalls
// then depends only on whether a HoldShift scope is open.
void Click(class Window1::Preset& button) { button.Action(button); }

// The three standard MIDI messages that pick an instrument: control change 0xB0 on controller 0
// (bank MSB) and on 32 (bank LSB), then program change 0xC0 with its unused byte as 0.
std::vector<Message> InstrumentMessages(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program) {
  return {{0xB0, 0, msb}, {0xB0, 32, lsb}, {0xC0, program, 0}};
}

TEST_F(MainWindowPresets, ListHasEachTrimmedNameOnceSortedWithTheFirstInstrumentsID) {
  // Names are trimmed of spaces and tabs before merging, so "  A" and "A\t" both become A, and "B
  // " joins B despite its different first number. Each row's tag is the second number of the first
  // entry with that name: 2 for A, 1 for B.
  instruments = {{0, 1, "B"}, {0, 2, "  A"}, {0, 3, "C"}, {0, 4, "A\t"}, {1, 5, "B "}};
  auto& w = open();
  EXPECT_EQ(Rows(*w.InstrumentsList), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(w.InstrumentsList->RowTag(0), 2);
  EXPECT_EQ(w.InstrumentsList->RowTag(1), 1);
  EXPECT_EQ(w.InstrumentsList->RowTag(2), 3);
  // No row is named Organ 1, the default, so nothing is selected, no program change goes out and
  // no preset finds its row.
  EXPECT_EQ(w.InstrumentsList->ListIndex(), -1) << "no row bears the default name";
  EXPECT_TRUE(engine->Sent().empty());
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(w.Preset(k).Bold()) << k;
}

TEST_F(MainWindowPresets, DefaultInstrumentIsSelectedOnceAndEveryPresetFindsItsRow) {
  auto& w = open();
  EXPECT_EQ(Rows(*w.InstrumentsList),
            (std::vector<std::string>{"Banjo", "Cello", "E.Piano 1", "E.Piano 2", "Jazz", "Organ 1",
                                      "Piano 1"}));
  // Organ 1 occurs twice in the synthesizer's list. The merged row keeps 19, the first one's
  // number, and opening sends bank 0, 0 with program 19.
  EXPECT_EQ(w.InstrumentsList->RowTag(Organ1), 19) << "the first of the two organs";
  EXPECT_EQ(w.InstrumentsList->ListIndex(), Organ1);
  EXPECT_EQ(engine->Sent(), InstrumentMessages(0, 0, 19));

  // Index 0 is unused, so PresetValues[k] is preset k's row. Each preset's help tag is the list
  // text of that row.
  const std::array<int, 7> rows = {0, Organ1, Piano1, EPiano1, Banjo, Cello, Jazz};
  EXPECT_EQ(w.PresetValues, rows);
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(w.Preset(k).Bold());
    EXPECT_EQ(w.Preset(k).HelpTag(), w.InstrumentsList->List(rows.at(static_cast<std::size_t>(k))));
  }
  EXPECT_TRUE(Pressed(w).empty());
}

TEST_F(MainWindowPresets, NameWantedTwiceGoesToTheLowerPresetOnly) {
  // Preset 2 asks for Organ 1, already preset 1's default, and preset 5 asks for Banjo, preset
  // 4's. Each name stays with the lower preset; the higher one gets row 0, a plain caption and no
  // tag.
  writePreferences("<Preset2>Organ 1</Preset2><Preset5>Banjo</Preset5>");
  auto& w = open();
  EXPECT_EQ(w.PresetValues[1], Organ1);
  EXPECT_EQ(w.PresetValues[4], Banjo);
  for (int k : {2, 5}) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(w.Preset(k).Bold());
    EXPECT_EQ(w.Preset(k).HelpTag(), "");
    EXPECT_EQ(w.PresetValues.at(static_cast<std::size_t>(k)), 0);
  }
}

TEST_F(MainWindowPresets, ShiftClickStoresAndPlainClickRecalls) {
  auto& w = open();
  w.InstrumentsList->SetListIndex(EPiano2);
  engine->ClearSent();
  {
    // Shift is held only until this scope closes, so the later click is a plain one.
    const HeldKey shift = HoldShift(w);
    Click(w.Preset(3));
  }
  EXPECT_TRUE(w.Preset(3).Bold());
  EXPECT_EQ(w.Preset(3).HelpTag(), "E.Piano 2");
  EXPECT_EQ(w.PresetValues[3], EPiano2);
  EXPECT_EQ(Pressed(w), std::vector<int>{3});
  EXPECT_EQ(w.InstrumentsList->ListIndex(), EPiano2);
  // A store moves no selection and presses its button, but sends no program change.
  EXPECT_TRUE(engine->Sent().empty()) << "storing sends nothing";

  w.InstrumentsList->SetListIndex(Banjo);
  engine->ClearSent();
  Click(w.Preset(3));
  EXPECT_EQ(w.InstrumentsList->ListIndex(), EPiano2);
  // Recalling selects E.Piano 2 again and sends its bank LSB 8 and program 4 from the
  // synthesizer's list.
  EXPECT_EQ(engine->Sent(), InstrumentMessages(0, 8, 4));
  EXPECT_EQ(Pressed(w), std::vector<int>{3}) << "the recall keeps its button pressed";

  // Any selection not made through a preset releases the pressed button.
  w.InstrumentsList->SetListIndex(Cello);  // the user's own choice
  EXPECT_TRUE(Pressed(w).empty());
}

TEST_F(MainWindowPresets, RecallOfAnUnassignedPresetSelectsTheFirstRow) {
  writePreferences("<Preset4>No such instrument</Preset4>");
  auto& w = open();
  Click(w.Preset(4));
  // The name was not found, so the preset holds 0, and recalling it selects the first row.
  EXPECT_EQ(w.InstrumentsList->ListIndex(), 0);
  EXPECT_EQ(Pressed(w), std::vector<int>{4});
}

// The rename removes Organ 1, and the preferences ask for a name that does not exist.
TEST_F(MainWindowPresets, StoreWithNoSelectionRecallsNoRow) {
  // No row is chosen at the start when the synthesizer has neither the stored name nor the
  // standard one. The row stays where it was in the sorted list.
  for (SynthPreset& instrument : instruments)
    if (instrument.name == "Organ 1") instrument.name = "Organ 2";
  writePreferences("<DefaultInstrumentName>No such instrument</DefaultInstrumentName>");
  auto& w = open();
  ASSERT_EQ(w.InstrumentsList->ListIndex(), -1);
  {
    const HeldKey shift = HoldShift(w);
    Click(w.Preset(2));
  }
  // Storing with no selection records -1. The caption still turns bold, but no row can give it a
  // tag.
  EXPECT_EQ(w.PresetValues[2], -1);
  EXPECT_TRUE(w.Preset(2).Bold());
  EXPECT_EQ(w.Preset(2).HelpTag(), "");

  w.InstrumentsList->SetListIndex(Jazz);
  engine->ClearSent();
  Click(w.Preset(2));
  // Recalling -1 clears the selection and sends nothing, yet still presses the button.
  EXPECT_EQ(w.InstrumentsList->ListIndex(), -1);
  EXPECT_TRUE(engine->Sent().empty());
  EXPECT_EQ(Pressed(w), std::vector<int>{2});
}

struct WheelCase {
  int from, deltaY, to;
};

TEST_F(MainWindowPresets, WheelMovesTheSelectionWithinTheRows) {
  instruments.clear();
  for (int i = 0; i < 10; ++i) instruments.push_back({0, i, "Instrument " + std::to_string(i)});
  auto& w = open();
  ui::PopupMenu& list = *w.InstrumentsList;
  // Each case starts at from, turns the wheel by deltaY and expects to. A positive delta moves
  // down that many rows (1 by 3 gives 4), and results clamp to rows 0 to 9 (8 by 5 gives 9, 2 by
  // -5 gives 0). With no selection, -1 by 1 lands on 0.
  for (const WheelCase& c : {WheelCase{1, 3, 4}, {2, -5, 0}, {8, 5, 9}, {-1, 1, 0}, {0, -1, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " by " << c.deltaY);
    list.SetListIndex(c.from);
    EXPECT_FALSE(list.MouseWheel(list, 5, 5, 0, c.deltaY));
    EXPECT_EQ(list.ListIndex(), c.to);
  }
}

}  // namespace
}  // namespace melodrome::testing
