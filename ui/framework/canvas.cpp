/*
 * A control whose widget paints a shared Picture's image at its top-left corner, or nothing while
 * no picture is set.
 */
#include "ui/framework/canvas.h"

#include <QPainter>
#include <QWidget>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/picture_image.h"

namespace ui {

namespace {

class PictureArea final : public QWidget {
 public:
  explicit PictureArea(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
  // Not owning: the Canvas keeps the shared_ptr in backdrop_, which holds the picture alive until
  // it is replaced.
  const Picture* picture = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture == nullptr) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture->image().image);
  }
};

}  // namespace

Canvas::Canvas(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new PictureArea(ContentArea(owner)))) {}

void Canvas::SetBackdrop(std::shared_ptr<Picture> picture) {
  backdrop_ = std::move(picture);
  // The cast holds because the constructor always gives this control a PictureArea.
  auto* area = static_cast<PictureArea*>(peer().widget.data());
  area->picture = backdrop_.get();
  area->update();
}

}  // namespace ui
