#pragma once
// An in-process synthesizer for tests: records every message sent to it and plays nothing.
// A test keeps a pointer to it before handing it to the player.
//
// Threads: every method may be called from any thread, Send from several at once.

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

#include "synth/synth_engine.h"

namespace melodrome {

class FakeSynthEngine : public SynthEngine {
 public:
  struct Message {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    bool operator==(const Message&) const = default;
    friend void PrintTo(const Message& message, std::ostream* out);
  };

  // What Start returns from now on; 0 (success) unless set.
  void SetStartStatus(int status);
  // Runs inside Start, before it returns: what arrives while the synthesizer starts.
  void SetStartHook(std::function<void()> hook);
  // The presets Presets() lists once a Start has succeeded.
  void SetPresets(std::vector<SynthPreset> presets);

  int StartCount() const;
  std::vector<Message> Sent() const;
  void ClearSent();

  int Start() override;
  void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
  std::vector<SynthPreset> Presets() const override;

 private:
  mutable std::mutex mutex_;
  int startStatus_ = 0;
  int startCount_ = 0;
  std::function<void()> startHook_;
  bool started_ = false;
  std::vector<SynthPreset> presets_;
  std::vector<Message> sent_;
};

}  // namespace melodrome
