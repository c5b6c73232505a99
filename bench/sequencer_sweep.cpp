// Plays a keyboard on the kernel's sequencer that sends a controller sweep: controller 1 on
// channel 2. It makes a MIDI port, "Bench Sweep", waits until a client subscribes to it
// (Melodrome connects sources as they appear), then sends to its subscribers directly.
//
//   sequencer_sweep RATE SECONDS   RATE messages a second for SECONDS, as a USB keyboard hands
//                                  them over: the messages of each millisecond together. When
//                                  sending falls behind, the messages due go out at once.
//   sequencer_sweep burst COUNT    COUNT messages as fast as the sequencer takes them
//
// An event the sequencer refuses (the receiver's input pool is full) is dropped, as the
// kernel's drivers of MIDI hardware drop it. Prints "sent COUNT SECONDS refused COUNT".
// Single-threaded.

#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/clock.h"

namespace {

using melodrome::bench::NowNs;
using melodrome::bench::SleepUntil;

class Sweep {
 public:
  ~Sweep() {
    if (seq_ != nullptr) snd_seq_close(seq_);
  }

  bool Open() {
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return false;
    snd_seq_set_client_name(seq_, "Bench Sweep");
    port_ = snd_seq_create_simple_port(seq_, "Bench Sweep", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    return port_ >= 0;
  }

  bool WaitForSubscriber(int seconds) {
    snd_seq_query_subscribe_t* query = nullptr;
    snd_seq_query_subscribe_alloca(&query);
    snd_seq_addr_t self{static_cast<unsigned char>(snd_seq_client_id(seq_)), static_cast<unsigned char>(port_)};
    snd_seq_query_subscribe_set_root(query, &self);
    snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_READ);
    for (int tries = seconds * 100; tries > 0; --tries) {
      snd_seq_query_subscribe_set_index(query, 0);
      if (snd_seq_query_port_subscribers(seq_, query) == 0) return true;
      SleepUntil(NowNs() + 10'000'000);
    }
    return false;
  }

  void Send(long from, long to) {
    for (long message = from; message < to; ++message) {
      snd_seq_event_t event{};
      event.type = SND_SEQ_EVENT_CONTROLLER;
      event.data.control.channel = 1;
      event.data.control.param = 1;
      event.data.control.value = static_cast<int>(message % 128);
      event.source.port = static_cast<unsigned char>(port_);
      event.dest.client = SND_SEQ_ADDRESS_SUBSCRIBERS;
      event.dest.port = SND_SEQ_ADDRESS_UNKNOWN;
      event.queue = SND_SEQ_QUEUE_DIRECT;
      if (snd_seq_event_output_direct(seq_, &event) < 0) ++refused_;
    }
  }

  long Refused() const { return refused_; }

 private:
  snd_seq_t* seq_ = nullptr;
  int port_ = -1;
  long refused_ = 0;
};

long Paced(Sweep& sweep, long rate, double seconds, std::int64_t start) {
  constexpr std::int64_t kMillisecond = 1'000'000;
  const auto end = start + static_cast<std::int64_t>(seconds * 1e9);
  long sent = 0;
  for (std::int64_t next = start + kMillisecond; next <= end; next += kMillisecond) {
    SleepUntil(next);
    const long due = rate * ((next - start) / kMillisecond) / 1000;
    sweep.Send(sent, due);
    sent = due;
  }
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RATE SECONDS | burst COUNT\n", argv[0]);
    return 2;
  }
  Sweep sweep;
  if (!sweep.Open()) {
    std::fprintf(stderr, "%s: no sequencer port\n", argv[0]);
    return 1;
  }
  if (!sweep.WaitForSubscriber(60)) {
    std::fprintf(stderr, "%s: nobody subscribed to the port\n", argv[0]);
    return 1;
  }
  const bool burst = std::string(argv[1]) == "burst";
  const std::int64_t start = NowNs();
  long sent = 0;
  if (burst) {
    sent = std::atol(argv[2]);
    sweep.Send(0, sent);
  } else {
    sent = Paced(sweep, std::atol(argv[1]), std::atof(argv[2]), start);
  }
  std::printf("sent %ld %.3f refused %ld\n", sent, melodrome::bench::Ms(NowNs() - start) / 1000.0, sweep.Refused());
  return 0;
}
