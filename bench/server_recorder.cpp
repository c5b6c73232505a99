/*
 * Records the server's monitor in blocks of 32 stereo float frames and dates each block on the
 * monotonic clock. It then scans the blocks, either for a stretch of quiet or for the first loud
 * frame. Stream holds the connection and a single block that every Read overwrites, so a block's
 * samples are valid only until the next read. Waiting for quiet before waiting for an onset lets
 * earlier sound die away first.
 */
#include "bench/server_recorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/clock.h"

namespace melodrome::bench {

namespace {
// 32 frames per read: a read's own length blurs a moment by at most two thirds of a millisecond.
constexpr int kFramesPerRead = 32;
constexpr int kChannels = 2;
}  // namespace

struct ServerRecorder::Stream {
  pa_simple* simple = nullptr;
  std::vector<float> block = std::vector<float>(kFramesPerRead * kChannels);

  // One read; the moment its last frame reached the server.
  std::int64_t Read() {
    int error = 0;
    if (pa_simple_read(simple, block.data(), block.size() * sizeof(float), &error) < 0) {
      throw std::runtime_error(std::string("recording: ") + pa_strerror(error));
    }
    const std::int64_t returned = NowNs();
    const pa_usec_t latency = pa_simple_get_latency(simple, &error);
    // The latency is in microseconds, hence the factor of 1000 to get nanoseconds.
    return returned - static_cast<std::int64_t>(latency) * 1000;
  }
};

ServerRecorder::ServerRecorder() : stream_(std::make_unique<Stream>()) {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, kChannels};
  pa_buffer_attr attributes{};
  // The value -1 leaves the maximum length to the server.
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  // Asks for fragments of 32 * 2 * 4 = 256 bytes, one read's worth.
  attributes.fragsize = kFramesPerRead * kChannels * sizeof(float);
  int error = 0;
  stream_->simple = pa_simple_new(nullptr, "Melodrome bench", PA_STREAM_RECORD, "out.monitor",
                                  "onset", &spec, nullptr, &attributes, &error);
  if (stream_->simple == nullptr) {
    throw std::runtime_error(std::string("cannot record from out.monitor: ") + pa_strerror(error));
  }
}

ServerRecorder::~ServerRecorder() { pa_simple_free(stream_->simple); }

bool ServerRecorder::WaitForQuiet(float level, int quietMs, int timeoutMs) {
  const std::int64_t start = NowNs();
  std::int64_t quietSince = start;
  for (;;) {
    const std::int64_t at = stream_->Read();
    for (float sample : stream_->block) {
      // Any loud sample restarts the quiet stretch at this block's moment.
      if (std::fabs(sample) > level) quietSince = at;
    }
    if (Ms(at - quietSince) >= quietMs) return true;
    if (Ms(at - start) >= timeoutMs) return false;
  }
}

std::optional<std::int64_t> ServerRecorder::WaitForOnset(float level, int timeoutMs) {
  const std::int64_t start = NowNs();
  for (;;) {
    const std::int64_t lastFrameAt = stream_->Read();
    const int first = FirstFrameAbove(stream_->block.data(), kFramesPerRead, level);
    if (first >= 0) {
      // The onset lies before the block's last frame by the frames that follow it: with first =
      // 10, 21 frames, 21 * 1e9 / 48000 = 437,500 ns earlier.
      const std::int64_t framesAfter = kFramesPerRead - 1 - first;
      return lastFrameAt - framesAfter * 1'000'000'000 / kRate;
    }
    if (Ms(lastFrameAt - start) >= timeoutMs) return std::nullopt;
  }
}

int FirstFrameAbove(const float* interleavedStereo, int frames, float level) {
  for (int frame = 0; frame < frames; ++frame) {
    // A frame counts as loud when either its left sample (2 * frame) or its right sample (2 *
    // frame + 1) is above the level.
    if (std::fabs(interleavedStereo[2 * frame]) > level ||
        std::fabs(interleavedStereo[2 * frame + 1]) > level) {
      return frame;
    }
  }
  return -1;
}

}  // namespace melodrome::bench
