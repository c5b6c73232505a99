#include "ui/framework/single_instance.h"

#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "ui/framework/application.h"
#include "ui/framework/window_registry.h"

namespace ui {

namespace {

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A socket path in the user's runtime folder, which no other user can enter. None without one
// (the toolkit gives none that is open to others), and none in a folder another user owns: the
// shared temporary folder, say, would let another user listen there first.
QString socketPath(const std::string& key) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty() || OwnedByAnotherUser(nativePath(folder))) return {};
  return folder + QStringLiteral("/%1-%2.activate").arg(QString::fromStdString(key)).arg(::getuid());
}

enum class Answer { None, ThisUser, OtherUser };

// Who, if anyone, listens at the path. A program of this user takes it as an activation.
Answer knock(const QString& path, const SameUserCheck& sameUser) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(1000)) return Answer::None;
  const bool thisUser = sameUser(socket.socketDescriptor());
  socket.disconnectFromServer();
  return thisUser ? Answer::ThisUser : Answer::OtherUser;
}

// What activating an application does on a desktop: its windows come to the front, and the
// application hears of it (the main window, if hidden, shows itself then).
void activate() {
  RaiseActivate();
  for (Window* window : OpenWindows()) window->BringToFront();
}

class ActivationServer final : public InstanceListener {
 public:
  explicit ActivationServer(SameUserCheck sameUser) : sameUser_(std::move(sameUser)) {}

  bool listen(const QString& path) {
    // Another program listens here already: this user's own, started at the same moment, runs;
    // another user's is left alone. Listening would take the path over from either.
    if (knock(path, sameUser_) != Answer::None || OwnedByAnotherUser(nativePath(path)))
      return false;
    // A socket left by a program that ended without cleaning up.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(path) && connectActivations();
  }

 private:
  bool connectActivations() {
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
      while (QLocalSocket* peer = server_.nextPendingConnection()) {
        const bool thisUser = sameUser_(peer->socketDescriptor());
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        peer->disconnectFromServer();
        if (thisUser) activate();
      }
    });
    return true;
  }

  SameUserCheck sameUser_;
  QLocalServer server_;
};

}  // namespace

bool ActivateRunningInstance(const std::string& key, const SameUserCheck& sameUser) {
  const QString path = socketPath(key);
  return !path.isEmpty() && knock(path, sameUser) == Answer::ThisUser;
}

std::unique_ptr<InstanceListener> ListenForActivations(const std::string& key,
                                                       SameUserCheck sameUser) {
  const QString path = socketPath(key);
  if (path.isEmpty()) return nullptr;
  auto server = std::make_unique<ActivationServer>(std::move(sameUser));
  if (!server->listen(path)) return nullptr;
  return server;
}

}  // namespace ui
