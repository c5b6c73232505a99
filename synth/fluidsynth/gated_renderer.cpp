/*
 * Renders FluidSynth through a gate: while resting it writes silence without rendering, otherwise
 * it renders and reports voices, peak and frames so the gate can decide when to rest.
 */
#include "synth/fluidsynth/gated_renderer.h"

#include <algorithm>
#include <cmath>

namespace melodrome {

GatedRenderer::GatedRenderer(fluid_synth_t* synth, double sampleRate)
    : synth_(synth), gate_(static_cast<int>(kHoldSeconds * sampleRate)) {}

void GatedRenderer::Render(int frames, float* left, float* right, int stride) {
  if (gate_.Resting() && !gate_.Wake()) {
    for (int frame = 0; frame < frames; ++frame) left[frame * stride] = right[frame * stride] = 0.0F;
    return;
  }
  fluid_synth_write_float(synth_, frames, left, 0, stride, right, 0, stride);
  float peak = 0.0F;
  for (int frame = 0; frame < frames; ++frame) {
    // Stepping by stride reads both planar (stride 1) and interleaved (stride 2) buffers.
    peak = std::max({peak, std::fabs(left[frame * stride]), std::fabs(right[frame * stride])});
  }
  gate_.Rendered(fluid_synth_get_active_voice_count(synth_), peak, frames);
}

}  // namespace melodrome
