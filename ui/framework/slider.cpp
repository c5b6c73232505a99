#include "ui/framework/slider.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "ui/framework/qt/control_peer.h"

namespace ui {

// The control's widget covers the whole rectangle and takes its presses; the track inside it
// is the Qt slider.
Slider::Slider(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new QWidget(ContentArea(owner)))),
      track_(new QSlider(peer().widget)) {
  peer().attachInner(track_);
  track_->setFocusPolicy(Qt::NoFocus);
  track_->setTracking(false);
  showValue();
  // Only the user's moves arrive here: the program's own sets update the widget with signals blocked.
  QObject::connect(track_, &QSlider::valueChanged, [this](int v) { SetValue(v); });
}

void Slider::SetBounds(int left, int top, int width, int height) {
  const bool vertical = height > width;
  track_->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  // Qt puts a vertical slider's maximum at the top; here the minimum is at the top, and
  // keys and the wheel follow what is shown.
  track_->setInvertedAppearance(vertical);
  track_->setInvertedControls(vertical);
  RectControl::SetBounds(left, top, width, height);
  // A vertical slider draws its track at the left of its rectangle, leaving the rest to the
  // labels that lie over it: centred, the thumb would hide them.
  track_->setGeometry(0, 0, vertical ? std::min(width, track_->sizeHint().width()) : width, height);
}

void Slider::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  {
    const QSignalBlocker quiet(track_);
    track_->setRange(minimum, maximum);
  }
  SetValue(value_);
}

void Slider::SetValue(int value) {
  value = std::clamp(value, minimum_, maximum_);
  if (value == value_) {
    showValue();
    return;
  }
  value_ = value;
  showValue();
  if (ValueChanged) ValueChanged(*this);
}

void Slider::showValue() {
  const QSignalBlocker quiet(track_);
  track_->setValue(value_);
}

void Slider::SetLineStep(int step) { track_->setSingleStep(step); }
void Slider::SetPageStep(int step) { track_->setPageStep(step); }
void Slider::SetLiveScroll(bool live) { track_->setTracking(live); }

}  // namespace ui
