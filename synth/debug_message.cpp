/*
 * Routes trace lines to a replaceable sink, or to standard error while none is set, behind a
 * global on/off switch.
 */
#include "synth/debug_message.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace melodrome {

namespace {

std::atomic<bool> enabled{true};
std::mutex sinkLock;
std::function<void(const std::string&)> sink;

}  // namespace

void DebugMessageMBS(const std::string& message) {
  // Checked before locking, so a switched-off trace costs only one relaxed load.
  if (!enabled.load(std::memory_order_relaxed)) return;
  // The lock spans the sink call, so replacing the sink waits for a line in flight; the mutex is
  // not recursive, so a sink must not trace.
  const std::lock_guard<std::mutex> hold(sinkLock);
  if (sink)
    sink(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

void DebugMessageEnableMBS(bool activate) { enabled.store(activate, std::memory_order_relaxed); }

bool DebugMessagesEnabled() { return enabled.load(std::memory_order_relaxed); }

void SetDebugMessageSink(std::function<void(const std::string&)> newSink) {
  const std::lock_guard<std::mutex> hold(sinkLock);
  sink = std::move(newSink);
}

}  // namespace melodrome
