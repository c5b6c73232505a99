// The six preset buttons.

#include "synth/window1.h"
#include "ui/framework/text.h"

namespace melodrome {

void Window1::Preset_Open(int index) { Preset(index).SetCaption(ui::Str(index)); }

}  // namespace melodrome
