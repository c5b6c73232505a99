// The link label: its colours, its strict click test and the road of its errors.

#include "shell/static_url.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/url_catcher.h"
#include "ui/framework/runtime_exception.h"
#include "ui/framework/window_registry.h"

namespace melodrome::testing {
namespace {

// The label's colours: blue at rest, magenta under the pointer, red while pressed. The design
// colour set in CreateControls is replaced by blue when the label opens.
constexpr ui::Color kBlue{0, 0, 255};
constexpr ui::Color kMagenta{255, 0, 255};
constexpr ui::Color kRed{255, 0, 0};
constexpr ui::Color kDesignColour{0, 0, 0xCC};

// A window holding one link label, with the owner's Open handler passed in by each test.
class LinkWindow : public ui::Window {
 public:
  explicit LinkWindow(std::function<void(StaticURL&)> ownersOpen)
      : ownersOpen_(std::move(ownersOpen)) {}
  void CreateControls() override {
    link = &AddControl<StaticURL>("link");
    link->SetBounds(10, 10, 100, 20);
    link->SetText("http://caption.example/");
    link->SetTextColor(kDesignColour);
    // The owner's handler, which the label runs after its own opening set-up.
    link->Open = ownersOpen_;
  }
  StaticURL* link = nullptr;

 private:
  std::function<void(StaticURL&)> ownersOpen_;
};

class LinkLabel : public ::testing::Test {
 protected:
  // Builds the window as the framework does, which opens the label.
  StaticURL& open(std::function<void(StaticURL&)> ownersOpen = [](StaticURL& l) {
    // The default owner gives the label an address, so a click opens that and not the caption.
    l.URL = "http://quillfern.example";
  }) {
    window = std::make_unique<LinkWindow>(std::move(ownersOpen));
    // Runs CreateControls and opens the label, which calls its Open. An error thrown there comes
    // out of this call.
    ui::BuildWindow(*window);
    return *window->link;
  }
  // The framework's road into the label: the control's own events.
  static bool press(StaticURL& l, int x, int y) { return base(l).MouseDown(l, x, y); }
  static void release(StaticURL& l, int x, int y) { base(l).MouseUp(l, x, y); }
  // Calling through the base reference reaches the label's overrides the way the framework's event
  // dispatch does.
  static ui::RectControl& base(StaticURL& l) { return l; }

  // Records each address the label opens, in order.
  UrlCatcher urls;
  std::unique_ptr<LinkWindow> window;
};

TEST_F(LinkLabel, OpensBlueAndUnderlinedBeforeTheOwnersOpenRuns) {
  ui::Color seenByOwner{};
  bool underlinedForOwner = false;
  StaticURL& link = open([&](StaticURL& l) {
    seenByOwner = l.TextColor();
    underlinedForOwner = l.Underline();
  });
  // Colour and underline are already in place when the owner's Open runs.
  EXPECT_EQ(seenByOwner, kBlue);
  EXPECT_TRUE(underlinedForOwner);
  EXPECT_EQ(link.TextColor(), kBlue);
}

TEST_F(LinkLabel, ColourFollowsThePointerAndTheButton) {
  StaticURL& link = open();
  base(link).MouseEnter(link);
  EXPECT_EQ(link.TextColor(), kMagenta);
  EXPECT_TRUE(press(link, 5, 5)) << "the press is taken, so the release comes to the label";
  EXPECT_EQ(link.TextColor(), kRed);
  release(link, 5, 5);
  EXPECT_EQ(link.TextColor(), kBlue) << "blue after a click, though the pointer still rests on it";
  base(link).MouseEnter(link);
  base(link).MouseExit(link);
  EXPECT_EQ(link.TextColor(), kBlue);
}

struct Release {
  int x, y;
  bool opens;
};

// With bounds 100 by 20, a release opens only for x from 1 to 99 and y from 1 to 19. Releases on
// the edges (0, 100, 20) or outside them do nothing.
TEST_F(LinkLabel, OnlyAReleaseStrictlyInsideOpensTheAddress) {
  StaticURL& link = open();
  ASSERT_EQ(link.Width(), 100);
  ASSERT_EQ(link.Height(), 20);
  const Release releases[] = {
      {0, 5, false}, {5, 0, false},  {99, 19, true},   {1, 1, true},
      {100, 5, false}, {5, 20, false}, {-3, 5, false}, {5, -1, false},
  };
  for (const Release& r : releases) {
    SCOPED_TRACE("release at " + std::to_string(r.x) + ", " + std::to_string(r.y));
    const std::size_t before = urls.urls().size();
    // Each release follows its own press at a point inside, so only the release position decides.
    press(link, 5, 5);
    release(link, r.x, r.y);
    EXPECT_EQ(urls.urls().size(), before + (r.opens ? 1u : 0u));
    if (r.opens) {
      EXPECT_EQ(urls.urls().back(), "http://quillfern.example");
    }
    // Back to blue after every release, whether or not the address opened.
    EXPECT_EQ(link.TextColor(), kBlue);
  }
}

TEST_F(LinkLabel, WithoutAnAddressTheCaptionIsOpened) {
  // An owner that sets no URL leaves the label to open its caption text.
  StaticURL& link = open([](StaticURL&) {});
  press(link, 5, 5);
  release(link, 50, 10);
  EXPECT_EQ(urls.urls(), std::vector<std::string>{"http://caption.example/"});
}

TEST_F(LinkLabel, RuntimeErrorOfTheOwnersOpenGainsBothLocationsAndGoesOn) {
  try {
    open([](StaticURL&) {
      // The owner's location is added first and the label's own after it, each joined by a
      // carriage return.
      ui::WithErrorLocation("Owner.Open", [] { throw ui::RuntimeException("broken"); });
    });
    FAIL() << "the error did not reach the window's builder";
  } catch (const ui::RuntimeException& error) {
    EXPECT_EQ(error.Message, "broken\rOwner.Open\rStaticURL.Open");
  }
}

TEST_F(LinkLabel, OtherErrorsPassUnchanged) {
  try {
    // Only a RuntimeException gains locations; any other exception reaches the builder unchanged.
    open([](StaticURL&) { throw std::logic_error("not ours"); });
    FAIL() << "the error did not reach the window's builder";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "not ours");
  }
}

}  // namespace
}  // namespace melodrome::testing
