#include "synth/fluidsynth/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "synth/realtime/realtime_priority.h"

namespace melodrome {
namespace {

constexpr std::size_t kFrameBytes = 2 * sizeof(float);

// The stream's buffering at the server, by server. PipeWire's pulse server played 60 s of
// dense playing without an underrun at 64 frames (1.3 ms), FluidSynth's own default; it plays
// a stream at its own quantum in any case. PulseAudio underran at every size up to 512 frames,
// several times a second at 64 and a few times a minute at 512, and so did a stream that wrote
// nothing but zeros, and FluidSynth's own output far more often: the server's timing, not our
// rendering. At 1024 frames (21 ms, about what PipeWire gives a stream anyway) it underran
// rarely, no more than the stream of zeros (docs/performance.md, "Underruns and the period size").
constexpr std::uint32_t kPipeWireFrames = 64;
constexpr std::uint32_t kPulseAudioFrames = 1024;

}  // namespace

struct PulseOutput::Stream {
  Stream(GatedRenderer& gatedRenderer, double sampleRate)
      : renderer(gatedRenderer), spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate), 2} {}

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

  bool ContextFailed() const { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }

  // On the starting thread: the connection, and a first stream to show that it plays.
  void Connect() {
    loop = pa_mainloop_new();
    if (loop == nullptr) throw std::runtime_error("out of memory");
    context = pa_context_new(pa_mainloop_get_api(loop), "Melodrome");
    if (context == nullptr) throw std::runtime_error("out of memory");
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) Fail("cannot connect");
    IterateUntil([this] { return pa_context_get_state(context) == PA_CONTEXT_READY; },
                 [this] { return ContextFailed(); }, "cannot connect");
    if (pa_operation* asking = pa_context_get_server_info(context, &Stream::OnServerInfo, this)) {
      pa_operation_unref(asking);
    }
    IterateUntil([this] { return serverKnown; }, [this] { return ContextFailed(); }, "no answer");
    if (!Open()) Fail("cannot play");
    IterateUntil([this] { return pa_stream_get_state(stream) == PA_STREAM_READY; },
                 [this] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)); }, "cannot play");
  }

  // PulseAudio keeps its sink running at the shortest latency any stream asked for, paused
  // (corked) streams included: there a paused stream keeps the server busy, so the stream goes
  // while nothing sounds and a new one comes with the next message. PipeWire idles a paused
  // stream, but takes tens of milliseconds to link a new one: there the stream pauses.
  static void OnServerInfo(pa_context*, const pa_server_info* info, void* data) {
    auto& self = *static_cast<Stream*>(data);
    const bool pipeWire = info != nullptr && info->server_name != nullptr &&
                          std::string_view(info->server_name).find("PipeWire") != std::string_view::npos;
    self.pauseStream = pipeWire;
    self.buffering.tlength = (pipeWire ? kPipeWireFrames : kPulseAudioFrames) * kFrameBytes;
    self.serverKnown = true;
  }

  // The audio thread.
  void Run() {
    // Where the system refuses, the output plays at normal priority, as FluidSynth's does.
    RaiseCallingThreadToRealtime(kAudioPriority);
    while (!stopping.load()) {
      // Looked at before each wait, since a message that finds the renderer awake wakes no one.
      if (!playing && renderer.Wake() && !Resume()) return Stop("cannot play");
      if (pa_mainloop_iterate(loop, 1, nullptr) < 0) return Stop("the connection ended");
      if (stream != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) return Stop("playing stopped");
      if (playing && renderer.Resting()) Rest();
    }
  }

  void Stop(const char* what) const {
    std::fprintf(stderr, "melodrome: the sound server: %s: %s\n", what, pa_strerror(pa_context_errno(context)));
  }

  // A stream of the server's buffering, which then runs its sink at about that latency too;
  // it plays once the server has it. The server asks for it at once.
  bool Open() {
    stream = pa_stream_new(context, "Melodrome output", &spec, nullptr);
    if (stream == nullptr) return false;
    pa_stream_set_write_callback(stream, &Stream::OnWrite, this);
    pa_stream_set_underflow_callback(stream, &Stream::OnUnderflow, this);
    playing = true;
    return pa_stream_connect_playback(stream, nullptr, &buffering, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) >= 0;
  }

  void Close() {
    if (stream == nullptr) return;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
  }

  void Cork(bool pause) {
    if (pa_operation* operation = pa_stream_cork(stream, pause ? 1 : 0, nullptr, nullptr)) {
      pa_operation_unref(operation);
    }
  }

  // What the stream held when it stopped is silence, played first on resuming, or dropped.
  void Rest() {
    playing = false;
    if (pauseStream) {
      Cork(true);
    } else {
      Close();
    }
  }

  bool Resume() {
    if (stream == nullptr) return Open();
    playing = true;
    // Only what the server asked for while paused, so that the stream holds no more than
    // its period and the note waits for nothing more.
    Fill(pa_stream_writable_size(stream));
    Cork(false);
    return true;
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

  static void OnWrite(pa_stream*, std::size_t bytes, void* data) {
    auto& self = *static_cast<Stream*>(data);
    if (self.playing) self.Fill(bytes);
  }

  static void OnUnderflow(pa_stream*, void* data) {
    auto& self = *static_cast<Stream*>(data);
    if (self.playing) self.underruns.fetch_add(1);
  }

  static constexpr auto kUnset = static_cast<std::uint32_t>(-1);

  GatedRenderer& renderer;
  const pa_sample_spec spec;
  pa_buffer_attr buffering{kUnset, kUnset, kUnset, kUnset, kUnset};  // once the server is known
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  bool serverKnown = false;
  bool pauseStream = false;     // else the stream goes while resting
  pa_stream* stream = nullptr;  // audio thread, once it runs
  bool playing = false;         // audio thread, once it runs
  std::atomic<bool> stopping{false};
  std::atomic<long> underruns{0};
  std::thread thread;
};

PulseOutput::PulseOutput(GatedRenderer& renderer, double sampleRate)
    : stream_(std::make_unique<Stream>(renderer, sampleRate)) {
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
