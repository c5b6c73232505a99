/*
 * Reads a named text from the texts folder of the Qt resources into a byte string.
 */
#include "ui/framework/resource_text.h"

#include <QFile>
#include <QString>

namespace ui {

std::string ResourceText(const std::string& name) {
  QFile file(QStringLiteral(":/texts/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace ui
