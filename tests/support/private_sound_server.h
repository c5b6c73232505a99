#pragma once
// A sound server of the test's own, in a folder of its own, with a null sink "out" as its
// default sink: a private PulseAudio, or PipeWire with its session manager and its pulse
// server (on a D-Bus session bus of its own). While it exists, PULSE_SERVER in this process
// names it, so that the synthesizer under test and the pulse tools it runs find it.
//
// Threads: the test's one thread.

#include <sys/types.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

class PrivateSoundServer {
 public:
  enum class Kind { kPulseAudio, kPipeWire };

  // The first program this kind needs that is not installed; empty when all are.
  static std::string MissingProgram(Kind kind);

  // Starts it and waits until it answers. Throws std::runtime_error when it does not.
  explicit PrivateSoundServer(Kind kind);
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // The process that speaks the pulse protocol, killed with SIGKILL as a crash would; waits
  // until it is gone.
  void Kill();
  // After Kill: started again, with its null sink as the default. Throws when it does not answer.
  void Start();
  // Ends every playback stream from the server's side, as a mixer's "kill" does: how many.
  int KillStreams();
  // SIGSTOP and SIGCONT: a server that accepts connections but never answers, and back.
  void Freeze();
  void Thaw();

  // Runs pactl with these arguments against the server: its standard output; none when it
  // failed.
  std::optional<std::string> Pactl(const std::vector<std::string>& arguments) const;
  // Whether a client that gave this application name is connected.
  bool HasClient(const std::string& applicationName) const;

 private:
  void Launch();
  void Shutdown();
  std::vector<std::string> Environment() const;
  pid_t Spawn(const std::vector<std::string>& command, bool ownSession) const;
  std::optional<std::string> Run(const std::vector<std::string>& command) const;
  void WaitUntilAnswering() const;

  Kind kind_;
  std::string folder_;
  std::string busAddress_;
  pid_t server_ = -1;  // pulseaudio, or pipewire-pulse
  pid_t session_ = -1;  // PipeWire and its session manager, in a session of their own
  std::string savedPulseServer_;
  bool hadPulseServer_ = false;
  bool sinkMade_ = false;
};

// Its name in the tests' names.
void PrintTo(PrivateSoundServer::Kind kind, std::ostream* out);

// Records the null sink's monitor through parec, as raw 16-bit stereo at 48 kHz.
class MonitorRecorder {
 public:
  // Starts recording and waits until the first frames arrive. Throws when none do.
  MonitorRecorder();
  ~MonitorRecorder();
  MonitorRecorder(const MonitorRecorder&) = delete;
  MonitorRecorder& operator=(const MonitorRecorder&) = delete;

  // Reads for `seconds`, or until a sample reaches `enough` (full scale 1): the largest
  // magnitude read.
  double PeakWithin(double seconds, double enough = 2.0);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

}  // namespace testsupport
