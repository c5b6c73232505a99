/*
 * Parses the address strictly as a URL and passes it to Qt's desktop services.
 */
#include "ui/framework/show_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

void ShowURL(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace ui
