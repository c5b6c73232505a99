#include "synth/alsa/alsa_sequencer.h"
#include "synth/realtime/realtime_priority.h"
#include "tests/support/sequencer_events.h"

#include <alsa/asoundlib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace melodrome {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Not;

// Generous: under emulation everything runs several times slower.
constexpr auto kPatience = 10s;

bool HasSequencer() { return access("/dev/snd/seq", F_OK) == 0; }

// A SysEx of that many bytes in all, told apart from others by its second byte.
MidiBytes SysexOfSize(std::size_t size, std::uint8_t tag) {
  MidiBytes sysex(size, 0x11);
  sysex.front() = 0xF0;
  sysex[1] = tag;
  sysex.back() = 0xF7;
  return sysex;
}

// Where there is a sequencer, the calls meet one that was never opened instead.
TEST(AlsaSequencerClosedTest, EveryCallFailsCleanlyWithoutASequencer) {
  AlsaSequencer sequencer;
  if (!HasSequencer()) {
    EXPECT_LT(sequencer.Open("Melodrome Test"), 0);
  }

  EXPECT_EQ(sequencer.CreateInputPort("Input", [](const MidiDelivery&) {}), 0u);
  EXPECT_NE(sequencer.LastStatus(), 0);
  EXPECT_TRUE(sequencer.Sources().empty());
  EXPECT_NE(sequencer.Connect(0x8000), 0);
}

// Another sequencer client standing in for a keyboard plugged into the machine.
class Keyboard {
 public:
  Keyboard() = default;
  ~Keyboard() {
    if (seq_ != nullptr) snd_seq_close(seq_);
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  bool Open() {
    return snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0) == 0 &&
           snd_seq_set_client_name(seq_, "Test Keyboard") == 0;
  }

  int AddPort(const char* name,
              unsigned int caps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
              unsigned int type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE) {
    return snd_seq_create_simple_port(seq_, name, caps, type);
  }
  void RemovePort(int port) { snd_seq_delete_simple_port(seq_, port); }

  void NoteOn(int port, unsigned char channel, unsigned char note, unsigned char velocity) {
    Send(port, test::SeqNoteOn(channel, note, velocity));
  }
  // As many Note Ons as fast as they go; returns how many the sequencer took.
  int Flood(int port, int count) {
    int taken = 0;
    for (int i = 0; i < count; ++i) {
      snd_seq_event_t event = test::SeqNoteOn(1, static_cast<unsigned char>(i % 128), 1);
      if (Deliver(port, event) >= 0) ++taken;
    }
    return taken;
  }
  void Sysex(int port, MidiBytes bytes) { ASSERT_GE(OfferSysex(port, std::move(bytes)), 0); }
  // The sequencer's status: a SysEx may be too large for the receiver's input pool.
  int OfferSysex(int port, MidiBytes bytes) {
    snd_seq_event_t event = test::SeqVariable(SND_SEQ_EVENT_SYSEX, bytes);
    return Deliver(port, event);
  }
  void Send(int port, snd_seq_event_t event) { ASSERT_GE(Deliver(port, event), 0); }
  // A SysEx whose data stays with the sender: the sequencer passes the event on with the
  // sender's length type and pointer unchanged.
  void SysexByReference(int port, unsigned char lengthType, std::uintptr_t address) {
    snd_seq_event_t event{};
    event.type = SND_SEQ_EVENT_SYSEX;
    event.flags = lengthType;
    event.data.ext.len = 6;
    event.data.ext.ptr = reinterpret_cast<void*>(address);
    Send(port, event);
  }

 private:
  // Directly to every subscriber: the event has reached them when this returns, or the
  // status says why not.
  int Deliver(int port, snd_seq_event_t& event) {
    event.source.port = static_cast<unsigned char>(port);
    event.dest.client = SND_SEQ_ADDRESS_SUBSCRIBERS;
    event.dest.port = SND_SEQ_ADDRESS_UNKNOWN;
    event.queue = SND_SEQ_QUEUE_DIRECT;
    return snd_seq_event_output_direct(seq_, &event);
  }

  snd_seq_t* seq_ = nullptr;
};

// What the input thread delivered, as comparable values.
using Packets = std::vector<MidiBytes>;
using Received = std::vector<std::pair<std::uint32_t, Packets>>;

// Collects deliveries on the input thread. While held, the input thread waits inside a
// delivery, so that everything sent meanwhile is ready at its next wake-up.
class Inbox {
 public:
  void Receive(const MidiDelivery& delivery) {
    std::unique_lock lock(mutex_);
    received_.emplace_back(delivery.sourceHandle, delivery.packets);
    packets_ += delivery.packets.size();
    threads_.push_back(std::this_thread::get_id());
    if (threads_.size() == 1) {
      sched_param param{};
      pthread_getschedparam(pthread_self(), &scheduling_.first, &param);
      scheduling_.second = param.sched_priority;
      pthread_getcpuclockid(pthread_self(), &cpuClock_);
    }
    changed_.notify_all();
    changed_.wait_for(lock, kPatience, [this] { return !held_; });
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  bool WaitForPackets(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return packets_ >= count; });
  }
  bool WaitForPacket(const MidiBytes& packet) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
      return std::any_of(received_.begin(), received_.end(),
                         [&](const auto& delivery) { return Contains(delivery.second, packet); });
    });
  }
  std::size_t packets() {
    std::lock_guard lock(mutex_);
    return packets_;
  }
  Received received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Every packet so far, whatever its source and delivery.
  Packets allPackets() {
    Packets all;
    for (const auto& [source, delivered] : received()) {
      all.insert(all.end(), delivered.begin(), delivered.end());
    }
    return all;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  // The scheduling policy and priority of the thread that delivered first.
  std::pair<int, int> scheduling() {
    std::lock_guard lock(mutex_);
    return scheduling_;
  }
  // The CPU time the thread that delivered first has used so far; it must still run.
  std::chrono::nanoseconds deliveringThreadCpuTime() {
    std::lock_guard lock(mutex_);
    timespec used{};
    if (threads_.empty() || clock_gettime(cpuClock_, &used) != 0) {
      ADD_FAILURE() << "no delivering thread to measure";
      return {};
    }
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
  }

 private:
  static bool Contains(const Packets& packets, const MidiBytes& packet) {
    return std::find(packets.begin(), packets.end(), packet) != packets.end();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  std::size_t packets_ = 0;
  Received received_;
  std::vector<std::thread::id> threads_;
  std::pair<int, int> scheduling_{-1, -1};
  clockid_t cpuClock_{};
};

// Whether `done` comes true in time; the GUI thread's events are served meanwhile.
template <typename Done>
bool ProcessEventsUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class AlsaSequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasSequencer()) GTEST_SKIP() << "no ALSA sequencer on this machine";
    // The keyboard is there before the input port listens to announcements.
    ASSERT_TRUE(keyboard_.Open());
    keys_ = keyboard_.AddPort("Test Keys");
    pads_ = keyboard_.AddPort("Test Pads");
    ASSERT_GE(keys_, 0);
    ASSERT_GE(pads_, 0);
    ASSERT_EQ(sequencer_.Open("Melodrome Test"), 0);
    ASSERT_NE(sequencer_.CreateInputPort("Melodrome Test Input",
                                         [this](const MidiDelivery& d) { inbox_.Receive(d); }),
              0u);
  }
  void TearDown() override { inbox_.Release(); }

  std::uint32_t SourceNamed(const std::string& name) {
    for (const MidiSourceInfo& source : sequencer_.Sources()) {
      if (source.name == name) return source.handle;
    }
    ADD_FAILURE() << name << " is not among the sources";
    return 0;
  }

  Keyboard keyboard_;
  int keys_ = -1;
  int pads_ = -1;
  Inbox inbox_;
  AlsaSequencer sequencer_;  // last: its input thread stops before the inbox goes
};

TEST_F(AlsaSequencerTest, ListsReadableMidiPortsByName) {
  struct Hidden {
    const char* name;
    unsigned int caps;
    unsigned int type;
  };
  const Hidden hidden[] = {
      {"Test Output Only", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
       SND_SEQ_PORT_TYPE_MIDI_GENERIC},
      {"Test Unsubscribable", SND_SEQ_PORT_CAP_READ, SND_SEQ_PORT_TYPE_MIDI_GENERIC},
      {"Test Not Midi", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
       SND_SEQ_PORT_TYPE_APPLICATION},
      {"Test Unexported",
       SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_NO_EXPORT,
       SND_SEQ_PORT_TYPE_MIDI_GENERIC},
  };
  for (const Hidden& port : hidden) ASSERT_GE(keyboard_.AddPort(port.name, port.caps, port.type), 0);
  const int gm = keyboard_.AddPort("Test GM Synth Out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GM);
  ASSERT_GE(gm, 0);

  std::vector<std::string> names;
  std::vector<std::uint32_t> handles;
  for (const MidiSourceInfo& source : sequencer_.Sources()) {
    names.push_back(source.name);
    EXPECT_THAT(handles, Not(Contains(source.handle))) << source.name;
    EXPECT_NE(source.handle, 0u) << source.name;
    handles.push_back(source.handle);
  }
  EXPECT_THAT(names, Contains("Test Keys"));
  EXPECT_THAT(names, Contains("Test Pads"));
  EXPECT_THAT(names, Contains("Test GM Synth Out"));
  for (const Hidden& port : hidden) EXPECT_THAT(names, Not(Contains(port.name)));
  EXPECT_THAT(names, Not(Contains("Midi Through Port-0")));
  EXPECT_THAT(names, Not(Contains("Melodrome Test Input")));
}

TEST_F(AlsaSequencerTest, DeliversDecodedInputInOrderGroupedBySource) {
  const std::uint32_t keys = SourceNamed("Test Keys");
  const std::uint32_t pads = SourceNamed("Test Pads");
  ASSERT_EQ(sequencer_.Connect(keys), 0);
  ASSERT_EQ(sequencer_.Connect(pads), 0);

  inbox_.Hold();
  keyboard_.NoteOn(keys_, 0, 60, 100);
  ASSERT_TRUE(inbox_.WaitForPackets(1));
  keyboard_.NoteOn(keys_, 0, 62, 90);
  keyboard_.NoteOn(keys_, 0, 64, 80);
  keyboard_.NoteOn(pads_, 9, 36, 127);
  keyboard_.Sysex(keys_, {0xF0, 0x7D, 0x01, 0x02, 0xF7});
  keyboard_.Send(keys_, test::SeqController(SND_SEQ_EVENT_CONTROL14, 2, 7, 100 << 7 | 5));
  inbox_.Release();
  ASSERT_TRUE(inbox_.WaitForPackets(7));

  const Received expected = {
      {keys, {{0x90, 60, 100}}},
      {keys, {{0x90, 62, 90}, {0x90, 64, 80}}},
      {pads, {{0x99, 36, 127}}},
      {keys, {{0xF0, 0x7D, 0x01, 0x02, 0xF7}, {0xB2, 7, 100}, {0xB2, 39, 5}}},
  };
  EXPECT_EQ(inbox_.received(), expected);
  EXPECT_THAT(inbox_.threads(), Not(Contains(std::this_thread::get_id())));
}

TEST_F(AlsaSequencerTest, AsksForTheLargestInputPoolTheKernelGrants) {
  EXPECT_EQ(sequencer_.InputPoolSize(), 2000);
}

TEST_F(AlsaSequencerTest, ReadsInputAtARealtimePriorityWhereAllowed) {
  int allowed = 0;
  std::thread([&] { allowed = RaiseCallingThreadToRealtime(kMidiInputPriority); }).join();
  ASSERT_EQ(sequencer_.Connect(SourceNamed("Test Keys")), 0);
  keyboard_.NoteOn(keys_, 0, 60, 100);
  ASSERT_TRUE(inbox_.WaitForPackets(1));
  const auto [policy, priority] = inbox_.scheduling();
  if (allowed == 0) {
    EXPECT_EQ(policy, SCHED_OTHER);
  } else {
    EXPECT_EQ(policy, SCHED_FIFO);
    EXPECT_EQ(priority, allowed);
  }
}

// While the input thread is busy, the sender fills the input pool and more: the kernel
// drops the pool's events. Reading goes on, and the overrun is counted.
TEST_F(AlsaSequencerTest, KeepsDeliveringAfterAnOverrun) {
  ASSERT_EQ(sequencer_.Connect(SourceNamed("Test Keys")), 0);
  inbox_.Hold();
  keyboard_.NoteOn(keys_, 0, 60, 100);
  // The input thread now waits inside that delivery, with nothing left to read.
  ASSERT_TRUE(inbox_.WaitForPackets(1));
  const int flooded = keyboard_.Flood(keys_, sequencer_.InputPoolSize() + 100);
  EXPECT_EQ(sequencer_.InputOverruns(), 0u);
  inbox_.Release();
  // Freed, the thread learns of the overrun at its next read; the kernel then empties the pool.
  ASSERT_TRUE(ProcessEventsUntil([&] { return sequencer_.InputOverruns() > 0; }));

  keyboard_.NoteOn(keys_, 0, 62, 90);
  ASSERT_TRUE(inbox_.WaitForPacket({0x90, 62, 90}));
  EXPECT_EQ(sequencer_.InputOverruns(), 1u);
  EXPECT_LT(inbox_.packets(), static_cast<std::size_t>(flooded) + 2) << "nothing was lost";
  keyboard_.NoteOn(keys_, 0, 64, 80);
  EXPECT_TRUE(inbox_.WaitForPacket({0x90, 64, 80}));
}

// Another program's address means nothing here: following it would read this process's memory
// at random, or crash the input thread.
TEST_F(AlsaSequencerTest, SysExWithTheSendersPointerIsDroppedAndInputGoesOn) {
  ASSERT_EQ(sequencer_.Connect(SourceNamed("Test Keys")), 0);

  keyboard_.SysexByReference(keys_, SND_SEQ_EVENT_LENGTH_VARUSR, 0x10);
  keyboard_.SysexByReference(keys_, SND_SEQ_EVENT_LENGTH_MASK, 0x10);
  keyboard_.NoteOn(keys_, 0, 60, 100);
  ASSERT_TRUE(inbox_.WaitForPackets(1));

  EXPECT_EQ(inbox_.allPackets(), (Packets{{0x90, 60, 100}}));
}

// A SysEx larger than the read buffer stayed at the head of the kernel's queue: every read
// failed, every poll woke at once, and the input thread spun at real-time priority with no
// input read ever again. Sizes from just past libasound's default buffer of 500 events to
// the largest the input pool holds with room for the Note On behind it: the kernel keeps
// the event's header in one cell of the pool and its data in as many more as it fills.
TEST_F(AlsaSequencerTest, LargeSysExArrivesWholeAndInputGoesOn) {
  ASSERT_EQ(sequencer_.Connect(SourceNamed("Test Keys")), 0);
  keyboard_.NoteOn(keys_, 0, 60, 100);
  ASSERT_TRUE(inbox_.WaitForPackets(1));
  const auto cpuBefore = inbox_.deliveringThreadCpuTime();

  const std::size_t cell = sizeof(snd_seq_event_t);
  const std::size_t largest = (static_cast<std::size_t>(sequencer_.InputPoolSize()) - 2) * cell;
  unsigned char note = 61;
  for (const std::size_t size : {500 * cell - cell + 1, std::size_t{20000}, largest}) {
    const MidiBytes sysex = SysexOfSize(size, note);
    keyboard_.Sysex(keys_, sysex);
    keyboard_.NoteOn(keys_, 0, note, 100);
    const bool arrived = inbox_.WaitForPacket({0x90, note, 100});
    EXPECT_TRUE(arrived) << "the Note On after " << size << " bytes of SysEx";
    if (!arrived) break;
    EXPECT_THAT(inbox_.allPackets(), Contains(sysex)) << size << " bytes";
    ++note;
  }
  // Spinning takes all of a core for as long as the test waits: seconds.
  EXPECT_LT(inbox_.deliveringThreadCpuTime() - cpuBefore, 1s);
}

// Input that does not fit the read buffer stays at the head of the kernel's queue, and the
// kernel offers no way past it but to drop all it holds: dropped and counted, reading goes on.
TEST_F(AlsaSequencerTest, InputTooLargeToReadIsDroppedAndCountedAndReadingGoesOn) {
  constexpr std::size_t kLibasoundDefaultBuffer = 500 * sizeof(snd_seq_event_t);
  Inbox inbox;
  AlsaSequencer sequencer(kLibasoundDefaultBuffer);  // after the inbox: its thread stops first
  ASSERT_EQ(sequencer.Open("Melodrome Small Buffer Test"), 0);
  ASSERT_NE(sequencer.CreateInputPort("Small Buffer Input", [&](const MidiDelivery& d) { inbox.Receive(d); }), 0u);
  ASSERT_EQ(sequencer.Connect(SourceNamed("Test Keys")), 0);
  keyboard_.NoteOn(keys_, 0, 60, 100);
  ASSERT_TRUE(inbox.WaitForPackets(1));
  const auto cpuBefore = inbox.deliveringThreadCpuTime();

  keyboard_.Sysex(keys_, SysexOfSize(kLibasoundDefaultBuffer, 0x01));
  ASSERT_TRUE(ProcessEventsUntil([&] { return sequencer.UnreadableInput() > 0; }));
  keyboard_.NoteOn(keys_, 0, 61, 100);
  EXPECT_TRUE(inbox.WaitForPacket({0x90, 61, 100}));

  EXPECT_EQ(sequencer.UnreadableInput(), 1u);
  EXPECT_EQ(inbox.allPackets(), (Packets{{0x90, 60, 100}, {0x90, 61, 100}}));
  EXPECT_LT(inbox.deliveringThreadCpuTime() - cpuBefore, 1s);
}

TEST_F(AlsaSequencerTest, ConnectingTwiceDeliversInputOnce) {
  const std::uint32_t keys = SourceNamed("Test Keys");
  ASSERT_EQ(sequencer_.Connect(keys), 0);
  EXPECT_EQ(sequencer_.Connect(keys), 0);

  keyboard_.NoteOn(keys_, 0, 60, 100);
  keyboard_.NoteOn(keys_, 0, 61, 100);
  ASSERT_TRUE(inbox_.WaitForPackets(2));
  // A second subscription would have doubled the first note before the second arrived.
  EXPECT_EQ(inbox_.allPackets(), (Packets{{0x90, 60, 100}, {0x90, 61, 100}}));
}

TEST_F(AlsaSequencerTest, ConnectingAMissingSourceFails) {
  const std::uint32_t missing = SourceNamed("Test Keys") + 100;
  const int status = sequencer_.Connect(missing);
  EXPECT_LT(status, 0);
  EXPECT_EQ(sequencer_.LastStatus(), status);
}

TEST_F(AlsaSequencerTest, PortsComingAndGoingReachTheSetupCallbackOnTheGuiThread) {
  std::vector<bool> changes;
  std::vector<std::thread::id> threads;
  sequencer_.SetSetupCallback([&](bool added) {
    changes.push_back(added);
    threads.push_back(std::this_thread::get_id());
  });

  const int port = keyboard_.AddPort("Test Newcomer");
  ASSERT_GE(port, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(changes, std::vector<bool>{true});

  keyboard_.RemovePort(port);
  ASSERT_TRUE(ProcessEventsUntil([&] { return changes.size() >= 2; }));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_THAT(threads, ::testing::Each(std::this_thread::get_id()));
}

}  // namespace
}  // namespace melodrome
