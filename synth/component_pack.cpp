/*
 * Keeps one installed ComponentPack in a function-local static and builds components through its
 * factories; a factory left empty yields null instead of calling an empty std::function.
 */
#include "synth/component_pack.h"

namespace melodrome {

namespace {

ComponentPack& installed() {
  static ComponentPack pack;
  return pack;
}

}  // namespace

void _RuntimeInitExternalClasses(ComponentPack pack) { installed() = std::move(pack); }

std::unique_ptr<MidiSystem> NewMidiSystem() {
  return installed().NewMidiSystem ? installed().NewMidiSystem() : nullptr;
}

std::unique_ptr<SynthEngine> NewSynthEngine() {
  return installed().NewSynthEngine ? installed().NewSynthEngine() : nullptr;
}

}  // namespace melodrome
