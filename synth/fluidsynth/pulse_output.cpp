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
  Stream(GatedRenderer& gatedRenderer, double sampleRate, int periodFrames)
      : renderer(gatedRenderer),
        spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate), 2},
        buffering{kUnset, static_cast<std::uint32_t>(static_cast<std::size_t>(periodFrames) * kFrameBytes), kUnset,
                  kUnset, kUnset} {}

  ~Stream() {
    Close();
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

  // On the starting thread: the connection, and a first stream to show that it plays.
  void Connect() {
    loop = pa_mainloop_new();
    if (loop == nullptr) throw std::runtime_error("out of memory");
    context = pa_context_new(pa_mainloop_get_api(loop), "Melodrome");
    if (context == nullptr) throw std::runtime_error("out of memory");
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) Fail("cannot connect");
    IterateUntil([this] { return pa_context_get_state(context) == PA_CONTEXT_READY; },
                 [this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }, "cannot connect");
    if (!Open()) Fail("cannot play");
    IterateUntil([this] { return pa_stream_get_state(stream) == PA_STREAM_READY; },
                 [this] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)); }, "cannot play");
  }

  // The audio thread.
  void Run() {
    RaiseToRealtime();
    while (!stopping.load()) {
      // Looked at before each wait, since a message that finds the renderer awake wakes no one.
      if (stream == nullptr && renderer.Wake() && !Open()) return Stop("cannot play");
      if (pa_mainloop_iterate(loop, 1, nullptr) < 0) return Stop("the connection ended");
      if (stream != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) return Stop("playing stopped");
      if (renderer.Resting()) Close();
    }
  }

  void Stop(const char* what) const {
    std::fprintf(stderr, "melodrome: the sound server: %s: %s\n", what, pa_strerror(pa_context_errno(context)));
  }

  // A stream of one period of buffering at the server, which then runs its sink at that
  // latency too; it plays once the server has that period. The server asks for it at once.
  bool Open() {
    stream = pa_stream_new(context, "Melodrome output", &spec, nullptr);
    if (stream == nullptr) return false;
    pa_stream_set_write_callback(stream, &Stream::OnWrite, this);
    pa_stream_set_underflow_callback(stream, &Stream::OnUnderflow, this);
    return pa_stream_connect_playback(stream, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) >= 0;
  }

  // Even a paused stream keeps the server's sink running at the stream's short latency, so
  // the stream goes while nothing sounds. What it still held is silence.
  void Close() {
    if (stream == nullptr) return;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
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

  static void OnWrite(pa_stream*, std::size_t bytes, void* data) { static_cast<Stream*>(data)->Fill(bytes); }

  static void OnUnderflow(pa_stream*, void* data) { static_cast<Stream*>(data)->underruns.fetch_add(1); }

  static constexpr auto kUnset = static_cast<std::uint32_t>(-1);

  GatedRenderer& renderer;
  const pa_sample_spec spec;
  const pa_buffer_attr buffering;
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;  // none while the renderer rests
  std::atomic<bool> stopping{false};
  std::atomic<long> underruns{0};
  std::thread thread;
};

PulseOutput::PulseOutput(GatedRenderer& renderer, double sampleRate, int periodFrames)
    : stream_(std::make_unique<Stream>(renderer, sampleRate, periodFrames)) {
  stream_->Connect();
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
