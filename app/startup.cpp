/*
 * Drives the whole run: start-up steps in a fixed order, then the event loop, then the release of
 * module-level objects. Any std::exception thrown before or during the loop is handed to
 * ui::_UnhandledException and the release still follows. Pictures, windows, file types and the
 * menu bar are released before the runtime shuts down, and the application object goes last.
 */
#include "app/startup.h"

#include <memory>

#include "app/file_types.h"
#include "app/melodrome_app.h"
#include "shell/menubar1.h"
#include "synth/window1.h"
#include "ui/framework/application.h"
#include "ui/framework/window_registry.h"
#include "ui/picture_cache.h"

namespace melodrome {

namespace {

std::unique_ptr<Melodrome> appInstance;

void _InitFileTypes() { FileTypes::_Initialize(); }

void _NewAppInstance() {
  // The menu bar is set on the object before the object is registered with the runtime.
  appInstance = std::make_unique<Melodrome>();
  appInstance->SetMenuBar(MenuBar1());
  ui::_RuntimeRegisterAppObject(*appInstance);
}

// The application object handles no menu command: the main window registers them all.
void _ApplicationAddMenuHandlers() {}

void _MakeDefaultView() { Window1(); }

}  // namespace

int _Main(ComponentPack components) {
  int status = 0;
  try {
    _RuntimeInitExternalClasses(std::move(components));
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
    status = ui::_RuntimeRun();
  } catch (const std::exception& error) {
    ui::_UnhandledException(error);
  }
  // Reached after a caught exception too, with the status still 0.
  ReleasePictures();
  ui::ReleaseWindows();
  FileTypes::Release();
  ReleaseMenuBar1();
  ui::RuntimeShutdown();
  appInstance.reset();
  return status;
}

}  // namespace melodrome
