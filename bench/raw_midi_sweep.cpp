// Plays a keyboard that sends a controller sweep: controller 1 on channel 2, RATE messages a
// second for SECONDS, written to a raw MIDI device (the kernel's virtual keyboard) as a USB
// keyboard hands them over: the messages of each millisecond together. The kernel's sequencer
// still delivers every message as an event of its own. When writing falls behind, the
// messages due go out at once.
//
//   raw_midi_sweep DEVICE RATE SECONDS
//
// Prints "sent COUNT SECONDS". Single-threaded.

#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/clock.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DEVICE RATE SECONDS\n", argv[0]);
    return 2;
  }
  const int device = open(argv[1], O_WRONLY | O_CLOEXEC);
  if (device < 0) {
    std::perror(argv[1]);
    return 1;
  }
  using melodrome::bench::NowNs;
  constexpr std::int64_t kMillisecond = 1'000'000;
  const long rate = std::atol(argv[2]);
  const std::int64_t start = NowNs();
  const auto end = start + static_cast<std::int64_t>(std::atof(argv[3]) * 1e9);
  long sent = 0;
  std::vector<unsigned char> batch;
  for (std::int64_t next = start + kMillisecond; next <= end; next += kMillisecond) {
    const timespec at{static_cast<time_t>(next / 1'000'000'000), static_cast<long>(next % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    const long due = rate * ((next - start) / kMillisecond) / 1000;
    batch.clear();
    for (long message = sent; message < due; ++message) {
      batch.insert(batch.end(), {0xB1, 0x01, static_cast<unsigned char>(message % 128)});
    }
    if (write(device, batch.data(), batch.size()) != static_cast<ssize_t>(batch.size())) {
      std::perror("write");
      return 1;
    }
    sent = due;
  }
  std::printf("sent %ld %.3f\n", sent, melodrome::bench::Ms(NowNs() - start) / 1000.0);
  close(device);
  return 0;
}
