#include "ui/framework/slider.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "ui/framework/qt/control_peer.h"

namespace ui {

Slider::Slider(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new QSlider(ContentArea(owner)))) {
  auto* slider = peer().as<QSlider>();
  slider->setFocusPolicy(Qt::NoFocus);
  slider->setTracking(false);
  showValue();
  // Only the user's moves arrive here: the program's own sets update the widget with signals blocked.
  QObject::connect(slider, &QSlider::valueChanged, [this](int v) { SetValue(v); });
}

void Slider::SetBounds(int left, int top, int width, int height) {
  auto* slider = peer().as<QSlider>();
  const bool vertical = height > width;
  slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  // Qt puts a vertical slider's maximum at the top; here the minimum is at the top, and
  // keys and the wheel follow what is shown.
  slider->setInvertedAppearance(vertical);
  slider->setInvertedControls(vertical);
  RectControl::SetBounds(left, top, width, height);
  // A vertical slider draws its track at the left of its rectangle, leaving the rest to the
  // labels that lie over it: centred, the thumb would hide them.
  if (vertical) slider->setGeometry(left, top, std::min(width, slider->sizeHint().width()), height);
}

void Slider::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  {
    const QSignalBlocker quiet(peer().widget);
    peer().as<QSlider>()->setRange(minimum, maximum);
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
  const QSignalBlocker quiet(peer().widget);
  peer().as<QSlider>()->setValue(value_);
}

void Slider::SetLineStep(int step) { peer().as<QSlider>()->setSingleStep(step); }
void Slider::SetPageStep(int step) { peer().as<QSlider>()->setPageStep(step); }
void Slider::SetLiveScroll(bool live) { peer().as<QSlider>()->setTracking(live); }

}  // namespace ui
