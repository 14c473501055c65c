// The screen as the machine starts it: the text layer and the graphics plane, and the platform
// that every operation on them charges.
#include "services/screen/screen.hpp"

namespace velumo {

Screen::Screen(Platform& platform_, int text_rows, ColourModel model)
    : platform(&platform_), text(text_rows), plane(model) {}

}  // namespace velumo
