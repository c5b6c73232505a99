/*
 * Wraps a QImage behind Picture, loads pictures by number as PNG files from a resource folder, and
 * applies masks pixel by pixel. Every load shares one folder, which defaults to the pictures
 * compiled into the program.
 */
#include "ui/framework/picture.h"

#include <QColor>
#include <QPainter>
#include <QString>

#include "ui/framework/qt/picture_image.h"

namespace ui {

namespace {
QString resourceFolder = QStringLiteral(":/pictures");
}

Picture::Picture(std::unique_ptr<Image> image) : image_(std::move(image)) {}
Picture::~Picture() = default;

int Picture::Width() const { return image_->image.width(); }
int Picture::Height() const { return image_->image.height(); }

Picture::Pixel Picture::PixelAt(int x, int y) const {
  const QColor c = image_->image.pixelColor(x, y);
  return {Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                static_cast<std::uint8_t>(c.blue())},
          c.alpha()};
}

void Picture::DrawMask(const Picture& mask) {
  QImage& picture = image_->image;
  // The conversion to ARGB32 comes first, so the picture has an alpha channel to write into.
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  const QImage& plane = mask.image_->image;
  // Only the overlap of the two sizes is masked; pixels outside it keep their alpha.
  const int width = std::min(picture.width(), plane.width());
  const int height = std::min(picture.height(), plane.height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      QColor c = picture.pixelColor(x, y);
      // A grey of 0 (black) gives alpha 255, opaque; a grey of 255 (white) gives alpha 0,
      // transparent.
      c.setAlpha(255 - qGray(plane.pixel(x, y)));
      picture.setPixelColor(x, y, c);
    }
  }
}

std::shared_ptr<Picture> OpenPictureResource(int id) {
  // For example, id 7 reads "7.png" in the current folder; a missing or unreadable file gives a
  // null image.
  QImage image(resourceFolder + QStringLiteral("/%1.png").arg(id));
  if (image.isNull()) return nullptr;
  return std::make_shared<Picture>(std::make_unique<Picture::Image>(Picture::Image{image}));
}

void SetPictureResourceFolder(const std::string& folder) {
  // An empty folder name restores the compiled-in resources.
  resourceFolder = folder.empty() ? QStringLiteral(":/pictures") : QString::fromStdString(folder);
}

}  // namespace ui
