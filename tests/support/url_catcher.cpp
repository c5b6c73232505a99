/*
 * Registers itself as Qt's desktop handler for http, so each opened URL reaches open and is
 * appended as text instead of launched.
 */
#include "tests/support/url_catcher.h"

#include <QDesktopServices>

namespace melodrome::testing {

UrlCatcher::UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }

UrlCatcher::~UrlCatcher() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

void UrlCatcher::open(const QUrl& url) { urls_.push_back(url.toString().toStdString()); }

}  // namespace melodrome::testing
