// Checks that a recording sounds the note expected, played on the instrument named.
//
//   e2e_sounding_pitch SOUNDFONT INSTRUMENT EXPECTED_MIDI_NOTE RECORDING
//   e2e_sounding_pitch SOUNDFONT INSTRUMENT any RECORDING
//
// The recording must begin in silence: a sound that is already there when it starts was not
// caused by the note the recording was made for. With "any" a note of any pitch will do.
// The recording is raw audio as the recorders write it: signed 16-bit little-endian,
// two channels, 48000 frames per second. An instrument's period need not be its note's:
// an organ with a sub-octave stop repeats every two of the note's periods. So the expected
// period is the one the same analysis finds in an offline render of that instrument from
// the SoundFont, at the expected key. Prints the onset, the frequencies and the difference
// in semitones. Exit status: 0 the expected note, 1 another note, 2 no sound or no steady
// pitch or no silence first, 3 a usage, file or SoundFont error. Single-threaded.

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 48000.0;
// About -34 dBFS: far above the recorders' silence, far below a note at velocity 100.
constexpr double kOnsetLevel = 0.02;
// What must come first in a recording: the silence before the note.
constexpr double kSilenceFirstSeconds = 0.1;
// The attack is skipped: a steady tone is analysed.
constexpr double kSkipSeconds = 0.08;
constexpr std::size_t kWindow = 4096;
// From the lowest to the highest fundamental looked for, C2 to C7.
constexpr double kLowestHz = 60.0;
constexpr double kHighestHz = 2100.0;
// A quarter of a semitone each way: a neighbouring note is never taken for the expected one.
constexpr double kToleranceSemitones = 0.25;
// Below this normalised difference a lag counts as a period (the YIN method's threshold).
constexpr double kPeriodThreshold = 0.15;

std::optional<std::vector<double>> ReadMono(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<double> mono;
  mono.reserve(bytes.size() / 4);
  const auto sample = [&bytes](std::size_t at) {
    const auto low = static_cast<std::uint8_t>(bytes[at]);
    const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8)) / 32768.0;
  };
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    mono.push_back((sample(at) + sample(at + 2)) / 2.0);
  }
  return mono;
}

// The period in frames, by the cumulative mean normalised difference (YIN): the first
// lag whose difference falls under the threshold, at the bottom of its dip, refined
// between frames. Nothing when no lag does.
std::optional<double> Period(const std::vector<double>& signal, std::size_t from) {
  const auto shortest = static_cast<std::size_t>(kSampleRate / kHighestHz);
  const auto longest = static_cast<std::size_t>(kSampleRate / kLowestHz);
  std::vector<double> normalised(longest + 2, 1.0);
  double runningSum = 0.0;
  for (std::size_t lag = 1; lag < normalised.size(); ++lag) {
    double difference = 0.0;
    for (std::size_t i = 0; i < kWindow; ++i) {
      const double delta = signal[from + i] - signal[from + i + lag];
      difference += delta * delta;
    }
    runningSum += difference;
    normalised[lag] = runningSum > 0.0 ? difference * static_cast<double>(lag) / runningSum : 1.0;
  }
  for (std::size_t lag = shortest; lag <= longest; ++lag) {
    if (normalised[lag] >= kPeriodThreshold) continue;
    while (lag + 1 <= longest && normalised[lag + 1] < normalised[lag]) ++lag;
    const double before = normalised[lag - 1];
    const double at = normalised[lag];
    const double after = normalised[lag + 1];
    const double curvature = before - 2.0 * at + after;
    const double shift = curvature > 0.0 ? (before - after) / (2.0 * curvature) : 0.0;
    return static_cast<double>(lag) + shift;
  }
  return std::nullopt;
}

// The instrument at that key for half a second, rendered as the program's synthesizer plays it.
std::optional<std::vector<double>> Render(const char* soundFont, const std::string& instrument,
                                          int key) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
  fluid_synth_t* synth = new_fluid_synth(settings);
  std::optional<std::vector<double>> mono;
  const int id = fluid_synth_sfload(synth, soundFont, 1);
  fluid_sfont_t* font = id == FLUID_FAILED ? nullptr : fluid_synth_get_sfont_by_id(synth, id);
  fluid_preset_t* found = nullptr;
  if (font != nullptr) {
    fluid_sfont_iteration_start(font);
    while (fluid_preset_t* preset = fluid_sfont_iteration_next(font)) {
      if (instrument == fluid_preset_get_name(preset)) found = preset;
    }
  }
  if (found != nullptr) {
    fluid_synth_program_select(synth, 0, id, fluid_preset_get_banknum(found),
                               fluid_preset_get_num(found));
    fluid_synth_noteon(synth, 0, key, 100);
    const auto frames = static_cast<std::size_t>(kSampleRate / 2);
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    fluid_synth_write_float(synth, static_cast<int>(frames), left.data(), 0, 1, right.data(), 0, 1);
    mono.emplace();
    for (std::size_t i = 0; i < frames; ++i) mono->push_back((static_cast<double>(left[i]) + static_cast<double>(right[i])) / 2.0);
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return mono;
}

// The first frame above the onset level, if any.
std::optional<std::size_t> Onset(const std::vector<double>& signal) {
  const auto loud = std::find_if(signal.begin(), signal.end(),
                                 [](double value) { return std::abs(value) > kOnsetLevel; });
  if (loud == signal.end()) return std::nullopt;
  return static_cast<std::size_t>(loud - signal.begin());
}

// The period in frames of the steady part after the onset; a message when there is none.
struct Analysis {
  std::optional<std::size_t> onset;
  std::optional<double> period;
  std::string problem;
};

Analysis Analyse(const std::vector<double>& signal) {
  Analysis analysis;
  const auto onset = Onset(signal);
  if (!onset) {
    analysis.problem = "no sound (nothing above " + std::to_string(kOnsetLevel) + ")";
    return analysis;
  }
  analysis.onset = onset;
  const std::size_t from = *onset + static_cast<std::size_t>(kSkipSeconds * kSampleRate);
  const std::size_t needed = kWindow + static_cast<std::size_t>(kSampleRate / kLowestHz) + 2;
  if (from + needed > signal.size()) {
    analysis.problem = "too short to analyse after the onset";
    return analysis;
  }
  analysis.period = Period(signal, from);
  if (!analysis.period) analysis.problem = "no steady pitch";
  return analysis;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s SOUNDFONT INSTRUMENT EXPECTED_MIDI_NOTE|any RECORDING\n",
                 argv[0]);
    return 3;
  }
  const char* recordingPath = argv[4];
  const auto recording = ReadMono(recordingPath);
  if (!recording) {
    std::fprintf(stderr, "%s: cannot read\n", recordingPath);
    return 3;
  }
  const Analysis heard = Analyse(*recording);
  if (!heard.onset) {
    std::printf("%s: %s\n", recordingPath, heard.problem.c_str());
    return 2;
  }
  const double onsetSeconds = static_cast<double>(*heard.onset) / kSampleRate;
  if (onsetSeconds < kSilenceFirstSeconds) {
    std::printf("%s: sound from the start, no silence before the note\n", recordingPath);
    return 2;
  }
  if (std::string(argv[3]) == "any") {
    std::printf("%s: sound at %.3f s\n", recordingPath, onsetSeconds);
    return 0;
  }
  if (!heard.period) {
    std::printf("%s: sound at %.3f s, %s\n", recordingPath, onsetSeconds, heard.problem.c_str());
    return 2;
  }
  const int expected = std::atoi(argv[3]);
  const auto reference = Render(argv[1], argv[2], expected);
  if (!reference) {
    std::fprintf(stderr, "%s: no instrument \"%s\"\n", argv[1], argv[2]);
    return 3;
  }
  const Analysis wanted = Analyse(*reference);
  if (!wanted.period) {
    std::fprintf(stderr, "the render of \"%s\" at key %d: %s\n", argv[2], expected,
                 wanted.problem.c_str());
    return 3;
  }
  const double semitones = 12.0 * std::log2(*wanted.period / *heard.period);
  const bool right = std::abs(semitones) <= kToleranceSemitones;
  std::printf("%s: sound at %.3f s, %.1f Hz; \"%s\" at key %d renders %.1f Hz; %+.2f semitones: %s\n",
              recordingPath, onsetSeconds, kSampleRate / *heard.period, argv[2], expected,
              kSampleRate / *wanted.period, semitones, right ? "right" : "WRONG");
  return right ? 0 : 1;
}
