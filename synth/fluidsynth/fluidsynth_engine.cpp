#include "synth/fluidsynth/fluidsynth_engine.h"

#include <fluidsynth.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "synth/fluidsynth/gated_renderer.h"
#include "synth/fluidsynth/pulse_output.h"
#include "synth/fluidsynth/start_error_capture.h"
#include "synth/realtime/realtime_priority.h"

namespace melodrome {
namespace {

// FluidSynth's default gain of 0.2 leaves a single piano note near -30 dBFS. At 0.83 a
// ten-note chord at velocity 110 (F major over both hands, F2 to A5), reverb and chorus
// included, peaks at -5.7 dBFS on "Piano 1", -4.4 on "Organ 1" and -1.3 on "E.Piano 1".
// The piano and the electric piano sit 4.4 dB apart in a 5 dB window, so the gain has
// little room: louder and the electric piano nears clipping on a full chord, softer and
// the piano drops below -6 dBFS.
constexpr double kGain = 0.83;

// Bare ALSA keeps three periods of 128 frames (8 ms), since there FluidSynth's driver fills
// every period ahead. A sound server's stream is buffered as that server plays best.
constexpr int kAlsaPeriodFrames = 128;
constexpr int kAlsaPeriods = 3;

template <auto Delete>
struct FluidDeleter {
  template <typename T>
  void operator()(T* object) const {
    Delete(object);
  }
};

std::vector<SynthPreset> ListPresets(fluid_synth_t* synth, int soundFontId) {
  std::vector<SynthPreset> presets;
  fluid_sfont_t* soundFont = fluid_synth_get_sfont_by_id(synth, soundFontId);
  if (soundFont == nullptr) return presets;
  fluid_sfont_iteration_start(soundFont);
  while (fluid_preset_t* preset = fluid_sfont_iteration_next(soundFont)) {
    const char* name = fluid_preset_get_name(preset);
    presets.push_back({fluid_preset_get_banknum(preset), fluid_preset_get_num(preset),
                       name != nullptr ? name : ""});
  }
  return presets;
}

int Fail(int status, const std::string& what) {
  std::fprintf(stderr, "melodrome: %s\n", what.c_str());
  return status;
}

}  // namespace

struct FluidSynthEngine::Fluid {
  // Declared in building order: the outputs are destroyed first, so the audio thread stops
  // before the renderer and synthesizer it uses go away.
  std::unique_ptr<fluid_settings_t, FluidDeleter<delete_fluid_settings>> settings;
  std::unique_ptr<fluid_synth_t, FluidDeleter<delete_fluid_synth>> synth;
  std::unique_ptr<GatedRenderer> renderer;
  std::unique_ptr<PulseOutput> server;  // or, without a sound server:
  std::unique_ptr<fluid_audio_driver_t, FluidDeleter<delete_fluid_audio_driver>> alsa;
};

namespace {

// FluidSynth's ALSA driver asks for every period; the renderer hands out silence, without
// rendering, while it rests.
int RenderForAlsa(void* renderer, int frames, int, float**, int outputs, float** out) {
  if (outputs < 2) return FLUID_FAILED;
  static_cast<GatedRenderer*>(renderer)->Render(frames, out[0], out[1], 1);
  return FLUID_OK;
}

}  // namespace

FluidSynthEngine::FluidSynthEngine() : FluidSynthEngine(Options{}) {}

FluidSynthEngine::FluidSynthEngine(Options options) : options_(std::move(options)) {
  if (options_.soundFontPath.empty()) options_.soundFontPath = MELODROME_SOUNDFONT;
}

FluidSynthEngine::~FluidSynthEngine() = default;

int FluidSynthEngine::Start() {
  if (fluid_) return 0;
  StartErrorCapture errors;
  auto fluid = std::make_unique<Fluid>();

  fluid->settings.reset(new_fluid_settings());
  if (!fluid->settings) {
    return Fail(kNoSynthesizer, "no synthesizer: " + errors.TakeFirst("out of memory"));
  }
  fluid_settings_t* settings = fluid->settings.get();
  fluid_settings_setnum(settings, "synth.sample-rate", options_.sampleRate);
  fluid_settings_setnum(settings, "synth.gain", kGain);
  // Bank = MSB * 128 + LSB on every channel, so that a drum kit (bank 128) plays on any
  // channel that selects it, not only on channel 10.
  fluid_settings_setstr(settings, "synth.midi-bank-select", "mma");
  fluid_settings_setint(settings, "audio.period-size", kAlsaPeriodFrames);
  fluid_settings_setint(settings, "audio.periods", kAlsaPeriods);

  fluid->synth.reset(new_fluid_synth(settings));
  if (!fluid->synth) {
    return Fail(kNoSynthesizer,
                "no synthesizer: " + errors.TakeFirst("FluidSynth could not be set up"));
  }
  const int soundFontId = fluid_synth_sfload(fluid->synth.get(), options_.soundFontPath.c_str(), 1);
  if (soundFontId == FLUID_FAILED) {
    return Fail(kNoSoundFont, "cannot load the SoundFont " + options_.soundFontPath + ": " +
                                  errors.TakeFirst("not a SoundFont"));
  }

  fluid->renderer = std::make_unique<GatedRenderer>(fluid->synth.get(), options_.sampleRate);
  if (options_.audioOutput) {
    try {
      fluid->server = std::make_unique<PulseOutput>(*fluid->renderer, options_.sampleRate);
    } catch (const std::runtime_error& serverError) {
      fluid_settings_setstr(settings, "audio.driver", "alsa");
      // Unless told, FluidSynth's audio thread asks for 60: refused above the limit, it would
      // play at normal priority, below the MIDI input.
      fluid_settings_setint(settings, "audio.realtime-prio", RealtimePriorityFor(kAudioPriority));
      // Where that server runs, ALSA's default device plays through it, and would wait for it
      // as long again: the sound card's own device does not.
      if (dynamic_cast<const PulseOutput::NoAnswer*>(&serverError) != nullptr) {
        fluid_settings_setstr(settings, "audio.alsa.device", "sysdefault");
      }
      fluid->alsa.reset(new_fluid_audio_driver2(settings, RenderForAlsa, fluid->renderer.get()));
      if (!fluid->alsa) {
        return Fail(kNoAudioOutput, std::string("no audio output: pulseaudio: ") + serverError.what() +
                                        "; alsa: " + errors.TakeFirst("failed"));
      }
    }
  }

  presets_ = ListPresets(fluid->synth.get(), soundFontId);
  fluid_ = std::move(fluid);
  return 0;
}

void FluidSynthEngine::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  if (!fluid_) return;
  fluid_synth_t* synth = fluid_->synth.get();
  const int channel = status & 0x0F;
  // FluidSynth itself refuses data bytes above 127, except where pitch bend joins two.
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, channel, data1);
      break;
    case 0x90:  // velocity 0 is a note off, in FluidSynth too
      fluid_synth_noteon(synth, channel, data1, data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, channel, data1);
      break;
    case 0xE0:
      if (data1 < 0x80 && data2 < 0x80) fluid_synth_pitch_bend(synth, channel, (data2 << 7) | data1);
      break;
    case 0xF0:
      // Of the system messages that fit here only a reset means anything to a synthesizer;
      // clock, transport and active sensing have nothing to drive, and must not wake the
      // output either: a keyboard sends active sensing every 300 ms.
      if (status != 0xFF) return;
      fluid_synth_system_reset(synth);
      break;
    default:  // a data byte where the status belongs
      return;
  }
  if (fluid_->renderer->MessageArrived() && fluid_->server) fluid_->server->Wake();
}

std::vector<SynthPreset> FluidSynthEngine::Presets() const { return presets_; }

std::vector<float> FluidSynthEngine::RenderOffline(int frames) {
  if (!fluid_ || fluid_->server || fluid_->alsa || frames <= 0) return {};
  std::vector<float> interleaved(2 * static_cast<std::size_t>(frames));
  fluid_->renderer->Render(frames, interleaved.data(), interleaved.data() + 1, 2);
  return interleaved;
}

bool FluidSynthEngine::Resting() const { return fluid_ && fluid_->renderer->Resting(); }

long FluidSynthEngine::Underruns() const { return fluid_ && fluid_->server ? fluid_->server->Underruns() : 0; }

std::optional<SynthPreset> FluidSynthEngine::ProgramOnChannel(int channel) const {
  if (!fluid_ || channel < 0 || channel > 15) return std::nullopt;
  SynthPreset selected;
  int soundFontId = 0;
  if (fluid_synth_get_program(fluid_->synth.get(), channel, &soundFontId, &selected.bank,
                              &selected.program) != FLUID_OK) {
    return std::nullopt;
  }
  if (fluid_preset_t* sounding = fluid_synth_get_channel_preset(fluid_->synth.get(), channel)) {
    const char* name = fluid_preset_get_name(sounding);
    selected.name = name != nullptr ? name : "";
  }
  return selected;
}

}  // namespace melodrome
