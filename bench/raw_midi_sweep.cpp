// Plays a keyboard that sends a controller sweep: controller 1 on channel 2, written to a raw
// MIDI device (the kernel's virtual keyboard). The kernel's sequencer delivers every message as
// an event of its own.
//
//   raw_midi_sweep DEVICE RATE SECONDS   RATE messages a second for SECONDS, as a USB keyboard
//                                        hands them over: the messages of each millisecond
//                                        together. When writing falls behind, the messages due
//                                        go out at once.
//   raw_midi_sweep DEVICE burst COUNT    COUNT messages in one write, as fast as the kernel
//                                        takes them
//
// Prints "sent COUNT SECONDS". Single-threaded.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/clock.h"

namespace {

using melodrome::bench::NowNs;

void AppendSweep(std::vector<unsigned char>& batch, long from, long to) {
  for (long message = from; message < to; ++message) {
    batch.insert(batch.end(), {0xB1, 0x01, static_cast<unsigned char>(message % 128)});
  }
}

bool WriteAll(int device, const std::vector<unsigned char>& batch) {
  if (write(device, batch.data(), batch.size()) == static_cast<ssize_t>(batch.size())) return true;
  std::perror("write");
  return false;
}

long Paced(int device, long rate, double seconds, std::int64_t start) {
  constexpr std::int64_t kMillisecond = 1'000'000;
  const auto end = start + static_cast<std::int64_t>(seconds * 1e9);
  long sent = 0;
  std::vector<unsigned char> batch;
  for (std::int64_t next = start + kMillisecond; next <= end; next += kMillisecond) {
    const timespec at{static_cast<time_t>(next / 1'000'000'000), static_cast<long>(next % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    const long due = rate * ((next - start) / kMillisecond) / 1000;
    batch.clear();
    AppendSweep(batch, sent, due);
    if (!WriteAll(device, batch)) return -1;
    sent = due;
  }
  return sent;
}

long Burst(int device, long count) {
  std::vector<unsigned char> batch;
  AppendSweep(batch, 0, count);
  return WriteAll(device, batch) ? count : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DEVICE RATE SECONDS | DEVICE burst COUNT\n", argv[0]);
    return 2;
  }
  const int device = open(argv[1], O_WRONLY | O_CLOEXEC);
  if (device < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::int64_t start = NowNs();
  const long sent = std::string(argv[2]) == "burst" ? Burst(device, std::atol(argv[3]))
                                                    : Paced(device, std::atol(argv[2]), std::atof(argv[3]), start);
  close(device);
  if (sent < 0) return 1;
  std::printf("sent %ld %.3f\n", sent, melodrome::bench::Ms(NowNs() - start) / 1000.0);
  return 0;
}
