#pragma once
// Listens to the sound server's null sink "out" (its monitor) with a short buffer and tells
// when a sound starts there, on the monotonic clock. The moment a frame reached the server is
// taken as the moment the read that brought it returned, less the frames after it in that
// read and less the recording stream's own latency as the server reports it.
//
// Threads: one object per thread; it blocks in its reads.

#include <cstdint>
#include <memory>
#include <optional>

namespace melodrome::bench {

class ServerRecorder {
 public:
  static constexpr int kRate = 48000;

  // Connects to the server named by the environment, as any client does. Throws on failure.
  ServerRecorder();
  ~ServerRecorder();
  ServerRecorder(const ServerRecorder&) = delete;
  ServerRecorder& operator=(const ServerRecorder&) = delete;

  // Reads until the level stays under `level` for `quietMs`; false when `timeoutMs` passed first.
  bool WaitForQuiet(float level, int quietMs, int timeoutMs);
  // Reads until a frame rises above `level`: the moment it reached the server. Nothing when
  // `timeoutMs` passed first.
  std::optional<std::int64_t> WaitForOnset(float level, int timeoutMs);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

// The first frame of a render whose level exceeds `level`, or -1.
int FirstFrameAbove(const float* interleavedStereo, int frames, float level);

}  // namespace melodrome::bench
