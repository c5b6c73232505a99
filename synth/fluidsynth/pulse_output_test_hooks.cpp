/*
 * Defines the hooks the output calls, each empty until set.
 */
#include "synth/fluidsynth/pulse_output_test_hooks.h"

namespace melodrome {

PulseOutputTestHooks pulseOutputTestHooks;

}  // namespace melodrome
