#include "synth/alsa/alsa_sequencer.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "synth/alsa/sequencer_event_decode.h"
#include "synth/realtime/realtime_priority.h"
#include "ui/framework/event_loop.h"

namespace melodrome {
namespace {

constexpr unsigned int kMidiPortTypes =
    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_MIDI_GM | SND_SEQ_PORT_TYPE_MIDI_GS |
    SND_SEQ_PORT_TYPE_MIDI_XG | SND_SEQ_PORT_TYPE_MIDI_MT32 | SND_SEQ_PORT_TYPE_MIDI_GM2;
constexpr unsigned int kSourceCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
// The kernel's limit for a client's input pool. Its default, 200 events, lasts 20 ms of a
// dense controller sweep: a short stall of the input thread would lose events.
constexpr int kLargestInputPool = 2000;
// Below this, asking for less would gain nothing over the kernel's default.
constexpr int kDefaultInputPool = 200;
// The kernel keeps a variable-length event in a chain of cells of the pool and reads it out
// whole, header and data, or not at all: the largest event fills every cell of the largest
// pool. libasound's default buffer of 500 events would leave a SysEx of 14 kB unreadable.
constexpr std::size_t kLargestEventBytes = kLargestInputPool * sizeof(snd_seq_event_t);

std::uint32_t HandleOf(int client, int port) {
  return static_cast<std::uint32_t>(client) << 8 | static_cast<std::uint32_t>(port);
}

// Asks for the largest input pool the kernel grants and returns the size it has: the kernel
// may refuse the memory for a large pool, and it ignores sizes beyond its limit silently.
int EnlargeInputPool(snd_seq_t* seq) {
  for (int size = kLargestInputPool; size > kDefaultInputPool; size /= 2) {
    if (snd_seq_set_client_pool_input(seq, static_cast<std::size_t>(size)) >= 0) break;
  }
  snd_seq_client_pool_t* pool = nullptr;
  snd_seq_client_pool_alloca(&pool);
  if (snd_seq_get_client_pool(seq, pool) < 0) return 0;
  return static_cast<int>(snd_seq_client_pool_get_input_pool(pool));
}

void RaiseInputThread() {
  if (RaiseCallingThreadToRealtime(kMidiInputPriority) == 0) {
    std::fputs("melodrome: MIDI input runs at normal priority (no real-time scheduling allowed:"
               " see RLIMIT_RTPRIO); on a busy machine some input may be lost\n",
               stderr);
  }
}

bool IsSource(const snd_seq_port_info_t* port) {
  const unsigned int caps = snd_seq_port_info_get_capability(port);
  return (caps & kSourceCaps) == kSourceCaps && (caps & SND_SEQ_PORT_CAP_NO_EXPORT) == 0 &&
         (snd_seq_port_info_get_type(port) & kMidiPortTypes) != 0;
}

// Whether an announcement says a client or port appeared (true) or went (false).
std::optional<bool> SetupChange(const snd_seq_event_t& event) {
  if (event.source.client != SND_SEQ_CLIENT_SYSTEM) return std::nullopt;
  switch (event.type) {
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_PORT_START:
      return true;
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_PORT_EXIT:
      return false;
    default:
      return std::nullopt;
  }
}

}  // namespace

AlsaSequencer::AlsaSequencer() : AlsaSequencer(kLargestEventBytes) {}

AlsaSequencer::AlsaSequencer(std::size_t readBufferBytes)
    : readBufferBytes_(readBufferBytes), onSetup_(std::make_shared<SetupCallback>()) {}

AlsaSequencer::~AlsaSequencer() {
  StopInput();
  if (decoder_ != nullptr) snd_midi_event_free(decoder_);
  if (seq_ != nullptr) snd_seq_close(seq_);
}

int AlsaSequencer::Fail(int status) {
  lastStatus_ = status;
  return status;
}

int AlsaSequencer::Open(const std::string& clientName) {
  if (seq_ != nullptr) return Fail(-EBUSY);
  snd_seq_t* seq = nullptr;
  int status = snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);
  if (status >= 0) {
    status = snd_seq_set_client_name(seq, clientName.c_str());
    if (status >= 0) status = snd_seq_set_input_buffer_size(seq, readBufferBytes_);
    if (status < 0) snd_seq_close(seq);
  }
  if (status < 0) {
    closedStatus_ = status;
    return Fail(status);
  }
  seq_ = seq;
  client_ = snd_seq_client_id(seq_);
  inputPoolSize_ = EnlargeInputPool(seq_);
  return 0;
}

std::uint32_t AlsaSequencer::CreateInputPort(const std::string& portName, ReadCallback onRead) {
  if (seq_ == nullptr || port_ >= 0) {
    Fail(seq_ == nullptr ? closedStatus_ : -EBUSY);
    return 0;
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    Fail(-errno);
    return 0;
  }
  SequencerEventDecoder decoder = MakeSequencerEventDecoder();
  int port = -1;
  int status = decoder != nullptr ? 0 : -ENOMEM;
  if (status >= 0) {
    status = port = snd_seq_create_simple_port(
        seq_, portName.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  }
  // Announcements of clients and ports coming and going arrive as input on this port.
  if (status >= 0) {
    status = snd_seq_connect_from(seq_, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
  }
  if (status < 0) {
    if (port >= 0) snd_seq_delete_simple_port(seq_, port);
    close(wake[0]);
    close(wake[1]);
    Fail(status);
    return 0;
  }

  decoder_ = decoder.release();
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  port_ = port;
  onRead_ = std::move(onRead);
  input_ = std::thread([this] { RunInput(); });
  return HandleOf(client_, port_);
}

std::vector<MidiSourceInfo> AlsaSequencer::Sources() {
  std::vector<MidiSourceInfo> sources;
  if (seq_ == nullptr) {
    Fail(closedStatus_);
    return sources;
  }
  snd_seq_client_info_t* client = nullptr;
  snd_seq_port_info_t* port = nullptr;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);

  std::lock_guard lock(seqMutex_);
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq_, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    if (id == SND_SEQ_CLIENT_SYSTEM || id == client_ ||
        std::string(snd_seq_client_info_get_name(client)) == "Midi Through") {
      continue;
    }
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq_, port) >= 0) {
      if (!IsSource(port)) continue;
      sources.push_back({HandleOf(id, snd_seq_port_info_get_port(port)),
                         snd_seq_port_info_get_name(port)});
    }
  }
  return sources;
}

int AlsaSequencer::Connect(std::uint32_t sourceHandle) {
  if (seq_ == nullptr) return Fail(closedStatus_);
  if (port_ < 0) return Fail(-ENODEV);
  std::lock_guard lock(seqMutex_);
  const int status = snd_seq_connect_from(seq_, port_, static_cast<int>(sourceHandle >> 8),
                                          static_cast<int>(sourceHandle & 0xff));
  // Already subscribed: the input arrives once either way.
  if (status < 0 && status != -EBUSY) return Fail(status);
  return 0;
}

void AlsaSequencer::SetSetupCallback(SetupCallback onChange) { *onSetup_ = std::move(onChange); }

int AlsaSequencer::LastStatus() const { return lastStatus_; }

void AlsaSequencer::StopInput() {
  if (!input_.joinable()) return;
  const char stop = 0;
  // The pipe is empty and ours: the one byte always fits.
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &stop, 1);
  input_.join();
  close(wakeRead_);
  close(wakeWrite_);
}

void AlsaSequencer::RunInput() {
  RaiseInputThread();
  std::vector<pollfd> fds(1, pollfd{wakeRead_, POLLIN, 0});
  {
    std::lock_guard lock(seqMutex_);
    const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    fds.resize(1 + static_cast<std::size_t>(std::max(count, 0)));
    snd_seq_poll_descriptors(seq_, fds.data() + 1, static_cast<unsigned int>(fds.size() - 1),
                             POLLIN);
  }
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    // A broken sequencer descriptor would wake every poll; no input will come again.
    if (std::any_of(fds.begin() + 1, fds.end(),
                    [](const pollfd& fd) { return (fd.revents & (POLLERR | POLLNVAL)) != 0; })) {
      return;
    }
    for (const MidiDelivery& delivery : DrainEvents()) onRead_(delivery);
  }
}

std::vector<MidiDelivery> AlsaSequencer::DrainEvents() {
  std::vector<MidiDelivery> deliveries;
  const std::weak_ptr<SetupCallback> onSetup = onSetup_;
  std::lock_guard lock(seqMutex_);
  // Called when poll reported input: reading none at all means the kernel holds some that
  // cannot be read. It stays at the head of the queue and poll reports it again at once.
  bool progressed = false;
  for (;;) {
    snd_seq_event_t* event = nullptr;
    const int status = snd_seq_event_input(seq_, &event);
    // An overrun lost events in the kernel; the ones after it are still worth reading.
    if (status == -ENOSPC) {
      inputOverruns_.fetch_add(1, std::memory_order_relaxed);
      progressed = true;
      continue;
    }
    if (status < 0 || event == nullptr) {
      if (!progressed) {
        snd_seq_drop_input(seq_);
        unreadableInput_.fetch_add(1, std::memory_order_relaxed);
      }
      break;
    }
    progressed = true;

    if (const std::optional<bool> added = SetupChange(*event)) {
      ui::PostToEventLoop([onSetup, isAdded = *added] {
        const std::shared_ptr<SetupCallback> callback = onSetup.lock();
        if (callback && *callback) (*callback)(isAdded);
      });
      continue;
    }
    std::vector<MidiBytes> messages = DecodeSequencerEvent(decoder_, *event);
    if (messages.empty()) continue;
    const std::uint32_t source = HandleOf(event->source.client, event->source.port);
    if (deliveries.empty() || deliveries.back().sourceHandle != source) {
      deliveries.push_back({source, {}});
    }
    // One packet per message: the read handler plays a packet's first message only.
    std::move(messages.begin(), messages.end(), std::back_inserter(deliveries.back().packets));
  }
  return deliveries;
}

}  // namespace melodrome
