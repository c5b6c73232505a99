#pragma once
// The application object, the run time's life cycle and quitting. GUI thread only.

#include <exception>
#include <memory>
#include <string>

namespace ui {

class MenuBar;

class Application {
 public:
  virtual ~Application() = default;

  ui::MenuBar* MenuBar() const { return menuBar_; }
  void SetMenuBar(ui::MenuBar& bar) { menuBar_ = &bar; }
  // The application's short version, from its version information.
  std::string ShortVersion() const;

  // Raised once, when the event loop starts.
  virtual void Event_Open() {}
  // Raised whenever the application becomes the active one, and when the program is
  // started again while it runs.
  virtual void Event_Activate() {}

 private:
  ui::MenuBar* menuBar_ = nullptr;
};

// The run time: the GUI toolkit and keyboard tracking, from construction to destruction.
// Exactly one exists, made first on the main thread, which becomes the GUI thread.
class Runtime {
 public:
  Runtime(int& argc, char** argv, const std::string& appName, const std::string& version);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
};

void _RuntimeRegisterAppObject(Application& app);
Application* RegisteredApplication();
// Raises the registered application's Activate.
void RaiseActivate();

// Raises the application's Open, then serves events until the application has quit.
// Returns the exit status that Quit was given.
int _RuntimeRun();

// Closes every window with quitting true (a window's CancelClose True stops the quit), then
// ends the event loop. A Quit while quitting does nothing.
void Quit(int status = 0);
bool Quitting();

// Reports an exception that escaped start-up or the event loop.
void _UnhandledException(const std::exception& error);

// Ends a run: destroys every window and forgets the application object and the quit, so
// that a new run could start.
void RuntimeShutdown();

}  // namespace ui
