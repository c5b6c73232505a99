// Melodrome's figures beside the fluidsynth program's, from one run on one machine:
// start-up, key-to-sound latency, the MIDI input path under load, idle CPU and memory.
//
//   melodrome_bench MELODROME_UNDER_BENCH SOUNDFONT
//
// Needs a sound server with a null sink "out" (scripts/bench starts one) and `fluidsynth`
// in PATH. Prints its figures as Markdown tables. Single-threaded.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/clock.h"
#include "bench/server_recorder.h"
#include "synth/fluidsynth/fluidsynth_engine.h"

namespace melodrome::bench {
namespace {

constexpr int kStarts = 15;
constexpr int kNotes = 15;
constexpr float kOnsetLevel = 1e-3F;  // -60 dBFS, as in melodrome_under_bench
constexpr int kIdleSeconds = 10;
// What the program sets on its synthesizer (synth/fluidsynth), given to fluidsynth as well so
// that both play the very same sound.
constexpr const char* kGain = "0.83";
constexpr const char* kInstrument = "Organ 1";

std::string program;    // melodrome_under_bench
std::string soundFont;

struct Preset {
  int bank = 0;
  int number = 0;
};

// The instrument the program selects at start, and its attack: the time from the Note On to
// its first frame above the onset level, rendered offline by the program's own engine.
std::pair<Preset, double> InstrumentAndAttackMs() {
  FluidSynthEngine engine({.soundFontPath = soundFont, .sampleRate = ServerRecorder::kRate, .audioOutput = false});
  if (engine.Start() != 0) throw std::runtime_error("the offline synthesizer does not start");
  Preset preset{-1, -1};
  for (const SynthPreset& candidate : engine.Presets()) {
    if (candidate.name == kInstrument) preset = {candidate.bank, candidate.program};
  }
  if (preset.bank < 0) throw std::runtime_error(std::string("no instrument ") + kInstrument);
  engine.Send(0xB0, 0, static_cast<std::uint8_t>(preset.bank / 128));
  engine.Send(0xB0, 32, static_cast<std::uint8_t>(preset.bank % 128));
  engine.Send(0xC0, static_cast<std::uint8_t>(preset.number), 0);
  engine.Send(0x90, 60, 100);
  const std::vector<float> render = engine.RenderOffline(ServerRecorder::kRate / 10);
  const int frame = FirstFrameAbove(render.data(), static_cast<int>(render.size() / 2), kOnsetLevel);
  if (frame < 0) throw std::runtime_error("the offline render stays silent");
  return {preset, 1000.0 * frame / ServerRecorder::kRate};
}

std::vector<std::string> FluidSynthCommand() {
  // No MIDI driver: on these machines there is no sequencer, and the program's benchmark
  // stand-in makes none either. The shell on standard input takes the commands.
  return {"fluidsynth", "-q", "-n", "-a", "pulseaudio", "-g", kGain, soundFont};
}

// fluidsynth answers its first command once its synthesizer, SoundFont and audio output are up.
void WaitForFluidSynth(ChildProcess& fluidsynth) {
  fluidsynth.Write("fonts\n");
  if (!fluidsynth.WaitForOutput(20000)) throw std::runtime_error("fluidsynth does not answer");
}

std::int64_t MelodromeReadyNs(ChildProcess& melodrome) {
  const auto line = melodrome.ReadLine(20000);
  if (!line || line->rfind("ready ", 0) != 0) throw std::runtime_error("the program did not start");
  return std::atoll(line->c_str() + 6);
}

// The server's own figures for the stream of that process, "Buffer Latency" plus "Sink Latency".
double ServerBufferMs(pid_t pid) {
  FILE* listing = popen("pactl list sink-inputs", "r");
  if (listing == nullptr) return 0.0;
  std::string text;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, listing) != nullptr) text += chunk;
  pclose(listing);
  std::istringstream lines(text);
  std::string line;
  double buffer = 0.0;
  double sink = 0.0;
  while (std::getline(lines, line)) {
    if (line.find("Sink Input #") != std::string::npos) buffer = sink = 0.0;
    if (line.find("Buffer Latency:") != std::string::npos) buffer = std::atof(line.substr(line.find(':') + 1).c_str());
    if (line.find("Sink Latency:") != std::string::npos) sink = std::atof(line.substr(line.find(':') + 1).c_str());
    if (line.find("application.process.id = \"" + std::to_string(pid) + "\"") != std::string::npos) {
      return (buffer + sink) / 1000.0;
    }
  }
  return 0.0;
}

void StartUp() {
  std::vector<double> melodrome;
  std::vector<double> fluidsynth;
  for (int i = 0; i < kStarts; ++i) {
    ChildProcess app({program, "startup"});
    melodrome.push_back(Ms(MelodromeReadyNs(app) - app.StartedNs()));
    app.Wait();
    ChildProcess other(FluidSynthCommand());
    WaitForFluidSynth(other);
    fluidsynth.push_back(Ms(NowNs() - other.StartedNs()));
    other.Write("quit\n");
    other.Wait();
  }
  std::printf("\n## Start-up to a playable synthesizer (median of %d starts)\n\n", kStarts);
  std::printf("| program | median ms | fastest ms | slowest ms |\n|---|---|---|---|\n");
  const auto row = [](const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("| %s | %.1f | %.1f | %.1f |\n", name, Median(values), values.front(), values.back());
  };
  row("Melodrome", melodrome);
  row("fluidsynth", fluidsynth);
}

void Latency(const Preset& preset, double attackMs) {
  std::vector<double> melodrome;
  double melodromeBuffer = 0.0;
  {
    ChildProcess app({program, "latency", std::to_string(kNotes)});
    MelodromeReadyNs(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    melodromeBuffer = ServerBufferMs(app.Pid());
    while (auto line = app.ReadLine(30000)) {
      if (line->rfind("latency ", 0) == 0) melodrome.push_back(std::atof(line->c_str() + 8) - attackMs);
      if (line->rfind("error", 0) == 0) throw std::runtime_error("the program: " + *line);
    }
    app.Wait();
  }
  std::vector<double> fluidsynth;
  double fluidsynthBuffer = 0.0;
  {
    ChildProcess other(FluidSynthCommand());
    WaitForFluidSynth(other);
    other.Write("select 0 1 " + std::to_string(preset.bank) + " " + std::to_string(preset.number) + "\n");
    ServerRecorder recorder;
    fluidsynthBuffer = ServerBufferMs(other.Pid());
    for (int i = 0; i < kNotes; ++i) {
      if (!recorder.WaitForQuiet(kOnsetLevel, 300, 10000)) throw std::runtime_error("no quiet");
      const std::int64_t sent = NowNs();
      other.Write("noteon 0 60 100\n");
      const auto onset = recorder.WaitForOnset(kOnsetLevel, 2000);
      other.Write("noteoff 0 60\n");
      if (!onset) throw std::runtime_error("fluidsynth made no sound");
      fluidsynth.push_back(Ms(*onset - sent) - attackMs);
    }
    other.Write("quit\n");
    other.Wait();
  }
  std::printf("\n## Key-to-sound latency (median of %d notes, attack of %.2f ms subtracted)\n\n", kNotes,
              attackMs);
  std::printf("| program | median ms | fastest ms | slowest ms | its buffer at the server ms |\n");
  std::printf("|---|---|---|---|---|\n");
  const auto row = [](const char* name, std::vector<double> values, double buffer) {
    std::sort(values.begin(), values.end());
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f |\n", name, Median(values), values.front(),
                values.back(), buffer);
  };
  row("Melodrome", melodrome, melodromeBuffer);
  row("fluidsynth", fluidsynth, fluidsynthBuffer);
}

void Load() {
  std::printf("\n## MIDI input path under load (controller sweep from one source)\n\n");
  std::printf("| rate asked | seconds | events sent | forwarded | lost | events/s | CPU per event us |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const std::string rate : {"10000", "max"}) {
    ChildProcess app({program, "load", rate, "3"});
    MelodromeReadyNs(app);
    const auto line = app.ReadLine(60000);
    app.Wait();
    long sent = 0;
    long forwarded = 0;
    long long cpu = 0;
    double seconds = 0.0;
    if (!line || std::sscanf(line->c_str(), "load %ld %ld %lld %lf", &sent, &forwarded, &cpu, &seconds) != 4) {
      throw std::runtime_error("the program: " + line.value_or("no answer"));
    }
    std::printf("| %s | %.1f | %ld | %ld | %ld | %.0f | %.2f |\n", rate.c_str(), seconds, sent, forwarded,
                sent - forwarded, static_cast<double>(sent) / seconds,
                static_cast<double>(cpu) / 1000.0 / static_cast<double>(sent));
  }
}

void IdleRow(const char* name, ChildProcess& process) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::int64_t cpuBefore = process.CpuNs();
  const std::int64_t before = NowNs();
  std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
  const double percent = 100.0 * static_cast<double>(process.CpuNs() - cpuBefore) /
                         static_cast<double>(NowNs() - before);
  std::printf("| %s | %.2f | %.1f |\n", name, percent, static_cast<double>(process.ResidentKiB()) / 1024.0);
}

void Idle() {
  std::printf("\n## Idle, no note sounding (CPU over %d s, after 2 s of rest)\n\n", kIdleSeconds);
  std::printf("| program | CPU %% of one core | resident memory MiB |\n|---|---|---|\n");
  {
    ChildProcess app({program, "idle"});
    MelodromeReadyNs(app);
    IdleRow("Melodrome", app);
    app.Terminate();
  }
  ChildProcess other(FluidSynthCommand());
  WaitForFluidSynth(other);
  IdleRow("fluidsynth", other);
  other.Write("quit\n");
  other.Wait();
}

}  // namespace
}  // namespace melodrome::bench

int main(int argc, char** argv) {
  using namespace melodrome::bench;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MELODROME_UNDER_BENCH SOUNDFONT\n", argv[0]);
    return 2;
  }
  program = argv[1];
  soundFont = argv[2];
  try {
    const auto [preset, attackMs] = InstrumentAndAttackMs();
    StartUp();
    Latency(preset, attackMs);
    Load();
    Idle();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "melodrome_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
