#include "app/file_types.h"

namespace melodrome::FileTypes {

std::unique_ptr<ui::FileType> pText;

void _Initialize() {
  pText = std::make_unique<ui::FileType>();
  pText->SetName("text");
  pText->SetExtensions("");
  pText->SetMacType("TEXT");
  pText->SetMacCreator("R*ch");
  // Taking the text form registers the type, now that all four values are in place.
  pText->TextForm();
}

void Release() { pText.reset(); }

}  // namespace melodrome::FileTypes
