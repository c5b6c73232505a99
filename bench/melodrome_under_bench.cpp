// Melodrome as app/main.cpp starts it, with the benchmarks' stand-in for the ALSA sequencer
// (these machines have none) and a task for the benchmark once the program is up:
//
//   melodrome_under_bench startup          prints "ready NS" and quits
//   melodrome_under_bench idle             prints "ready NS", plays a chord for 0.2 s (whose
//                                          sound then dies away) and runs until SIGTERM
//   melodrome_under_bench latency COUNT [QUIET_MS]   plays C4 COUNT times at the MIDI input,
//                                          each after QUIET_MS (default 300) of quiet at the
//                                          server, and prints "latency MS RESTING" for each:
//                                          from the Note On's delivery to its first frame above
//                                          -60 dBFS at the sound server, and 1 when the
//                                          synthesizer rested (rendered nothing) as it came
//   melodrome_under_bench dense SECONDS    plays a chord a beat at 180 beats a minute and a
//                                          run of sixteenth notes over it, and prints
//                                          "dense NOTES UNDERRUNS" (underruns at the server)
//   melodrome_under_bench load RATE SECONDS   delivers a controller sweep from one source,
//                                          one event per delivery, RATE a second ("max": as fast
//                                          as they go), and prints "load SENT FORWARDED CPU_NS"
//   melodrome_under_bench sequencer        the real ALSA sequencer instead of the stand-in: runs
//                                          until SIGTERM and prints "forwarded COUNT overruns N
//                                          inputcpu NS" every 100 ms: the sweep's messages that
//                                          reached the engine so far, the input pool's overruns
//                                          and the input thread's CPU time
//
// NS is the monotonic clock; "ready" comes when the event loop first serves events, that is
// when the main window has opened and its synthesizer plays. Threads: the GUI thread runs the
// program; the task runs on a thread of its own, which plays the MIDI input thread.

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "bench/bench_midi_system.h"
#include "bench/clock.h"
#include "bench/played_patterns.h"
#include "bench/server_recorder.h"
#include "synth/alsa/alsa_sequencer.h"
#include "synth/fluidsynth/fluidsynth_engine.h"
#include "ui/framework/application.h"
#include "ui/framework/event_loop.h"
#include "ui/framework/single_instance.h"

namespace {

using melodrome::MidiDelivery;
using melodrome::bench::BenchMidiSystem;
using melodrome::bench::NowNs;
using melodrome::bench::SleepUntil;

// The sweep's messages: controller 1 on channel 2, where the program itself sends nothing.
constexpr std::uint8_t kSweepStatus = 0xB1;
constexpr std::uint8_t kSweepController = 1;
constexpr float kOnsetLevel = 1e-3F;  // -60 dBFS

// The program's engine, counting the sweep's messages that reach it.
class CountingEngine : public melodrome::SynthEngine {
 public:
  explicit CountingEngine(std::atomic<long>& count) : count_(count) {}
  int Start() override { return engine_.Start(); }
  void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
    if (status == kSweepStatus && data1 == kSweepController) count_.fetch_add(1, std::memory_order_relaxed);
    engine_.Send(status, data1, data2);
  }
  std::vector<melodrome::SynthPreset> Presets() const override { return engine_.Presets(); }
  const melodrome::FluidSynthEngine& Engine() const { return engine_; }

 private:
  melodrome::FluidSynthEngine engine_;
  std::atomic<long>& count_;
};

std::int64_t ThreadCpuNs() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return std::int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

void Play(BenchMidiSystem& midi, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  midi.Deliver({BenchMidiSystem::kSource, {{status, data1, data2}}});
}

void MeasureLatency(BenchMidiSystem& midi, const melodrome::FluidSynthEngine& engine, int count, int quietMs) {
  melodrome::bench::ServerRecorder recorder;
  for (int i = 0; i < count; ++i) {
    if (!recorder.WaitForQuiet(kOnsetLevel, quietMs, quietMs + 10000)) {
      std::printf("error the server never fell quiet\n");
      return;
    }
    const bool resting = engine.Resting();
    const std::int64_t sent = NowNs();
    Play(midi, 0x90, 60, 100);
    const auto onset = recorder.WaitForOnset(kOnsetLevel, 2000);
    Play(midi, 0x80, 60, 0);
    if (!onset) {
      std::printf("error no sound at the server\n");
      return;
    }
    std::printf("latency %.3f %d\n", melodrome::bench::Ms(*onset - sent), resting ? 1 : 0);
    std::fflush(stdout);
  }
}

void MeasureLoad(BenchMidiSystem& midi, const std::atomic<long>& forwarded, const std::string& rate,
                 double seconds) {
  const bool paced = rate != "max";
  const std::int64_t interval = paced ? 1'000'000'000 / std::atol(rate.c_str()) : 0;
  const std::int64_t start = NowNs();
  const auto end = start + static_cast<std::int64_t>(seconds * 1e9);
  const long before = forwarded.load();
  const std::int64_t cpuBefore = ThreadCpuNs();
  long sent = 0;
  for (std::int64_t next = start; next < end; next += interval) {
    if (paced) {
      SleepUntil(next);
    } else if (sent % 1024 == 0 && NowNs() >= end) {
      break;
    }
    Play(midi, kSweepStatus, kSweepController, static_cast<std::uint8_t>(sent % 128));
    ++sent;
  }
  const std::int64_t cpu = ThreadCpuNs() - cpuBefore;
  std::printf("load %ld %ld %lld %.3f\n", sent, forwarded.load() - before, static_cast<long long>(cpu),
              melodrome::bench::Ms(NowNs() - start) / 1000.0);
}

// What the bench reads of the input thread while the program runs.
struct InputFigures {
  std::atomic<std::uint64_t> overruns{0};
  std::atomic<std::int64_t> cpuNs{0};  // the input thread's CPU time at its latest delivery
};

// The real sequencer, whose figures stay readable after the program has closed it.
class ObservedSequencer : public melodrome::MidiSystem {
 public:
  explicit ObservedSequencer(InputFigures& figures) : figures_(figures) {}
  ~ObservedSequencer() override { figures_.overruns.store(sequencer_.InputOverruns()); }

  int Open(const std::string& clientName) override { return sequencer_.Open(clientName); }
  std::uint32_t CreateInputPort(const std::string& portName, ReadCallback onRead) override {
    return sequencer_.CreateInputPort(portName, [this, onRead = std::move(onRead)](const MidiDelivery& delivery) {
      onRead(delivery);
      figures_.overruns.store(sequencer_.InputOverruns());
      figures_.cpuNs.store(ThreadCpuNs());
    });
  }
  std::vector<melodrome::MidiSourceInfo> Sources() override { return sequencer_.Sources(); }
  int Connect(std::uint32_t sourceHandle) override { return sequencer_.Connect(sourceHandle); }
  void SetSetupCallback(SetupCallback onChange) override { sequencer_.SetSetupCallback(std::move(onChange)); }
  int LastStatus() const override { return sequencer_.LastStatus(); }

 private:
  InputFigures& figures_;
  melodrome::AlsaSequencer sequencer_;  // last: its input thread stops first
};

// Until the program ends: a line a moment apart, so that the last one is never far behind.
void ReportForwarded(const std::atomic<long>& forwarded, const InputFigures& input, const std::atomic<bool>& ended) {
  while (!ended.load()) {
    std::printf("forwarded %ld overruns %llu inputcpu %lld\n", forwarded.load(),
                static_cast<unsigned long long>(input.overruns.load()), static_cast<long long>(input.cpuNs.load()));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The benchmark's patterns, played at the MIDI input.
melodrome::bench::PlayMessage PlayingInto(BenchMidiSystem& midi) {
  return [&midi](std::uint8_t status, std::uint8_t key, std::uint8_t velocity) { Play(midi, status, key, velocity); };
}

void PlayDense(BenchMidiSystem& midi, const melodrome::FluidSynthEngine& engine, double seconds) {
  const long underrunsBefore = engine.Underruns();
  const long notes = melodrome::bench::PlayDensePattern(seconds, PlayingInto(midi));
  SleepUntil(NowNs() + 500'000'000);
  std::printf("dense %ld %ld\n", notes, engine.Underruns() - underrunsBefore);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string task = argc > 1 ? argv[1] : "";
  if (task != "startup" && task != "idle" && task != "sequencer" &&
      !(task == "latency" && (argc == 3 || argc == 4)) && !(task == "load" && argc == 4) &&
      !(task == "dense" && argc == 3)) {
    std::fprintf(stderr,
                 "usage: %s startup|idle|sequencer|latency COUNT [QUIET_MS]|load RATE SECONDS|dense SECONDS\n",
                 argv[0]);
    return 2;
  }
  ui::Runtime runtime(argc, argv, "Melodrome", MELODROME_VERSION);
  if (ui::ActivateRunningInstance("melodrome")) return 0;
  const auto activations = ui::ListenForActivations("melodrome");

  BenchMidiSystem* midi = nullptr;
  CountingEngine* engine = nullptr;
  std::atomic<long> forwarded{0};
  std::thread worker;
  std::atomic<bool> ended{false};
  InputFigures input;
  std::thread reporter;
  if (task == "sequencer") reporter = std::thread([&] { ReportForwarded(forwarded, input, ended); });
  ui::PostToEventLoop([&] {
    std::printf("ready %lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    if (task == "startup") ui::Quit(0);
    if (task == "idle") worker = std::thread([&] { melodrome::bench::PlayShortChord(PlayingInto(*midi)); });
    if (task == "latency" || task == "load" || task == "dense") {
      worker = std::thread([&, arguments = std::vector<std::string>(argv + 2, argv + argc)] {
        try {
          if (task == "latency") {
            const int quietMs = arguments.size() > 1 ? std::atoi(arguments[1].c_str()) : 300;
            MeasureLatency(*midi, engine->Engine(), std::atoi(arguments[0].c_str()), quietMs);
          }
          if (task == "load") MeasureLoad(*midi, forwarded, arguments[0], std::atof(arguments[1].c_str()));
          if (task == "dense") PlayDense(*midi, engine->Engine(), std::atof(arguments[0].c_str()));
        } catch (const std::exception& error) {
          std::printf("error %s\n", error.what());
        }
        std::fflush(stdout);
        ui::PostToEventLoop([] { ui::Quit(0); });
      });
    }
  });
  const int status = melodrome::_Main({
      .NewMidiSystem =
          [&midi, &task, &input]() -> std::unique_ptr<melodrome::MidiSystem> {
            if (task == "sequencer") return std::make_unique<ObservedSequencer>(input);
            auto system = std::make_unique<BenchMidiSystem>();
            midi = system.get();
            return system;
          },
      .NewSynthEngine =
          [&forwarded, &engine] {
            auto counting = std::make_unique<CountingEngine>(forwarded);
            engine = counting.get();
            return counting;
          },
  });
  if (worker.joinable()) worker.join();
  ended.store(true);
  if (reporter.joinable()) reporter.join();
  return status;
}
