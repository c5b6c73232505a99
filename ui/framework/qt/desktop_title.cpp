#include "ui/framework/qt/desktop_title.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ui {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void ClearProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                   xcb_atom_t type) {
  if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, type, 8, 0, nullptr);
}

}  // namespace

void KeepEmptyTitleEmpty(QWidget& frame) {
  if (!frame.windowTitle().isEmpty() || !frame.testAttribute(Qt::WA_WState_Created)) return;
  // Other platforms may offer an X11 interface of their own (the off-screen one does): only
  // the xcb platform's windows are X11's.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const auto window = static_cast<xcb_window_t>(frame.winId());
  // Window managers read the UTF-8 name first and fall back to the old one.
  ClearProperty(connection, window, Atom(connection, "_NET_WM_NAME"),
                Atom(connection, "UTF8_STRING"));
  ClearProperty(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  xcb_flush(connection);
}

}  // namespace ui
