// Melodrome's figures beside the fluidsynth program's, from one run on one machine:
// start-up, key-to-sound latency (also after a silence), the MIDI input path under load, idle
// CPU, wake-ups and memory with the sound server's own CPU, and underruns in dense playing.
//
//   melodrome_bench MELODROME_UNDER_BENCH SOUNDFONT [SERVER [SECTION...]]
//
// SERVER names the sound server in the headings; SECTIONs are startup, latency, silence,
// load, idle and dense (default: all). MELODROME_BENCH_SERVER_PIDS, when set, lists the
// sound server's processes (comma-separated) whose CPU the idle figures count;
// MELODROME_BENCH_SERVER_LOG, a PulseAudio debug log, where the dense section counts the
// underruns of both programs' streams.
// Needs a sound server with a null sink "out" (scripts/bench starts one) and `fluidsynth`
// in PATH. Prints its figures as Markdown tables. Single-threaded.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/clock.h"
#include "bench/played_patterns.h"
#include "bench/process_stats.h"
#include "bench/server_recorder.h"
#include "synth/fluidsynth/fluidsynth_engine.h"

namespace melodrome::bench {
namespace {

// Rounds per figure: 15 start-ups of each program, 15 timed notes, and 3 idle runs of 10 s each.
constexpr int kStarts = 15;
constexpr int kNotes = 15;
constexpr float kOnsetLevel = 1e-3F;  // -60 dBFS, as in melodrome_under_bench
constexpr int kQuietMs = 300;  // before each note, as melodrome_under_bench waits by default
constexpr int kIdleSeconds = 10;
constexpr int kIdleRuns = 3;
// Long enough for the chord played before the idle measurement to die away, tail included.
constexpr int kSettleSeconds = 4;
// 5 notes with 10 s of quiet before each, and 60 s of dense playing.
constexpr int kSilenceNotes = 5;
constexpr int kSilenceMs = 10000;
constexpr int kDenseSeconds = 60;
// What the program sets on its synthesizer (synth/fluidsynth), given to fluidsynth as well so
// that both play the very same sound.
constexpr const char* kGain = "0.83";
constexpr const char* kInstrument = "Organ 1";

// Set once by main from the arguments and the environment, then read by every section.
std::string program;    // melodrome_under_bench
std::string soundFont;
std::string server = "the sound server";
std::vector<pid_t> serverPids;

// A SoundFont preset in the form fluidsynth's select command takes it: the bank, then the program
// number.
struct Preset {
  int bank = 0;
  int number = 0;
};

// The instrument the program selects at start, and its attack: the time from the Note On to
// its first frame above the onset level, rendered offline by the program's own engine.
std::pair<Preset, double> InstrumentAndAttackMs() {
  // Without audio output the engine only renders into memory, at the recorder's rate, so the
  // attack is counted in the same frames the server records.
  FluidSynthEngine engine({.soundFontPath = soundFont, .sampleRate = ServerRecorder::kRate, .audioOutput = false});
  if (engine.Start() != 0) throw std::runtime_error("the offline synthesizer does not start");
  Preset preset{-1, -1};
  // There is no break, so when several presets bear the name the last one listed wins; a bank of
  // -1 means none matched.
  for (const SynthPreset& candidate : engine.Presets()) {
    if (candidate.name == kInstrument) preset = {candidate.bank, candidate.program};
  }
  if (preset.bank < 0) throw std::runtime_error(std::string("no instrument ") + kInstrument);
  // Bank select as MIDI splits it, the high 7 bits on controller 0 and the low 7 on controller 32
  // (bank 128 gives 1 and 0), then the program change, then middle C at velocity 100, the note the
  // latency sections play.
  engine.Send(0xB0, 0, static_cast<std::uint8_t>(preset.bank / 128));
  engine.Send(0xB0, 32, static_cast<std::uint8_t>(preset.bank % 128));
  engine.Send(0xC0, static_cast<std::uint8_t>(preset.number), 0);
  engine.Send(0x90, 60, 100);
  // A tenth of a second of interleaved two-channel samples, so the frame count is half the sample
  // count.
  const std::vector<float> render = engine.RenderOffline(ServerRecorder::kRate / 10);
  const int frame = FirstFrameAbove(render.data(), static_cast<int>(render.size() / 2), kOnsetLevel);
  if (frame < 0) throw std::runtime_error("the offline render stays silent");
  // For example, at 48000 frames a second, frame 240 gives 5.00 ms.
  return {preset, 1000.0 * frame / ServerRecorder::kRate};
}

// The sound goes to the PulseAudio server at the program's gain, so both programs' streams meet
// the same server.
std::vector<std::string> FluidSynthCommand() {
  // No MIDI driver: on these machines there is no sequencer, and the program's benchmark
  // stand-in makes none either. The shell on standard input takes the commands.
  return {"fluidsynth", "-q", "-n", "-a", "pulseaudio", "-g", kGain, soundFont};
}

// fluidsynth answers its first command once its synthesizer, SoundFont and audio output are up.
void WaitForFluidSynth(ChildProcess& fluidsynth) {
  // Any output at all counts as the answer; it stays in the child's buffer and is never read.
  fluidsynth.Write("fonts\n");
  if (!fluidsynth.WaitForOutput(20000)) throw std::runtime_error("fluidsynth does not answer");
}

std::int64_t MelodromeReadyNs(ChildProcess& melodrome) {
  // Waits up to 20 s for "ready NS"; the NS after the six-character prefix is the program's
  // monotonic reading, which this process's clock shares.
  const auto line = melodrome.ReadLine(20000);
  if (!line || line->rfind("ready ", 0) != 0) throw std::runtime_error("the program did not start");
  return std::atoll(line->c_str() + 6);
}

// The server's own figures for the stream of that process, "Buffer Latency" plus "Sink Latency".
double ServerBufferMs(pid_t pid) {
  // Reads the whole listing before parsing; when pactl cannot be started, 0 stands for unknown.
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
    // Each sink input's block starts with its header, so the two values reset there, and the
    // latencies kept are the last ones read before the matching process id within that block.
    if (line.find("Sink Input #") != std::string::npos) buffer = sink = 0.0;
    if (line.find("Buffer Latency:") != std::string::npos) buffer = std::atof(line.substr(line.find(':') + 1).c_str());
    if (line.find("Sink Latency:") != std::string::npos) sink = std::atof(line.substr(line.find(':') + 1).c_str());
    if (line.find("application.process.id = \"" + std::to_string(pid) + "\"") != std::string::npos) {
      // Taken as microseconds: 40000 and 20000 give 60.00 ms.
      return (buffer + sink) / 1000.0;
    }
  }
  // No stream of that process was listed.
  return 0.0;
}

void StartUp() {
  std::vector<double> melodrome;
  std::vector<double> fluidsynth;
  // The two programs alternate, each started and ended before the next, so they never run side by
  // side.
  for (int i = 0; i < kStarts; ++i) {
    ChildProcess app({program, "startup"});
    // The program's own "ready" time minus this process's spawn time, both on the shared monotonic
    // clock.
    melodrome.push_back(Ms(MelodromeReadyNs(app) - app.StartedNs()));
    app.Wait();
    ChildProcess other(FluidSynthCommand());
    WaitForFluidSynth(other);
    // fluidsynth's time is taken when its answer is seen here, so it also holds the pipe and this
    // read.
    fluidsynth.push_back(Ms(NowNs() - other.StartedNs()));
    other.Write("quit\n");
    other.Wait();
  }
  std::printf("\n## Start-up to a playable synthesizer (median of %d starts)\n\n", kStarts);
  std::printf("| program | median ms | fastest ms | slowest ms |\n|---|---|---|---|\n");
  // The values are copied, so sorting them leaves the caller's vectors as they are.
  const auto row = [](const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("| %s | %.1f | %.1f | %.1f |\n", name, Median(values), values.front(), values.back());
  };
  row("Melodrome", melodrome);
  row("fluidsynth", fluidsynth);
}

struct Notes {
  std::vector<double> latencies;
  int resting = 0;  // how many found the synthesizer resting
};

// Runs the program's latency task and keeps each note's figure less the attack; when `buffer` is
// given, it receives the server's latency figure for the program's stream.
Notes MelodromeNotes(int count, int quietMs, double attackMs, double* buffer) {
  Notes notes;
  std::vector<std::string> command = {program, "latency", std::to_string(count)};
  // The quiet time is passed only when it differs from the program's own default of 300 ms.
  if (quietMs != kQuietMs) command.push_back(std::to_string(quietMs));
  ChildProcess app(command);
  MelodromeReadyNs(app);
  // Each line may take the quiet plus up to 30 s more; the loop ends when the program's output
  // ends or stays silent that long.
  while (auto line = app.ReadLine(quietMs + 30000)) {
    double ms = 0.0;
    int resting = 0;
    // At least one value is enough: a line without the resting flag still counts, with the flag
    // left at 0.
    if (std::sscanf(line->c_str(), "latency %lf %d", &ms, &resting) >= 1) {
      // While the first note sounds: a stream paused between notes has no buffer to show.
      if (buffer != nullptr && notes.latencies.empty()) *buffer = ServerBufferMs(app.Pid());
      // For example, 12.50 ms measured with a 2.50 ms attack gives 10.00 ms.
      notes.latencies.push_back(ms - attackMs);
      notes.resting += resting;
    }
    // An "error" line ends the section with the program's own message.
    if (line->rfind("error", 0) == 0) throw std::runtime_error("the program: " + *line);
  }
  app.Wait();
  return notes;
}

void LatencyRow(const std::string& name, std::vector<double> values, const std::string& extra) {
  std::sort(values.begin(), values.end());
  // Checked before front() and back(), which need at least one value.
  if (values.empty()) throw std::runtime_error(name + ": no note measured");
  std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", name.c_str(), Median(values), values.front(), values.back(),
              extra.c_str());
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Both programs are timed the same way: quiet at the server, then C4, then the onset the recorder
// hears. Melodrome times itself from the delivery to its input. fluidsynth is timed here from the
// write to its shell, so its figure also includes the pipe and the shell's parsing.
void Latency(const Preset& preset, double attackMs) {
  double melodromeBuffer = 0.0;
  const Notes melodrome = MelodromeNotes(kNotes, kQuietMs, attackMs, &melodromeBuffer);
  std::vector<double> fluidsynth;
  double fluidsynthBuffer = 0.0;
  {
    ChildProcess other(FluidSynthCommand());
    WaitForFluidSynth(other);
    // fluidsynth's shell command: channel 0, SoundFont 1 (the only one loaded), then the program's
    // bank and preset.
    other.Write("select 0 1 " + std::to_string(preset.bank) + " " + std::to_string(preset.number) + "\n");
    ServerRecorder recorder;
    // Read once, before any note is played.
    fluidsynthBuffer = ServerBufferMs(other.Pid());
    for (int i = 0; i < kNotes; ++i) {
      // Before each note the server must stay 300 ms below the onset level; after 10 s without
      // that, the section fails.
      if (!recorder.WaitForQuiet(kOnsetLevel, kQuietMs, 10000)) throw std::runtime_error("no quiet");
      const std::int64_t sent = NowNs();
      other.Write("noteon 0 60 100\n");
      const auto onset = recorder.WaitForOnset(kOnsetLevel, 2000);
      // The note is released once it is heard, or after 2 s without sound; the check comes after
      // the release.
      other.Write("noteoff 0 60\n");
      if (!onset) throw std::runtime_error("fluidsynth made no sound");
      fluidsynth.push_back(Ms(*onset - sent) - attackMs);
    }
    other.Write("quit\n");
    other.Wait();
  }
  std::printf("\n## Key-to-sound latency on %s (median of %d notes, attack of %.2f ms subtracted)\n\n",
              server.c_str(), kNotes, attackMs);
  std::printf("Each note after 300 ms below -60 dBFS at the server, while the tail of the one before still\n");
  std::printf("sounds below that (\"resting\": how many found Melodrome's synthesizer resting).\n\n");
  std::printf("| program | median ms | fastest ms | slowest ms | its buffer at the server ms | resting |\n");
  std::printf("|---|---|---|---|---|---|\n");
  LatencyRow("Melodrome", melodrome.latencies,
             Fixed(melodromeBuffer) + " | " + std::to_string(melodrome.resting) + " of " + std::to_string(kNotes));
  LatencyRow("fluidsynth", fluidsynth, Fixed(fluidsynthBuffer) + " | -");
}

void AfterSilence(double attackMs) {
  // 10 s of quiet before each of the 5 notes; no buffer figure is taken here.
  const Notes notes = MelodromeNotes(kSilenceNotes, kSilenceMs, attackMs, nullptr);
  std::printf("\n## First note after %d s of silence on %s (Melodrome, %d notes)\n\n", kSilenceMs / 1000,
              server.c_str(), kSilenceNotes);
  std::printf("| program | median ms | fastest ms | slowest ms | resting |\n|---|---|---|---|---|\n");
  LatencyRow("Melodrome", notes.latencies,
             std::to_string(notes.resting) + " of " + std::to_string(notes.latencies.size()));
}

void Load() {
  std::printf("\n## MIDI input path under load (controller sweep from one source)\n\n");
  std::printf("| rate asked | seconds | events sent | forwarded | lost | events/s | CPU per event us |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  // Two runs of 3 s each: one paced at 10000 events a second, then one as fast as deliveries go.
  for (const std::string rate : {"10000", "max"}) {
    ChildProcess app({program, "load", rate, "3"});
    MelodromeReadyNs(app);
    const auto line = app.ReadLine(60000);
    app.Wait();
    long sent = 0;
    long forwarded = 0;
    long long cpu = 0;
    double seconds = 0.0;
    // The program prints four values: events sent, events forwarded, the delivering thread's CPU
    // time in ns, and the seconds taken.
    if (!line || std::sscanf(line->c_str(), "load %ld %ld %lld %lf", &sent, &forwarded, &cpu, &seconds) != 4) {
      throw std::runtime_error("the program: " + line.value_or("no answer"));
    }
    // For example, 30000 sent and 29990 forwarded in 3.0 s with 60000000 ns of CPU gives 10 lost,
    // 10000 events/s and 2.00 µs per event.
    std::printf("| %s | %.1f | %ld | %ld | %ld | %.0f | %.2f |\n", rate.c_str(), seconds, sent, forwarded,
                sent - forwarded, static_cast<double>(sent) / seconds,
                static_cast<double>(cpu) / 1000.0 / static_cast<double>(sent));
  }
}

// The benchmark's patterns, played through fluidsynth's shell on channel 1.
PlayMessage PlayingInto(ChildProcess& fluidsynth) {
  // Channel 0 in the shell's numbering; every status other than 0x90 becomes a note off. The
  // function holds a reference to the child, so it must not outlive it.
  return [&fluidsynth](std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
    fluidsynth.Write(status == 0x90 ? "noteon 0 " + std::to_string(key) + " " + std::to_string(velocity) + "\n"
                                    : "noteoff 0 " + std::to_string(key) + "\n");
  };
}

struct IdleFigures {
  double cpuPercent = 0.0;
  double switchesPerSecond = 0.0;
  double serverPercent = 0.0;
  double residentMiB = 0.0;
};

// Over kIdleSeconds: the process's CPU and context switches (none given: the server alone).
IdleFigures MeasureIdle(const ChildProcess* process) {
  // With no process, the pid and the process baselines are 0 and only the server figure is filled
  // in.
  const pid_t pid = process != nullptr ? process->Pid() : 0;
  const std::int64_t cpuBefore = process != nullptr ? process->CpuNs() : 0;
  const long long switchesBefore = process != nullptr ? ProcessContextSwitches(pid) : 0;
  const std::int64_t serverBefore = ProcessesCpuNs(serverPids);
  const std::int64_t before = NowNs();
  std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
  // Measured time rather than the nominal 10 s: for example, 50 ms of CPU over 10.0 s gives 0.50
  // %.
  const auto elapsed = static_cast<double>(NowNs() - before);
  IdleFigures figures;
  if (process != nullptr) {
    figures.cpuPercent = 100.0 * static_cast<double>(process->CpuNs() - cpuBefore) / elapsed;
    figures.switchesPerSecond = static_cast<double>(ProcessContextSwitches(pid) - switchesBefore) * 1e9 / elapsed;
    // Resident memory is read once, at the end of the measurement.
    figures.residentMiB = static_cast<double>(process->ResidentKiB()) / 1024.0;
  }
  figures.serverPercent = 100.0 * static_cast<double>(ProcessesCpuNs(serverPids) - serverBefore) / elapsed;
  return figures;
}

void Idle() {
  std::printf("\n## Idle on %s, no note sounding (over %d s, %d s after a chord of 0.2 s; %d runs)\n\n",
              server.c_str(), kIdleSeconds, kSettleSeconds, kIdleRuns);
  std::printf("\"server\": the sound server's own CPU meanwhile; \"above\": its excess over the same server\n");
  std::printf("with neither program running, measured just before in the same run.\n\n");
  std::printf("| run | program | CPU %% of one core | context switches/s | server CPU %% | above %% | "
              "resident memory MiB |\n|---|---|---|---|---|---|---|\n");
  const auto row = [](int run, const char* name, const IdleFigures& figures, const IdleFigures& alone) {
    std::printf("| %d | %s | %.2f | %.0f | %.2f | %.2f | %.1f |\n", run, name, figures.cpuPercent,
                figures.switchesPerSecond, figures.serverPercent, figures.serverPercent - alone.serverPercent,
                figures.residentMiB);
  };
  // Each run measures the server alone, then Melodrome, then fluidsynth; the "alone" figure is the
  // base of both programs' "above" column.
  for (int run = 1; run <= kIdleRuns; ++run) {
    const IdleFigures alone = MeasureIdle(nullptr);
    std::printf("| %d | (neither) | - | - | %.2f | - | - |\n", run, alone.serverPercent);
    {
      ChildProcess app({program, "idle"});
      MelodromeReadyNs(app);
      // The idle task plays its own chord once ready; this wait lets the chord die away before
      // measuring.
      std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
      row(run, "Melodrome", MeasureIdle(&app), alone);
      // SIGTERM ends the idle task, which otherwise runs on; the child is then reaped here.
      app.Terminate();
    }
    ChildProcess other(FluidSynthCommand());
    WaitForFluidSynth(other);
    // fluidsynth gets the same short chord through its shell, then the same settling wait.
    PlayShortChord(PlayingInto(other));
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    row(run, "fluidsynth", MeasureIdle(&other), alone);
    other.Write("quit\n");
    other.Wait();
    std::fflush(stdout);
  }
}

// How many underruns of the stream named `stream` the server's debug log holds so far; -1
// without that log.
long LoggedUnderruns(const std::string& stream) {
  const char* path = std::getenv("MELODROME_BENCH_SERVER_LOG");
  if (path == nullptr) return -1;
  std::ifstream log(path);
  // Counts lines that hold the mark across the whole log from its start, so callers compare a
  // count taken before with one taken after.
  const std::string mark = "Implicit underrun of '" + stream + "'";
  long count = 0;
  for (std::string line; std::getline(log, line);) count += line.find(mark) != std::string::npos ? 1 : 0;
  return count;
}

// For example, 3 before and 7 after gives "4"; a missing log gives "-".
std::string Logged(long before, long after) { return before < 0 ? "-" : std::to_string(after - before); }

void Dense(const Preset& preset) {
  // Counted before the program starts, so the difference covers this run only.
  const long melodromeLoggedBefore = LoggedUnderruns("Melodrome output");
  ChildProcess app({program, "dense", std::to_string(kDenseSeconds)});
  MelodromeReadyNs(app);
  // Waits for the whole playing time plus 30 s.
  const auto line = app.ReadLine((kDenseSeconds + 30) * 1000);
  app.Wait();
  long notes = 0;
  long underruns = 0;
  if (!line || std::sscanf(line->c_str(), "dense %ld %ld", &notes, &underruns) != 2) {
    throw std::runtime_error("the program: " + line.value_or("no answer"));
  }
  const long melodromeLogged = LoggedUnderruns("Melodrome output");

  const long fluidsynthLoggedBefore = LoggedUnderruns("FluidSynth output");
  long fluidsynthNotes = 0;
  {
    ChildProcess other(FluidSynthCommand());
    WaitForFluidSynth(other);
    other.Write("select 0 1 " + std::to_string(preset.bank) + " " + std::to_string(preset.number) + "\n");
    fluidsynthNotes = PlayDensePattern(kDenseSeconds, PlayingInto(other));
    // Half a second for the last notes to reach the server before quitting, the same wait the
    // program's dense task makes.
    SleepUntil(NowNs() + 500'000'000);
    other.Write("quit\n");
    other.Wait();
  }
  const long fluidsynthLogged = LoggedUnderruns("FluidSynth output");

  std::printf("\n## Dense playing on %s (%d s: a chord a beat at 180 beats a minute and a run of sixteenths)\n\n",
              server.c_str(), kDenseSeconds);
  std::printf("Underruns as the program counted the server's notices, and as the server's debug log counted\n");
  std::printf("them (\"-\": not known).\n\n");
  std::printf("| program | notes played | underruns, its count | underruns, the server's log |\n|---|---|---|---|\n");
  std::printf("| Melodrome | %ld | %ld | %s |\n", notes, underruns,
              Logged(melodromeLoggedBefore, melodromeLogged).c_str());
  std::printf("| fluidsynth | %ld | - | %s |\n", fluidsynthNotes,
              Logged(fluidsynthLoggedBefore, fluidsynthLogged).c_str());
}

std::vector<pid_t> PidsFromEnvironment() {
  std::vector<pid_t> pids;
  const char* list = std::getenv("MELODROME_BENCH_SERVER_PIDS");
  // When the variable is unset, the stream is empty and no pids result.
  std::istringstream items(list != nullptr ? list : "");
  std::string item;
  while (std::getline(items, item, ',')) {
    // Empty items are skipped: "12,,34" gives 12 and 34.
    if (!item.empty()) pids.push_back(static_cast<pid_t>(std::atol(item.c_str())));
  }
  return pids;
}

}  // namespace
}  // namespace melodrome::bench

int main(int argc, char** argv) {
  using namespace melodrome::bench;
  // Without the program and the SoundFont, print the usage and exit with 2.
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MELODROME_UNDER_BENCH SOUNDFONT [SERVER [SECTION...]]\n", argv[0]);
    return 2;
  }
  program = argv[1];
  soundFont = argv[2];
  if (argc > 3) server = argv[3];
  serverPids = PidsFromEnvironment();
  // Sections start at argv[4]; min keeps the start within argv, so with 3 or 4 arguments the list
  // is empty.
  std::vector<std::string> sections(argv + std::min(argc, 4), argv + argc);
  if (sections.empty()) sections = {"startup", "latency", "silence", "load", "idle", "dense"};
  try {
    // Run once before any section, even sections that use neither value, so a missing instrument
    // or a silent render stops the run at once.
    const auto [preset, attackMs] = InstrumentAndAttackMs();
    for (const std::string& section : sections) {
      if (section == "startup") StartUp();
      else if (section == "latency") Latency(preset, attackMs);
      else if (section == "silence") AfterSilence(attackMs);
      else if (section == "load") Load();
      else if (section == "idle") Idle();
      else if (section == "dense") Dense(preset);
      else throw std::runtime_error("no section " + section);
      // Flushed after each section, so each table appears as it finishes even when the output is
      // piped.
      std::fflush(stdout);
    }
  } catch (const std::exception& error) {
    // An unknown section or any failure ends the run with 1; sections that already ran have
    // printed their tables.
    std::fprintf(stderr, "melodrome_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
