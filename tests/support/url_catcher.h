#pragma once
// While it lives, the http addresses handed to the desktop are kept here instead of opened.

#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

namespace melodrome::testing {

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher();
  ~UrlCatcher() override;

  const std::vector<std::string>& urls() const { return urls_; }

 public Q_SLOTS:
  void open(const QUrl& url);

 private:
  std::vector<std::string> urls_;
};

}  // namespace melodrome::testing
