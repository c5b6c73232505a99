#include "shell/about_box.h"

#include "app/melodrome_app.h"
#include "shell/settings.h"
#include "ui/framework/canvas.h"
#include "ui/framework/resource_text.h"
#include "ui/framework/runtime_exception.h"
#include "ui/framework/text.h"
#include "ui/framework/window_registry.h"
#include "ui/picture_cache.h"

namespace melodrome {

namespace {

constexpr ui::Color kBlack = ui::Color::FromRGB(0x000000);
constexpr ui::Color kWhite = ui::Color::FromRGB(0xFFFFFF);

// Adds a control of type Label with the column's shared geometry and black, centred text; only the
// top, height, text size, line wrapping and first text differ between callers.
template <class Label>
Label& label(ui::Window& window, const char* name, int top, int height, int size, bool multiline,
             const char* placeholder) {
  auto& text = window.AddControl<Label>(name);
  text.SetBounds(24, top, 236, height);
  text.SetTextSize(size);
  text.SetTextAlign(ui::StaticText::AlignCenter);
  text.SetMultiline(multiline);
  text.SetTextColor(kBlack);
  text.SetText(placeholder);
  return text;
}

}  // namespace

class AquaAboutBox& AquaAboutBox() {
  return ui::ImplicitInstance<class AquaAboutBox>(AquaAboutBox::ClassName);
}

void AquaAboutBox::Layout() {
  SetSize(284, 340);
  SetPlacement(PlacementMainScreen);
  // A document window's frame comes with a minimise button; Event_Open takes it away.
  SetFrameButtons(/*resizeable=*/false, /*minimize=*/true, /*close=*/true);
  SetTitle("");
}

void AquaAboutBox::CreateControls() { _CreateControls0(); }

void AquaAboutBox::_CreateControls0() {
  auto& icon = AddControl<ui::Canvas>("icon");
  icon.SetBackdrop(ambersolid48kb());
  icon.SetBounds(118, 25, 48, 47);
  icon.SetAcceptFocus(false);

  auto& name = label<ui::StaticText>(*this, "name", 84, 19, 14, false, "kAppName");
  name.SetBold(true);
  name.Open = [this](ui::RectControl& c) { name_Open(static_cast<ui::StaticText&>(c)); };

  auto& version = label<ui::StaticText>(*this, "version", 111, 12, 10, true, "app.shortVersion");
  version.Open = [this](ui::RectControl& c) { version_Open(static_cast<ui::StaticText&>(c)); };

  auto& description =
      label<ui::StaticText>(*this, "description", 131, 39, 11, true, "kAppAboutBoxDescription");
  description.Open = [this](ui::RectControl& c) {
    description_Open(static_cast<ui::StaticText&>(c));
  };

  auto& credits = AddControl<ui::EditField>("credits", /*multiline=*/true);
  credits.SetBounds(24, 168, 236, 109);
  credits.SetTextSize(10);
  credits.SetReadOnly(true);
  credits.SetColors(kBlack, kWhite);
  credits.SetText("kAppAboutBoxCredits");
  credits.Open = [this](ui::RectControl& c) { credits_Open(static_cast<ui::EditField&>(c)); };

  auto& copyright =
      label<ui::StaticText>(*this, "copyright", 295, 12, 10, true, "kAppCopyrightPrefix");
  copyright.Open = [this](ui::RectControl& c) { copyright_Open(static_cast<ui::StaticText&>(c)); };

  // The link is created last, so hiding it through hideControl only hides it and leaves the
  // window's height as it is.
  auto& homePage = label<StaticURL>(*this, "homePage", 307, 13, 10, false, "kAppHomePageString");
  homePage.SetUnderline(true);
  homePage.SetTextColor(ui::Color::FromRGB(0x0000CC));
  // This is StaticURL's own Open, raised after the label has taken its link look, so the handler
  // below can still change caption and address.
  homePage.Open = [this](StaticURL& c) { homePage_Open(c); };
}

void AquaAboutBox::name_Open(ui::StaticText& c) {
  ui::WithErrorLocation("AquaAboutBox.Name.Open", [&] { c.SetText("Melodrome"); });
}

void AquaAboutBox::version_Open(ui::StaticText& c) {
  ui::WithErrorLocation("AquaAboutBox.Version.Open", [&] { c.SetText(App().ShortVersion()); });
}

void AquaAboutBox::description_Open(ui::StaticText& c) {
  ui::WithErrorLocation("AquaAboutBox.Description.Open",
                        [&] { c.SetText("Plug-n-Play Keyboard Synthesizer"); });
}

void AquaAboutBox::credits_Open(ui::EditField& c) {
  ui::WithErrorLocation("AquaAboutBox.Credits.Open",
                        [&] { c.SetText(ui::ResourceText("licence.txt")); });
}

void AquaAboutBox::copyright_Open(ui::StaticText& c) {
  ui::WithErrorLocation("AquaAboutBox.Copyright.Open",
                        [&] { c.SetText(ui::ResourceText("copyright.txt")); });
}

void AquaAboutBox::homePage_Open(StaticURL& c) {
  ui::WithErrorLocation("AquaAboutBox.HomePage.Open", [&] {
    c.SetText("Quillfern Software");
    // With no address the link would open its caption instead, so an empty WebSiteURL hides it.
    c.URL = WebSiteURL;
    if (WebSiteURL.empty()) hideControl(c);
  });
}

void AquaAboutBox::Event_Open() {
  ui::WithErrorLocation(
      "AquaAboutBox.Open",
      [&] { SetFrameButtons(Resizeable(), /*minimize=*/false, /*close=*/true); }, ui::EndOfLine);
}

void AquaAboutBox::hideControl(ui::RectControl& c) {
  ui::WithErrorLocation("AquaAboutBox.HideControl", [&] {
    // Returning early on a hidden control keeps a second call from shrinking the window twice.
    if (!c.Visible()) return;
    int i = 0;
    while (&Control(i) != &c) ++i;
    // The last control has no next one to take the gap from: hiding it is all there is to do.
    if (i + 1 == ControlCount()) {
      c.SetVisible(false);
      return;
    }
    const int gap = Control(i + 1).Top() - c.Top();
    c.SetVisible(false);
    // The loop starts at i, so c itself moves up with the controls after it.
    for (int k = i; k < ControlCount(); ++k) Control(k).SetTop(Control(k).Top() - gap);
    SetHeight(Height() - gap);
  });
}

}  // namespace melodrome
