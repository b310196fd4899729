/*
 * Hands out one screen-sized picture, creating it on the first call and reusing it afterwards.
 */
#include "game/ui/ScreenBuffer.h"

#include "game/MainCanvas.h"
#include "javax/microedition/lcdui/Image.h"

namespace game {

javax::microedition::lcdui::Image& ScreenBuffer::image() {
    if (!picture) picture = javax::microedition::lcdui::Image::createImage(MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
    return *picture;
}

}  // namespace game
