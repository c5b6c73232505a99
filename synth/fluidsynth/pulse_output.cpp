#include "synth/fluidsynth/pulse_output.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "synth/realtime/realtime_priority.h"
#ifdef MELODROME_AUDIO_TEST_HOOKS
#include "synth/fluidsynth/pulse_output_test_hooks.h"
#define MELODROME_TEST_HOOK(name)                                     \
  do {                                                                \
    if (pulseOutputTestHooks.name) pulseOutputTestHooks.name();       \
  } while (false)
#else
#define MELODROME_TEST_HOOK(name) \
  do {                            \
  } while (false)
#endif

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

// A server that takes the connection and never answers (a stopped one) would hold the start,
// on the GUI thread, for libpulse's own minute; past this the program goes on without it.
constexpr pa_usec_t kStartWait = 5 * PA_USEC_PER_SEC;

// Tries to reach a server that went away: the first soon, since a restart takes a moment;
// then further apart, so that waiting for one that does not come back costs next to nothing.
// A message that wakes the synthesizer meanwhile tries at once.
constexpr pa_usec_t kFirstRetry = 250 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kLastRetry = 2 * PA_USEC_PER_SEC;

// While no server takes the sound, it is rendered into nothing in blocks of this many frames.
constexpr int kDiscardFrames = 1024;

constexpr pa_usec_t kNotDue = 0;

}  // namespace

struct PulseOutput::Stream {
  Stream(GatedRenderer& gatedRenderer, double sampleRate)
      : renderer(gatedRenderer),
        spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate), 2},
        discardPeriod(static_cast<pa_usec_t>(kDiscardFrames * 1e6 / sampleRate)),
        discarded(2 * kDiscardFrames) {}

  ~Stream() {
    Close();
    if (context != nullptr) Drop();
    if (loop != nullptr) pa_mainloop_free(loop);
    if (wakeFd >= 0) close(wakeFd);
  }

  // On the starting thread: the connection, and a first stream to show that it plays.
  void Start() {
    loop = pa_mainloop_new();
    if (loop == nullptr) throw std::runtime_error("out of memory");
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) throw std::runtime_error(std::string("no wake-up: ") + std::strerror(errno));
    pa_mainloop_api* api = pa_mainloop_get_api(loop);
    if (api->io_new(api, wakeFd, PA_IO_EVENT_INPUT, &Stream::OnWoken, this) == nullptr) {
      throw std::runtime_error("out of memory");
    }
    Connect();
    if (context == nullptr) throw std::runtime_error("out of memory");
    const pa_usec_t deadline = pa_rtclock_now() + kStartWait;
    WaitUntil([this] { return serverKnown; }, [this] { return ContextFailed(); }, "cannot connect", deadline);
    if (!Open()) Fail("cannot play");
    WaitUntil([this] { return pa_stream_get_state(stream) == PA_STREAM_READY; },
              [this] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)); }, "cannot play", deadline);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + pa_strerror(pa_context_errno(context)));
  }

  // Runs the loop on the starting thread until `ready` holds, or fails, at the latest by `deadline`.
  template <typename Ready, typename Failed>
  void WaitUntil(Ready ready, Failed failed, const char* what, pa_usec_t deadline) {
    while (!ready()) {
      if (failed()) Fail(what);
      const pa_usec_t now = pa_rtclock_now();
      if (now >= deadline) throw NoAnswer(std::string(what) + ": " + pa_strerror(PA_ERR_TIMEOUT));
      if (!Iterate(static_cast<int>(deadline - now))) Fail(what);
    }
  }

  // One wait of at most `timeout` microseconds (-1: none) and what it brought.
  bool Iterate(int timeout) {
    return pa_mainloop_prepare(loop, timeout) >= 0 && pa_mainloop_poll(loop) >= 0 && pa_mainloop_dispatch(loop) >= 0;
  }

  bool ContextFailed() const { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }

  // Starts connecting to the default server; the state callback goes on once it is there.
  void Connect() {
    context = pa_context_new(pa_mainloop_get_api(loop), "Melodrome");
    if (context == nullptr) return;
    pa_context_set_state_callback(context, &Stream::OnContextState, this);
    // A failure here leaves the context failed, which the caller finds.
    pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
  }

  static void OnContextState(pa_context* context, void* data) {
    if (pa_context_get_state(context) != PA_CONTEXT_READY) return;
    if (pa_operation* asking = pa_context_get_server_info(context, &Stream::OnServerInfo, data)) {
      pa_operation_unref(asking);
    }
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
    self.retryDelay = kFirstRetry;
    if (self.lost) std::fprintf(stderr, "melodrome: the sound server: connected again\n");
    self.lost = false;
  }

  // The audio thread.
  void Run() {
    // Where the system refuses, the output plays at normal priority, as FluidSynth's does.
    RaiseCallingThreadToRealtime(kAudioPriority);
    while (!stopping.load()) {
      const int timeout = Serve();
      MELODROME_TEST_HOOK(beforeWait);
      // A wake-up that came after Serve looked is still pending on the eventfd here: none is lost.
      if (!Iterate(timeout)) {
        std::fprintf(stderr, "melodrome: the sound server's output stopped: %s\n", std::strerror(errno));
        return;
      }
    }
  }

  // Looked at before each wait, since a message that finds the renderer awake wakes no one, and
  // the server may have gone meanwhile. How long the wait may be, in microseconds (-1: no limit).
  int Serve() {
    const bool woken = renderer.Wake();
    const pa_usec_t now = pa_rtclock_now();
    KeepConnected(woken, now);
    const bool sounding = !renderer.Resting();
    if (playing && !sounding) Rest();
    if (!playing && sounding && serverKnown && !Resume()) Disconnect("cannot play", now);

    int timeout = retryAt != kNotDue ? static_cast<int>(retryAt - now) : -1;
    if (!playing && sounding) {
      timeout = Discard(now, timeout);
    } else {
      discardAt = kNotDue;
    }
    return timeout;
  }

  // Connects again when it is time to try, or a message came; lets go of what the server ended.
  void KeepConnected(bool woken, pa_usec_t now) {
    if (context == nullptr && (woken || (retryAt != kNotDue && now >= retryAt))) {
      retryAt = kNotDue;
      Connect();
      if (context == nullptr) ScheduleRetry(now);
    }
    if (context != nullptr && ContextFailed()) Disconnect("the connection ended", now);
    if (stream == nullptr) return;
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) streamPlayed = true;
    if (PA_STREAM_IS_GOOD(state)) return;
    // A stream the server ends (a mixer's kill) is made anew; one it refuses from the start
    // counts as a connection that failed, tried again later rather than at once.
    if (streamPlayed) {
      Report("playing stopped");
      Close();
      playing = false;
    } else {
      Disconnect("cannot play", now);
    }
  }

  // While no server takes the sound it is rendered into nothing, at the pace it would have
  // sounded: notes end as they would have and the renderer comes to rest, so that on the
  // server's return nothing played meanwhile sounds. How long the wait may be.
  int Discard(pa_usec_t now, int timeout) {
    if (discardAt == kNotDue) discardAt = now + discardPeriod;
    if (now >= discardAt) {
      renderer.Render(kDiscardFrames, discarded.data(), discarded.data() + 1, 2);
      discardAt = std::max(discardAt + discardPeriod, now);
    }
    const int untilDiscard = static_cast<int>(discardAt - std::min(discardAt, now));
    return timeout < 0 ? untilDiscard : std::min(timeout, untilDiscard);
  }

  void Report(const char* what) const {
    std::fprintf(stderr, "melodrome: the sound server: %s: %s\n", what, pa_strerror(pa_context_errno(context)));
  }

  // The server went away, or cannot play: notes go into nothing until it can be reached again.
  void Disconnect(const char* what, pa_usec_t now) {
    if (serverKnown) {
      Report(what);
      lost = true;
    }
    Close();
    playing = false;
    Drop();
    ScheduleRetry(now);
  }

  void Drop() {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
    serverKnown = false;
  }

  void ScheduleRetry(pa_usec_t now) {
    retryAt = now + retryDelay;
    retryDelay = std::min(2 * retryDelay, kLastRetry);
  }

  // A stream of the server's buffering, which then runs its sink at about that latency too;
  // it plays once the server has it. The server asks for it at once.
  bool Open() {
    stream = pa_stream_new(context, "Melodrome output", &spec, nullptr);
    if (stream == nullptr) return false;
    pa_stream_set_write_callback(stream, &Stream::OnWrite, this);
    pa_stream_set_underflow_callback(stream, &Stream::OnUnderflow, this);
    playing = true;
    streamPlayed = false;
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

  // Any thread: the audio thread looks at its flags again. The eventfd stays readable until
  // the loop has read it, so a wake-up that comes just before the wait ends that wait.
  void Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
  }

  static void OnWoken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t drained = read(fd, &count, sizeof count);
  }

  static constexpr auto kUnset = static_cast<std::uint32_t>(-1);

  GatedRenderer& renderer;
  const pa_sample_spec spec;
  const pa_usec_t discardPeriod;
  pa_buffer_attr buffering{kUnset, kUnset, kUnset, kUnset, kUnset};  // once the server is known
  pa_mainloop* loop = nullptr;
  int wakeFd = -1;
  // The rest belongs to the starting thread until the audio thread runs, then to that thread.
  pa_context* context = nullptr;  // none while the server is away
  bool serverKnown = false;
  bool pauseStream = false;  // else the stream goes while resting
  bool lost = false;         // a connection ended, and none has replaced it yet
  pa_usec_t retryAt = kNotDue;
  pa_usec_t retryDelay = kFirstRetry;
  pa_stream* stream = nullptr;
  bool playing = false;
  bool streamPlayed = false;  // the stream was ready once
  pa_usec_t discardAt = kNotDue;
  std::vector<float> discarded;
  std::atomic<bool> stopping{false};
  std::atomic<long> underruns{0};
  std::thread thread;
};

PulseOutput::PulseOutput(GatedRenderer& renderer, double sampleRate)
    : stream_(std::make_unique<Stream>(renderer, sampleRate)) {
  stream_->Start();
  stream_->thread = std::thread([stream = stream_.get()] { stream->Run(); });
}

PulseOutput::~PulseOutput() {
  stream_->stopping.store(true);
  stream_->Wake();
  MELODROME_TEST_HOOK(stopRequested);
  stream_->thread.join();
}

void PulseOutput::Wake() { stream_->Wake(); }

long PulseOutput::Underruns() const { return stream_->underruns.load(); }

}  // namespace melodrome
