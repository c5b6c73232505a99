#include "shell/static_url.h"

#include "ui/framework/runtime_exception.h"
#include "ui/framework/show_url.h"

namespace melodrome {

namespace {

constexpr ui::Color kBlue{0, 0, 255};
constexpr ui::Color kMagenta{255, 0, 255};
constexpr ui::Color kRed{255, 0, 0};

}  // namespace

StaticURL::StaticURL(ui::Window& owner) : ui::StaticText(owner) {
  ui::RectControl::Open = [this](ui::RectControl&) { Event_Open(); };
  MouseEnter = [this](ui::RectControl&) { Event_MouseEnter(); };
  MouseExit = [this](ui::RectControl&) { Event_MouseExit(); };
  MouseDown = [this](ui::RectControl&, int x, int y) { return Event_MouseDown(x, y); };
  MouseUp = [this](ui::RectControl&, int x, int y) { Event_MouseUp(x, y); };
}

void StaticURL::Event_MouseUp(int x, int y) {
  ui::WithErrorLocation("StaticURL.MouseUp", [&] {
    // Strictly inside: a release on the first column or row does not count as a click.
    if (0 < x && x < Width() && 0 < y && y < Height()) ui::ShowURL(URL.empty() ? Text() : URL);
    SetTextColor(kBlue);
  });
}

bool StaticURL::Event_MouseDown(int, int) {
  return ui::WithErrorLocation("StaticURL.MouseDown", [&] {
    SetTextColor(kRed);
    return true;  // takes the press, so that the release comes here wherever it happens
  });
}

void StaticURL::Event_MouseExit() {
  ui::WithErrorLocation("StaticURL.MouseExit", [&] { SetTextColor(kBlue); });
}

void StaticURL::Event_MouseEnter() {
  ui::WithErrorLocation("StaticURL.MouseEnter", [&] { SetTextColor(kMagenta); });
}

void StaticURL::Event_Open() {
  ui::WithErrorLocation("StaticURL.Open", [&] {
    SetTextColor(kBlue);
    SetUnderline(true);
    if (Open) Open(*this);
  });
}

}  // namespace melodrome
