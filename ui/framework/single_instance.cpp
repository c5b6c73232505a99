#include "ui/framework/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "ui/framework/application.h"
#include "ui/framework/window_registry.h"

namespace ui {

namespace {

// A socket path of the user's own: the runtime folder is private to the user.
QString socketPath(const std::string& key) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/%1-%2.activate").arg(QString::fromStdString(key)).arg(::getuid());
}

bool handOver(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(1000)) return false;
  socket.disconnectFromServer();
  return true;
}

// What activating an application does on a desktop: its windows come to the front, and the
// application hears of it (the main window, if hidden, shows itself then).
void activate() {
  RaiseActivate();
  for (Window* window : OpenWindows()) window->BringToFront();
}

class ActivationServer final : public InstanceListener {
 public:
  bool listen(const QString& path) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path)) return connectActivations();
    // Started at the same moment as another program, which listens now: that one runs.
    if (handOver(path)) return false;
    // A socket left by a program that ended without cleaning up.
    QLocalServer::removeServer(path);
    return server_.listen(path) && connectActivations();
  }

 private:
  bool connectActivations() {
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
      while (QLocalSocket* peer = server_.nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        peer->disconnectFromServer();
        activate();
      }
    });
    return true;
  }

  QLocalServer server_;
};

}  // namespace

bool ActivateRunningInstance(const std::string& key) { return handOver(socketPath(key)); }

std::unique_ptr<InstanceListener> ListenForActivations(const std::string& key) {
  auto server = std::make_unique<ActivationServer>();
  if (!server->listen(socketPath(key))) return nullptr;
  return server;
}

}  // namespace ui
