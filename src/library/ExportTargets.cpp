#include "library/ExportTargets.h"

#include <iostream>
#include <memory>

#include "library/LibraryRuntime.h"

#ifdef _WIN32
#include "ui/DeferredBackend.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32Services.h"
#include "ui/win32/viewer/PageViewer.h"
#include "ui/win32/viewer/ThumbnailStrip.h"
#else
#include "ui/headless/HeadlessBackend.h"
#endif

namespace r10::library::targets {
namespace {

#ifdef _WIN32
// Windows keeps a DLL's window classes after the unload, some with their
// window procedures in the unloaded image.
struct WindowClasses {
  WindowClasses() = default;
  WindowClasses(const WindowClasses&) = delete;
  WindowClasses& operator=(const WindowClasses&) = delete;
  ~WindowClasses() {
    ui::Win32Backend::UnregisterWindowClasses();
    ui::viewer::PageViewer::Unregister();
    ui::viewer::ThumbnailStrip::Unregister();
  }
};
#endif

// The library's own application object. Its windows are made when the first
// form is shown, never while the library is being loaded.
struct LibraryApplication {
#ifdef _WIN32
  // First, so that it goes after every window.
  WindowClasses Classes;
  ui::DeferredBackend Backend{[] { return std::make_unique<ui::Win32Backend>(); }};
  ui::win32::NativeMessageBoxes MessageBoxes;
  ui::win32::SystemBeeper Beeper;
  ui::win32::NativeCursors Cursors;
  ui::win32::NativeClipboard Clipboard;
  ui::win32::NativePrintDialogs PrintDialogs;
  ui::Application App{Backend, {&MessageBoxes, &Beeper, &Cursors, &Clipboard, &PrintDialogs}};
#else
  // No windows on Linux: forms live in the core and boxes go to stderr.
  ui::HeadlessBackend Headless;
  ui::StreamMessageBoxes MessageBoxes{std::cerr};
  ui::Application App{Headless, WithStreamBoxes()};

  ui::Services WithStreamBoxes() {
    ui::Services services = Headless.HeadlessServices();
    services.MessageBoxes = &MessageBoxes;
    return services;
  }
#endif
};

ui::Application& Application() {
  static LibraryApplication application;
  return application.App;
}

LibraryRuntime& Runtime() {
  // The application is made first, so it is destroyed after the runtime.
  static LibraryRuntime runtime(platform::LibraryFormatSettings(), Application());
  return runtime;
}

}  // namespace

void OnProcessAttach() {
  Runtime().Attach();
}
void OnProcessDetach() {
  Runtime().Detach();
}
void DBSyncXE(const char* settings) {
  Runtime().DBSyncXE(settings);
}
void SetEmpresa(double company) {
  Runtime().SetEmpresa(company);
}
void Ex_F_RMapaRegistroPHV10(bool modal) {
  Runtime().Ex_F_RMapaRegistroPHV10(modal);
}
void LibExit() {
  Runtime().LibExit();
}

}  // namespace r10::library::targets
