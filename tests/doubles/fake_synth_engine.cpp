/*
 * Records every Send under one mutex and counts start attempts. Presets stays empty until a Start
 * has returned 0, so a test can check that presets are read only after a successful start. The
 * start hook is copied out and run without the lock, so a hook that calls Send or other members
 * does not deadlock on the non-recursive mutex.
 */
#include "tests/doubles/fake_synth_engine.h"

#include <cstdio>
#include <utility>

namespace melodrome {

void PrintTo(const FakeSynthEngine::Message& message, std::ostream* out) {
  char text[16];
  // Each byte is at most two hex digits, so three bytes, two spaces and the terminator need 9 of
  // the 16 chars, as in "90 3C 64".
  std::snprintf(text, sizeof text, "%02X %02X %02X", message.status, message.data1,
                message.data2);
  *out << text;
}

void FakeSynthEngine::SetStartStatus(int status) {
  std::lock_guard lock(mutex_);
  startStatus_ = status;
}

void FakeSynthEngine::SetPresets(std::vector<SynthPreset> presets) {
  std::lock_guard lock(mutex_);
  presets_ = std::move(presets);
}

int FakeSynthEngine::StartCount() const {
  std::lock_guard lock(mutex_);
  return startCount_;
}

std::vector<FakeSynthEngine::Message> FakeSynthEngine::Sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void FakeSynthEngine::ClearSent() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

void FakeSynthEngine::SetStartHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  startHook_ = std::move(hook);
}

int FakeSynthEngine::Start() {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    hook = startHook_;
  }
  if (hook) hook();
  std::lock_guard lock(mutex_);
  ++startCount_;
  if (startStatus_ == 0) started_ = true;
  return startStatus_;
}

void FakeSynthEngine::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  std::lock_guard lock(mutex_);
  sent_.push_back({status, data1, data2});
}

std::vector<SynthPreset> FakeSynthEngine::Presets() const {
  std::lock_guard lock(mutex_);
  return started_ ? presets_ : std::vector<SynthPreset>{};
}

}  // namespace melodrome
