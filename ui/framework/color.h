#pragma once

#include <cstdint>

namespace ui {

struct Color {
  std::uint8_t red = 0, green = 0, blue = 0;

  // Takes 0xRRGGBB, so 0x336699 gives red 0x33, green 0x66 and blue 0x99.
  static constexpr Color FromRGB(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
  }
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace ui
