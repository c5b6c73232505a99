/*
 * Runs a throwaway PulseAudio or PipeWire server in a fresh temporary folder and points
 * PULSE_SERVER at its socket. The constructor saves the old PULSE_SERVER. Launch makes the folder,
 * plus a D-Bus session running the daemon and session manager for PipeWire. Start spawns the
 * pulse-protocol server and waits until pactl answers, and Shutdown kills everything and restores
 * the variable. Helper programs run through SpawnWith with Environment's variables, and Run
 * returns a tool's standard output. MonitorRecorder streams raw samples of sink "out"'s monitor
 * through parec for PeakWithin to scan.
 */
#include "tests/support/private_sound_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

// The POSIX global holding this process's environment, which SpawnWith copies for the child.
extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// A loaded machine running sanitizer builds starts a server in well under this.
constexpr auto kAnswerWait = std::chrono::seconds(30);

bool Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // `<=` makes the last folder count. For "/a:/b", "/a" is tried, start moves to 3, "/b" is tried,
  // and start 6 ends the loop.
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts `command` with this process's environment and `extra` on top; its standard output
// goes to `output` (a log file when -1), its standard error to the log file.
pid_t SpawnWith(const std::vector<std::string>& command, const std::vector<std::string>& extra,
                const std::string& log, int output, bool ownSession) {
  // The extras come first. A variable of this process is dropped when an extra starts with its
  // name plus '=', so HOME is replaced but HOMEDIR is kept.
  std::vector<std::string> environment(extra);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('=') + 1);
    const bool replaced = std::any_of(extra.begin(), extra.end(),
                                      [&](const std::string& own) { return own.rfind(name, 0) == 0; });
    if (!replaced) environment.push_back(variable);
  }
  std::vector<char*> arguments;
  // posix_spawn takes non-const pointers; the strings stay alive in `command` and `environment`
  // until the spawn returns.
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  std::vector<char*> variables;
  for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
  variables.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  // Standard error is always appended to the log, which is created with mode 0600 if missing.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Signals this process blocks or ignores must not reach the server so.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGMASK;
  // A new session makes the child a process-group leader, so Shutdown can signal its whole group
  // through the negated pid.
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = -1;
  // posix_spawnp searches PATH for the program and returns an error number instead of setting
  // errno.
  const int failed = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), variables.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(failed));
  return pid;
}

void KillAndWait(pid_t pid, int signal) {
  // A pid of zero or less means nothing was started or it was already killed; kill with such a pid
  // would signal whole groups.
  if (pid <= 0) return;
  kill(pid, signal);
  // Reaping leaves no zombie behind.
  waitpid(pid, nullptr, 0);
}

}  // namespace

std::string PrivateSoundServer::MissingProgram(Kind kind) {
  // pactl and parec are needed for both kinds. The first missing program in this order is
  // returned, and an empty string when all are installed.
  std::vector<std::string> programs{"pactl", "parec"};
  if (kind == Kind::kPulseAudio) {
    programs.insert(programs.end(), {"pulseaudio", "pacmd"});
  } else {
    programs.insert(programs.end(), {"pipewire", "pipewire-pulse", "wireplumber", "pw-cli", "dbus-run-session"});
  }
  for (const std::string& program : programs) {
    if (!Installed(program)) return program;
  }
  return "";
}

PrivateSoundServer::PrivateSoundServer(Kind kind) : kind_(kind) {
  if (const char* before = std::getenv("PULSE_SERVER")) {
    hadPulseServer_ = true;
    savedPulseServer_ = before;
  }
  try {
    Launch();
  } catch (...) {
    // The destructor does not run when the constructor throws, so Shutdown undoes whatever Launch
    // got to, including the environment variable.
    Shutdown();
    throw;
  }
}

void PrivateSoundServer::Launch() {
  // mkdtemp replaces the Xs in place, making a folder with a unique name.
  std::string pattern = (std::filesystem::temp_directory_path() / "melodrome-sound-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for the sound server");
  folder_ = pattern;
  std::filesystem::create_directories(folder_ + "/runtime");
  std::filesystem::create_directories(folder_ + "/home");
  chmod((folder_ + "/runtime").c_str(), 0700);
  // The native socket the server creates under the runtime folder that Environment passes to it.
  setenv("PULSE_SERVER", ("unix:" + folder_ + "/runtime/pulse/native").c_str(), 1);

  if (kind_ == Kind::kPipeWire) {
    // PipeWire links streams to sinks through its session manager, which needs a session bus.
    const std::string busFile = folder_ + "/bus";
    // The bus address is written to a ".new" file and then renamed, so the poll below never reads
    // half a line. `wait` keeps the shell, and with it the session, alive while pipewire and
    // wireplumber run.
    session_ = Spawn({"dbus-run-session", "--", "sh", "-c",
                      "echo \"$DBUS_SESSION_BUS_ADDRESS\" >'" + busFile +
                          ".new' && mv '" + busFile + ".new' '" + busFile +
                          "'; pipewire & sleep 0.5; wireplumber & wait"},
                     true);
    const auto deadline = Clock::now() + kAnswerWait;
    while (!std::filesystem::exists(busFile)) {
      if (Clock::now() > deadline) throw std::runtime_error("PipeWire's session bus did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Environment then passes this address to every later program.
    std::getline(std::ifstream(busFile), busAddress_);
  }
  Start();
}

PrivateSoundServer::~PrivateSoundServer() { Shutdown(); }

void PrivateSoundServer::Shutdown() {
  // A server left stopped by Freeze is continued before it is killed.
  if (server_ > 0) kill(server_, SIGCONT);
  KillAndWait(server_, SIGKILL);
  if (session_ > 0) {
    // The negated pid signals the whole group started by the session; waitpid reaps
    // dbus-run-session itself.
    kill(-session_, SIGTERM);
    waitpid(session_, nullptr, 0);
    // What the session left behind (the session manager may linger a moment).
    kill(-session_, SIGKILL);
  }
  if (hadPulseServer_) {
    setenv("PULSE_SERVER", savedPulseServer_.c_str(), 1);
  } else {
    unsetenv("PULSE_SERVER");
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> PrivateSoundServer::Environment() const {
  // A private runtime folder and home keep the server's sockets and state inside `folder_`.
  std::vector<std::string> extra{"XDG_RUNTIME_DIR=" + folder_ + "/runtime", "HOME=" + folder_ + "/home"};
  if (!busAddress_.empty()) extra.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
  return extra;
}

pid_t PrivateSoundServer::Spawn(const std::vector<std::string>& command, bool ownSession) const {
  return SpawnWith(command, Environment(), folder_ + "/server.log", -1, ownSession);
}

void PrivateSoundServer::Start() {
  if (kind_ == Kind::kPulseAudio) {
    // With --daemonize=no the spawned pid is the server itself, which Kill and Freeze signal. The
    // null sink is named "out", the name MonitorRecorder records from.
    server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "-L", "module-null-sink sink_name=out rate=48000", "-L", "module-native-protocol-unix",
                     "-L", "module-cli-protocol-unix"},
                    false);
    WaitUntilAnswering();
    return;
  }
  // After a Kill, a later Start respawns only the pulse server, since `sinkMade_` is still set.
  server_ = Spawn({"pipewire-pulse"}, false);
  WaitUntilAnswering();
  if (sinkMade_) return;
  // A sink of PipeWire's own, which outlives the pulse server: made through that server it
  // would go with it. The session manager keeps the default sink; once it has taken "out" as
  // that, it also links streams.
  Run({"pw-cli", "create-node", "adapter",
       "{ factory.name=support.null-audio-sink node.name=out media.class=Audio/Sink object.linger=true "
       "audio.position=[FL FR] audio.rate=48000 }"});
  const auto deadline = Clock::now() + kAnswerWait;
  // Asks again on each pass until pactl info reports "out" as the default, for up to kAnswerWait.
  while (Pactl({"info"}).value_or("").find("Default Sink: out\n") == std::string::npos) {
    if (Clock::now() > deadline) throw std::runtime_error("PipeWire took no sink \"out\" as its default");
    Pactl({"set-default-sink", "out"});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  sinkMade_ = true;
}

void PrivateSoundServer::WaitUntilAnswering() const {
  const auto deadline = Clock::now() + kAnswerWait;
  // Pactl gives a value only when pactl exits with 0, which here stands for the server answering.
  while (!Pactl({"info"})) {
    if (Clock::now() > deadline) throw std::runtime_error("the sound server did not answer; see " + folder_);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void PrivateSoundServer::Kill() {
  KillAndWait(server_, SIGKILL);
  server_ = -1;
}

int PrivateSoundServer::KillStreams() {
  // When pactl fails the text is empty and nothing is killed.
  const std::string streams = Pactl({"list", "sink-inputs"}).value_or("");
  // PulseAudio's command line kills by stream index; PipeWire kills the stream's node.
  const std::string key = kind_ == Kind::kPulseAudio ? "Sink Input #" : "object.id = \"";
  int killed = 0;
  for (std::size_t at = streams.find(key); at != std::string::npos; at = streams.find(key, at + 1)) {
    // stoul reads the digits right after the key. "Sink Input #7" gives "7", and object.id = "42"
    // gives "42".
    const std::string id = std::to_string(std::stoul(streams.substr(at + key.size())));
    const bool done = kind_ == Kind::kPulseAudio ? Run({"pacmd", "kill-sink-input", id}).has_value()
                                                 : Run({"pw-cli", "destroy", id}).has_value();
    if (done) ++killed;
  }
  return killed;
}

// Suspends the server process until Thaw sends SIGCONT.
void PrivateSoundServer::Freeze() { kill(server_, SIGSTOP); }

void PrivateSoundServer::Thaw() { kill(server_, SIGCONT); }

std::optional<std::string> PrivateSoundServer::Pactl(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{"pactl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Run(command);
}

std::optional<std::string> PrivateSoundServer::Run(const std::vector<std::string>& command) const {
  int pipeEnds[2];
  // Both ends are close-on-exec; the child gets the write end as its standard output through dup2.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = -1;
  try {
    pid = SpawnWith(command, Environment(), folder_ + "/tools.log", pipeEnds[1], false);
  } catch (...) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    throw;
  }
  // The parent's write end is closed so that read sees end-of-file once the child's output closes.
  close(pipeEnds[1]);
  std::string output;
  char bytes[4096];
  ssize_t count = 0;
  while ((count = read(pipeEnds[0], bytes, sizeof bytes)) > 0) output.append(bytes, static_cast<std::size_t>(count));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Output is discarded when the tool exits non-zero or dies from a signal.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool PrivateSoundServer::HasClient(const std::string& applicationName) const {
  // The property line is matched with its quotes and newline, so "Melodrome" does not match a
  // client named "Melodrome2".
  const std::string property = "application.name = \"" + applicationName + "\"\n";
  return Pactl({"list", "clients"}).value_or("").find(property) != std::string::npos;
}

void PrintTo(PrivateSoundServer::Kind kind, std::ostream* out) {
  *out << (kind == PrivateSoundServer::Kind::kPulseAudio ? "PulseAudio" : "PipeWire");
}

MonitorRecorder::MonitorRecorder() {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  try {
    // Records 16-bit stereo at 48 kHz from the monitor of "out". Its errors go to /dev/null, and
    // it reaches the server through the inherited PULSE_SERVER.
    pid_ = SpawnWith({"parec", "-d", "out.monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=2",
                      "--latency-msec=20"},
                     {}, "/dev/null", pipeEnds[1], false);
  } catch (...) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    throw;
  }
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
  pollfd readable{output_, POLLIN, 0};
  // Waits for the first bytes, up to kAnswerWait, so PeakWithin starts on a live stream.
  if (poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kAnswerWait).count())) <= 0) {
    throw std::runtime_error("parec recorded nothing from out.monitor");
  }
}

MonitorRecorder::~MonitorRecorder() {
  KillAndWait(pid_, SIGKILL);
  close(output_);
}

double MonitorRecorder::PeakWithin(double seconds, double enough) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  double peak = 0.0;
  std::int16_t samples[2048];
  std::size_t carried = 0;  // bytes of a sample split between reads
  // Stops when the peak reaches `enough`, when the deadline passes, or when parec's stream ends.
  while (peak < enough) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd readable{output_, POLLIN, 0};
    if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) break;
    auto* bytes = reinterpret_cast<char*>(samples);
    const ssize_t count = read(output_, bytes + carried, sizeof samples - carried);
    if (count <= 0) break;
    const std::size_t total = carried + static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < total / 2; ++i) {
      // Samples are scaled by 32768: -32768 gives 1.0, and 328 gives about 0.01, just over kHeard.
      peak = std::max(peak, std::abs(static_cast<double>(samples[i])) / 32768.0);
    }
    carried = total % 2;
    // An odd trailing byte moves to the front, and the next read appends after it. For example,
    // 4095 bytes give 2047 samples plus byte 4094 carried over.
    if (carried != 0) bytes[0] = bytes[total - 1];
  }
  return peak;
}

}  // namespace testsupport
