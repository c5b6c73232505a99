#include "synth/fluidsynth/pulse_output.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace melodrome {
namespace {

// FluidSynth raises its own audio threads to this SCHED_FIFO priority where the system lets
// it; ours takes the same place, above the MIDI input thread.
constexpr int kRealtimePriority = 60;
constexpr std::size_t kFrameBytes = 2 * sizeof(float);

void RaiseToRealtime() {
  sched_param priority{};
  priority.sched_priority = kRealtimePriority;
  // Where the system refuses, the output plays at normal priority, as FluidSynth's does.
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
}

}  // namespace

struct PulseOutput::Stream {
  explicit Stream(GatedRenderer& gatedRenderer) : renderer(gatedRenderer) {}

  ~Stream() {
    if (stream != nullptr) {
      pa_stream_disconnect(stream);
      pa_stream_unref(stream);
    }
    if (context != nullptr) {
      pa_context_disconnect(context);
      pa_context_unref(context);
    }
    if (loop != nullptr) pa_mainloop_free(loop);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + pa_strerror(pa_context_errno(context)));
  }

  // Iterates the loop on the starting thread until `ready` holds, or fails.
  template <typename Ready, typename Failed>
  void IterateUntil(Ready ready, Failed failed, const char* what) {
    while (!ready()) {
      if (failed() || pa_mainloop_iterate(loop, 1, nullptr) < 0) Fail(what);
    }
  }

  void Connect(double sampleRate, int periodFrames) {
    loop = pa_mainloop_new();
    if (loop == nullptr) throw std::runtime_error("out of memory");
    context = pa_context_new(pa_mainloop_get_api(loop), "Melodrome");
    if (context == nullptr) throw std::runtime_error("out of memory");
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) Fail("cannot connect");
    IterateUntil([this] { return pa_context_get_state(context) == PA_CONTEXT_READY; },
                 [this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }, "cannot connect");

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate), 2};
    stream = pa_stream_new(context, "Melodrome output", &spec, nullptr);
    if (stream == nullptr) Fail("cannot make a stream");
    pa_stream_set_write_callback(stream, &Stream::OnWrite, this);
    pa_stream_set_underflow_callback(stream, &Stream::OnUnderflow, this);
    // One period of buffering at the server, which then runs its sink at that latency too;
    // playback starts once that period is there.
    const auto unset = static_cast<std::uint32_t>(-1);
    const pa_buffer_attr buffering{unset, static_cast<std::uint32_t>(static_cast<std::size_t>(periodFrames) * kFrameBytes), unset, unset,
                                   unset};
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(stream, nullptr, &buffering, flags, nullptr, nullptr) < 0) {
      Fail("cannot play");
    }
    IterateUntil([this] { return pa_stream_get_state(stream) == PA_STREAM_READY; },
                 [this] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)); }, "cannot play");
  }

  // The audio thread.
  void Run() {
    RaiseToRealtime();
    while (!stopping.load()) {
      if (pa_mainloop_iterate(loop, 1, nullptr) < 0 || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        std::fprintf(stderr, "melodrome: the sound server stopped playing: %s\n",
                     pa_strerror(pa_context_errno(context)));
        return;
      }
      // Corked from the start, so that a synthesizer that starts resting never plays at all.
      if (corked && (renderer.Wake() || !renderer.Resting())) {
        // Only what the server asked for while corked (at the start: the first period), so
        // that the stream holds no more than its period and the note waits for nothing more.
        Fill(pa_stream_writable_size(stream));
        Cork(false);
      }
    }
  }

  void Fill(std::size_t bytes) {
    while (bytes >= kFrameBytes) {
      void* data = nullptr;
      std::size_t size = bytes;
      if (pa_stream_begin_write(stream, &data, &size) < 0 || size < kFrameBytes) return;
      const int frames = static_cast<int>(size / kFrameBytes);
      size = static_cast<std::size_t>(frames) * kFrameBytes;
      auto* samples = static_cast<float*>(data);
      renderer.Render(frames, samples, samples + 1, 2);
      if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      bytes -= size;
    }
  }

  void Cork(bool pause) {
    if (pa_operation* operation = pa_stream_cork(stream, pause ? 1 : 0, nullptr, nullptr)) {
      pa_operation_unref(operation);
    }
    corked = pause;
  }

  static void OnWrite(pa_stream*, std::size_t bytes, void* data) {
    auto& self = *static_cast<Stream*>(data);
    if (self.corked) return;
    self.Fill(bytes);
    if (self.renderer.Resting()) self.Cork(true);
  }

  static void OnUnderflow(pa_stream*, void* data) {
    auto& self = *static_cast<Stream*>(data);
    if (!self.corked) self.underruns.fetch_add(1);
  }

  GatedRenderer& renderer;
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  bool corked = true;  // audio thread only, once it runs
  std::atomic<bool> stopping{false};
  std::atomic<long> underruns{0};
  std::thread thread;
};

PulseOutput::PulseOutput(GatedRenderer& renderer, double sampleRate, int periodFrames)
    : stream_(std::make_unique<Stream>(renderer)) {
  stream_->Connect(sampleRate, periodFrames);
  stream_->thread = std::thread([stream = stream_.get()] { stream->Run(); });
}

PulseOutput::~PulseOutput() {
  stream_->stopping.store(true);
  pa_mainloop_wakeup(stream_->loop);
  stream_->thread.join();
}

void PulseOutput::Wake() { pa_mainloop_wakeup(stream_->loop); }

long PulseOutput::Underruns() const { return stream_->underruns.load(); }

}  // namespace melodrome
