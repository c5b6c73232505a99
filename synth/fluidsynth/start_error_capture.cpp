#include "synth/fluidsynth/start_error_capture.h"

#include <fluidsynth.h>

#include <cstdarg>
#include <mutex>

// ALSA's header declares this outside its extern "C" block, so C++ code cannot link to it
// through that header. The library exports it with C linkage; it sets the calling thread's
// own error handler and returns the previous one.
extern "C" {
using AlsaLocalErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                       const char* format, va_list arguments);
AlsaLocalErrorHandler snd_lib_error_set_local(AlsaLocalErrorHandler handler);
}

namespace melodrome {
namespace {

void HandleFluidLog(int level, const char* message, void* data);

// FluidSynth's log is global, so the handler stays installed for good and passes messages
// on to FluidSynth's default printer whenever no capture is running.
struct FluidLog {
  FluidLog() {
    fluid_set_log_function(FLUID_PANIC, HandleFluidLog, this);
    fluid_set_log_function(FLUID_ERR, HandleFluidLog, this);
  }

  std::mutex mutex;
  bool capturing = false;
  std::string first;
  AlsaLocalErrorHandler previousAlsaHandler = nullptr;
};

FluidLog& TheFluidLog() {
  static FluidLog log;
  return log;
}

void HandleFluidLog(int level, const char* message, void* data) {
  auto& log = *static_cast<FluidLog*>(data);
  {
    std::lock_guard lock(log.mutex);
    if (log.capturing) {
      if (log.first.empty() && message != nullptr) log.first = message;
      return;
    }
  }
  fluid_default_log_function(level, message, nullptr);
}

void DropAlsaMessage(const char*, int, const char*, int, const char*, va_list) {}

}  // namespace

StartErrorCapture::StartErrorCapture() {
  FluidLog& log = TheFluidLog();
  std::lock_guard lock(log.mutex);
  log.capturing = true;
  log.first.clear();
  log.previousAlsaHandler = snd_lib_error_set_local(DropAlsaMessage);
}

StartErrorCapture::~StartErrorCapture() {
  FluidLog& log = TheFluidLog();
  std::lock_guard lock(log.mutex);
  snd_lib_error_set_local(log.previousAlsaHandler);
  log.capturing = false;
  log.first.clear();
}

std::string StartErrorCapture::TakeFirst(const std::string& fallback) {
  FluidLog& log = TheFluidLog();
  std::lock_guard lock(log.mutex);
  std::string first = log.first.empty() ? fallback : log.first;
  log.first.clear();
  return first;
}

}  // namespace melodrome
