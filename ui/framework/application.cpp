/*
 * Keeps one process-wide run state (the application object, a quit flag, whether the loop runs,
 * and the exit status) in a function-local static, and connects the Qt application to it. Runtime
 * builds the Qt application with its input filter and sends each activation to the registered
 * application's Event_Activate. _RuntimeRun raises Event_Open, then serves Qt events until Quit
 * ends the loop. Quit asks every registered window to close and gives up if one refuses.
 * RuntimeShutdown releases the windows and resets the state.
 */
#include "ui/framework/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "ui/framework/qt/input_filter.h"
#include "ui/framework/termination_signals.h"
#include "ui/framework/window_registry.h"

namespace ui {

namespace {

// A quitting flag that stays true after a Quit succeeds is what keeps later activations and runs
// quiet; loopRunning tells Quit whether there is a loop to exit.
struct RunTime {
  Application* app = nullptr;
  bool quitting = false;
  bool loopRunning = false;
  int exitStatus = 0;
};

RunTime& runTime() {
  static RunTime state;
  return state;
}

}  // namespace

std::string Application::ShortVersion() const {
  return QCoreApplication::applicationVersion().toStdString();
}

struct Runtime::Toolkit {
  Toolkit(int& argc, char** argv) : qt(argc, argv) { qt.installEventFilter(&input); }
  QApplication qt;
  InputFilter input;
};

Runtime::Runtime(int& argc, char** argv, const std::string& appName, const std::string& version) {
  QCoreApplication::setApplicationName(QString::fromStdString(appName));
  QCoreApplication::setApplicationVersion(QString::fromStdString(version));
  QGuiApplication::setDesktopFileName(QStringLiteral("melodrome"));
  toolkit_ = std::make_unique<Toolkit>(argc, argv);
  // Hiding the last window must not end the program: the keyboard plays on.
  QApplication::setQuitOnLastWindowClosed(false);
  // The Qt application object is the connection's context, so the handler goes when that object is
  // destroyed.
  QObject::connect(&toolkit_->qt, &QGuiApplication::applicationStateChanged, &toolkit_->qt,
                   [](Qt::ApplicationState state) {
                     if (state == Qt::ApplicationActive) RaiseActivate();
                   });
}

Runtime::~Runtime() {
  RuntimeShutdown();
  toolkit_.reset();
}

void _RuntimeRegisterAppObject(Application& app) { runTime().app = &app; }

void RaiseActivate() {
  // Windows closing for the quit can make the application active once more: that must not
  // open a window again.
  if (runTime().app != nullptr && !runTime().quitting) runTime().app->Event_Activate();
}

Application* RegisteredApplication() { return runTime().app; }

int _RuntimeRun() {
  RunTime& rt = runTime();
  // A Quit made before the run returns its status without starting the loop.
  if (rt.quitting) return rt.exitStatus;
  // Held as a local, so termination signals end the program only while this run lasts.
  const auto terminationWatch = QuitOnTerminationSignals();
  if (rt.app != nullptr) rt.app->Event_Open();
  // Event_Open may itself have quit; the loop was not running then, so only the stored status
  // reports it.
  if (rt.quitting) return rt.exitStatus;
  rt.loopRunning = true;
  QApplication::exec();
  rt.loopRunning = false;
  return rt.exitStatus;
}

void Quit(int status) {
  RunTime& rt = runTime();
  if (rt.quitting) return;
  rt.quitting = true;
  rt.exitStatus = status;
  for (Window* window : RegisteredWindows()) {
    // One refusal cancels the whole quit and clears the flag so a later Quit can try again;
    // windows closed before it stay closed.
    if (!CloseForQuit(*window)) {
      rt.quitting = false;
      return;
    }
  }
  // With no loop running, _RuntimeRun returns the stored status instead.
  if (rt.loopRunning) QCoreApplication::exit(status);
}

bool Quitting() { return runTime().quitting; }

void _UnhandledException(const std::exception& error) {
  std::fprintf(stderr, "melodrome: unhandled exception: %s\n", error.what());
}

void RuntimeShutdown() {
  ReleaseWindows();
  runTime() = RunTime{};
}

}  // namespace ui
