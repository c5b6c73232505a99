// The shared picture: loaded once with its mask, retried while a resource is missing.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "ui/framework/picture.h"
#include "ui/picture_cache.h"

namespace melodrome {
namespace {

// Each test gets its own folder, named with the process id, holding a solid 48×48 picture as
// 168.png and its mask as 169.png, and makes it the picture resource folder; the tests call
// ambersolid48kb and mask48 only after this has run.
class PictureCache : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("melodrome-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    QImage picture(48, 48, QImage::Format_RGB32);
    // The colour 255, 170, 0 is the 0xFFAA00 that the first test expects back from every pixel.
    picture.fill(QColor(255, 170, 0));
    picture.save(QString::fromStdString((folder / "168.png").string()));
    // Opaque (black) on the left half, transparent (white) on the right.
    QImage mask(48, 48, QImage::Format_RGB32);
    // A white mask with its left 24 columns black: test points at x = 10 fall in the opaque half
    // and points at x = 40 in the transparent half.
    mask.fill(Qt::white);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 24; ++x) mask.setPixelColor(x, y, Qt::black);
    mask.save(QString::fromStdString((folder / "169.png").string()));
    ui::SetPictureResourceFolder(folder.string());
  }
  void TearDown() override {
    // Drops the cached pictures so that the next test loads from its own folder instead of getting
    // this test's object.
    ReleasePictures();
    ui::SetPictureResourceFolder("");
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(PictureCache, LoadsOnceWithItsMaskDrawnIn) {
  const auto picture = ambersolid48kb();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 48);
  // (10, 10) lies under a black mask pixel, so alpha 255; (40, 10) lies under white, so alpha 0.
  EXPECT_EQ(picture->PixelAt(10, 10).alpha, 255);
  EXPECT_EQ(picture->PixelAt(40, 10).alpha, 0);
  EXPECT_EQ(picture->PixelAt(10, 10).color, ui::Color::FromRGB(0xFFAA00));

  // With both files gone, a second call can only succeed by returning what the first call kept.
  std::filesystem::remove(folder / "168.png");
  std::filesystem::remove(folder / "169.png");
  EXPECT_EQ(ambersolid48kb(), picture) << "the second call reads nothing and returns the same object";
  EXPECT_EQ(ambersolid48kb()->PixelAt(40, 10).alpha, 0) << "the mask is not drawn twice";
}

TEST_F(PictureCache, MissingPictureGivesNoneAndIsTriedAgain) {
  // Renamed rather than deleted so that the same file can be put back at the same name later.
  std::filesystem::rename(folder / "168.png", folder / "168.away");
  EXPECT_FALSE(ambersolid48kb());
  // A second miss still gives none, and the call after the file is restored succeeds, so a failed
  // load is not kept.
  EXPECT_FALSE(ambersolid48kb());
  std::filesystem::rename(folder / "168.away", folder / "168.png");
  EXPECT_TRUE(ambersolid48kb()) << "a later call finds the resource";
}

TEST_F(PictureCache, MissingMaskLeavesThePictureUnmasked) {
  // Only the mask goes: the picture still loads, every pixel opaque, while mask48 on its own
  // reports none.
  std::filesystem::remove(folder / "169.png");
  const auto picture = ambersolid48kb();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->PixelAt(40, 10).alpha, 255);
  EXPECT_FALSE(mask48());
}

// A plain test with no fixture, so no test folder is set; releasing first keeps a picture cached
// by an earlier test from being checked instead.
TEST(PictureResources, TheProgramsOwnPictureAndMaskAreBuiltIn) {
  ReleasePictures();
  const auto mask = mask48();
  const auto picture = ambersolid48kb();
  ASSERT_TRUE(picture);
  ASSERT_TRUE(mask);
  EXPECT_EQ(picture->Width(), 48);
  EXPECT_EQ(picture->Height(), 48);
  EXPECT_EQ(mask->Width(), 48);
  EXPECT_EQ(picture->PixelAt(0, 0).alpha, 0) << "the corner lies outside the emblem";
  EXPECT_EQ(picture->PixelAt(24, 24).alpha, 255) << "the centre is part of the emblem";
  ReleasePictures();
}

}  // namespace
}  // namespace melodrome
