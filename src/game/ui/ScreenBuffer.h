// A screen-sized picture kept between frames: the swing stage draws its
// world picture into it, and the briefing, level select and notices keep
// their menu background in it.
#pragma once

#include <memory>

namespace javax::microedition::lcdui {
class Image;
}

namespace game {

struct ScreenBuffer {
    std::shared_ptr<javax::microedition::lcdui::Image> picture;
    // The menu background in the picture is drawn again by the next paint.
    bool backgroundDirty = false;

    // The picture, made on first use (screen-sized, drawable).
    javax::microedition::lcdui::Image& image();
};

}  // namespace game
