/*
 * Draws the pictures below the text of Help's pages. load fills game.menus.helpSprites once, in a
 * fixed order: crab, flight, the six targets, each reward item whose sprite id is not negative,
 * and the pearls last. The painters find their sprites by that order through kCrab, kFlight,
 * kFirstTarget, kFirstItem and back(), so load and the painters must keep the same layout. paint
 * takes the room between the bottom of the panel's text and the softkey bar and hands it to the
 * page's painter by menu number. Every page stands its pictures on a rounded paper card and writes
 * its labels in the text font.
 */
#include "game/flow/HelpPictures.h"

#include <algorithm>
#include <string>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/flow/Assets.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/RewardScreen.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/TextPanel.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kGap = 24, kArc = 24, kFrame = 3, kCaptionGap = 10, kKeyPad = 12, kRowGap = 8;
// helpSprites: the crab, the puffer in flight, the targets, then the bonus items.
constexpr int kCrab = 0, kFlight = 1, kFirstTarget = 2;
// The first bonus item's slot: 2 + 6 targets = 8. This holds only while load pushes the crab,
// flight and targets first.
constexpr int kFirstItem = kFirstTarget + static_cast<int>(HelpPictures::kTargetSprites.size());
constexpr int kItemColumns = 4;

const TextPanel::FontRef& textFont(Game& game) { return game.fonts[Game::FONT_TEXT]; }

// A slot out of range gives a shared empty ref, so callers test the ref instead of reading past
// the vector.
const TextPanel::SpriteRef& sprite(Game& game, int slot) {
    static const TextPanel::SpriteRef none;
    const auto& sprites = game.menus.helpSprites;
    return slot >= 0 && slot < static_cast<int>(sprites.size()) ? sprites[static_cast<std::size_t>(slot)] : none;
}

void card(Graphics& g, int x, int y, int w, int h) {
    g.setColor(HelpPictures::kPaper);
    g.fillRoundRect(x, y, w, h, kArc, kArc);
    g.setColor(HelpPictures::kInk);
    // The border is drawn kFrame times, each one inset by a pixel with the arc shrunk by 2, which
    // gives a 3-px frame that follows the corners.
    for (int i = 0; i < kFrame; ++i)
        g.drawRoundRect(x + i, y + i, w - 1 - 2 * i, h - 1 - 2 * i, kArc - 2 * i, kArc - 2 * i);
}

void write(Game& game, Graphics& g, const std::string& text, int x, int y, int anchor) {
    const auto& font = textFont(game);
    if (!font) return;
    // TOP is always added to the anchor, so callers pass only the horizontal part and y is the
    // text's top.
    if (!font->pictureMode()) font->setTextColour(HelpPictures::kInk);
    font->drawString(g, text, x, y, anchor | Graphics::TOP);
}

int textWidth(Game& game, const std::string& text) { return textFont(game) ? textFont(game)->stringWidth(text) : 0; }
int lineHeight(Game& game) { return textFont(game) ? textFont(game)->height() : 0; }

// Centred on (cx, cy) by its drawing extents.
void drawCentred(Game& game, Graphics& g, int slot, int cx, int cy) {
    const auto& s = sprite(game, slot);
    if (!s || !s->getCurrentAnimation()) return;
    // A sprite draws about its reference point, so shifting by ref minus half the extent centres
    // its box; extent 40x20 with ref (10,5) draws at (cx - 10, cy - 5).
    s->draw(g, cx - s->getExtentX() / 2 + s->getRefX(), cy - s->getExtentY() / 2 + s->getRefY());
}

// A missing sprite counts as 0 tall, so the layouts that use this still work out.
int spriteHeight(Game& game, int slot) {
    const auto& s = sprite(game, slot);
    return s && s->getCurrentAnimation() ? s->getExtentY() : 0;
}

// The swing stage (crab and puffer) and the crash stage (the targets), each
// on its card with its name.
void paintHowToPlay(Game& game, Graphics& g, int top, int bottom) {
    // Two cards side by side with three gaps: on a 640-wide screen each is (640 - 72) / 2 = 284
    // wide.
    const int w = (kW - 3 * kGap) / 2, h = bottom - top;
    const int captionY = top + kGap / 2, pictureTop = captionY + lineHeight(game) + kCaptionGap;
    // The middle of the picture area, which starts below the caption and ends half a gap above the
    // cards' bottom.
    const int middle = (pictureTop + bottom - kGap / 2) / 2;
    for (int side = 0; side < 2; ++side) {
        const int x = kGap + side * (w + kGap);
        card(g, x, top, w, h);
        write(game, g, Assets::text(game, side == 0 ? HelpPictures::kSwingStageText : HelpPictures::kCrashStageText), x + w / 2,
              captionY, Graphics::HCENTER);
    }
    // The crab sits a third of the way across the left card, a quarter of its height below the
    // middle; the puffer sits three quarters across, raised by half its height.
    drawCentred(game, g, kCrab, kGap + w / 3, middle + spriteHeight(game, kCrab) / 4);
    drawCentred(game, g, kFlight, kGap + 3 * w / 4, middle - spriteHeight(game, kFlight) / 2);
    // Six targets give perRow 3: two rows of three in the right card, the first row h/5 above the
    // middle and the second h/5 below it.
    const int targets = static_cast<int>(HelpPictures::kTargetSprites.size()), perRow = targets / 2;
    const int x0 = 2 * kGap + w, cell = w / perRow;
    for (int i = 0; i < targets; ++i) {
        const int row = i / perRow, col = i % perRow;
        drawCentred(game, g, kFirstTarget + i, x0 + cell * col + cell / 2, middle + (row == 0 ? -1 : 1) * (h / 5));
    }
}

// Each key on its cap, and what it does beside it.
void paintControls(Game& game, Graphics& g, int top, int bottom) {
    // Key labels are the even text ids from kFirstKeyText, and their descriptions the odd ones
    // after them; every cap takes the widest label's width plus padding on both sides.
    int capW = 0;
    for (int row = 0; row < HelpPictures::kKeyRows; ++row)
        capW = std::max(capW, textWidth(game, Assets::text(game, HelpPictures::kFirstKeyText + 2 * row)));
    capW += 2 * kKeyPad;
    const int rowH = lineHeight(game) + kKeyPad, step = rowH + kRowGap;
    // The card fits all the rows with a gap above and below, less the gap after the last row, but
    // never more than the room there is; a row that would cross the card's bottom stops the loop.
    const int h = std::min(bottom - top, HelpPictures::kKeyRows * step + 2 * kGap - kRowGap);
    card(g, kGap, top, kW - 2 * kGap, h);
    const int capX = 2 * kGap;
    for (int row = 0; row < HelpPictures::kKeyRows; ++row) {
        const int y = top + kGap + row * step;
        if (y + rowH > top + h) break;
        g.setColor(HelpPictures::kKeyCap);
        g.fillRoundRect(capX, y, capW, rowH, kArc / 2, kArc / 2);
        g.setColor(HelpPictures::kInk);
        g.drawRoundRect(capX, y, capW - 1, rowH - 1, kArc / 2, kArc / 2);
        write(game, g, Assets::text(game, HelpPictures::kFirstKeyText + 2 * row), capX + capW / 2, y + kKeyPad / 2,
              Graphics::HCENTER);
        write(game, g, Assets::text(game, HelpPictures::kFirstKeyText + 2 * row + 1), capX + capW + kGap, y + kKeyPad / 2,
              Graphics::LEFT);
    }
}

// The bonus items that can be offered, each with its name.
void paintBonusItems(Game& game, Graphics& g, int top, int bottom) {
    card(g, kGap, top, kW - 2 * kGap, bottom - top);
    // Four columns and two rows of cells share the inside of the card.
    const int cellW = (kW - 4 * kGap) / kItemColumns, cellH = (bottom - top - kGap) / 2;
    int shown = 0;
    for (int k = 0; k < RewardScreen::kItems; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Items with a negative sprite id got no slot in load, so they are skipped here, and shown
        // counts only those with pictures; kFirstItem + shown then matches the slot load gave
        // each.
        if (RewardScreen::kSprites[i] < 0) continue;
        const int col = shown % kItemColumns, row = shown / kItemColumns;
        // The picture and its name as one group in the middle of the cell.
        const int pictureH = spriteHeight(game, kFirstItem + shown), groupH = pictureH + kCaptionGap + lineHeight(game);
        // Picture and caption are centred as one group in the cell; for a 60-px picture and a
        // 20-px line in a 150-px cell, the group is 90 tall and starts 30 px down.
        const int cx = 2 * kGap + col * cellW + cellW / 2, y = top + kGap / 2 + row * cellH + (cellH - groupH) / 2;
        drawCentred(game, g, kFirstItem + shown, cx, y + pictureH / 2);
        write(game, g, Assets::text(game, RewardScreen::kLabels[i]), cx, y + pictureH + kCaptionGap, Graphics::HCENTER);
        ++shown;
    }
}
// One, two and three pearls, each beside what earns it.
void paintPearls(Game& game, Graphics& g, int top, int bottom) {
    const auto& sprites = game.menus.helpSprites;
    // The pearls are the last sprite pushed by load.
    const auto& pearls = sprites.empty() ? nullptr : sprites.back();
    if (!pearls || !pearls->getCurrentAnimation()) return;
    const int rowH = std::max(pearls->getExtentY(), lineHeight(game)) + kRowGap;
    const int h = std::min(bottom - top, 3 * rowH + 2 * kGap - kRowGap);
    card(g, kGap, top, kW - 2 * kGap, h);
    const int pearlsX = 2 * kGap + pearls->getExtentX() / 2, textX = 3 * kGap + pearls->getExtentX();
    for (int grade = 1; grade <= 3; ++grade) {
        const int y = top + kGap + (grade - 1) * rowH;
        if (y + rowH > top + h) break;
        // Each grade has its own block of frames: grade 1 shows frame 6, grade 2 frame 12 and
        // grade 3 frame 18.
        pearls->setFrame(grade * HelpPictures::kPearlFramesPerGrade);
        // The last slot is the pearls sprite just set to the grade's frame.
        drawCentred(game, g, static_cast<int>(sprites.size()) - 1, pearlsX, y + (rowH - kRowGap) / 2);
        write(game, g, Assets::text(game, HelpPictures::kFirstPearlText + grade - 1), textX, y + (rowH - kRowGap - lineHeight(game)) / 2,
              Graphics::LEFT);
    }
}
}  // namespace

// A filled list means it is already loaded; reading the sprites once keeps the slot order the
// painters rely on.
void HelpPictures::load(Game& game) {
    auto& sprites = game.menus.helpSprites;
    if (!sprites.empty()) return;
    sprites.push_back(Assets::sprite(game, kCrabSprite, false));
    sprites.push_back(Assets::sprite(game, kFlightSprite, false));
    for (int id : kTargetSprites) sprites.push_back(Assets::sprite(game, id, false));
    for (int id : RewardScreen::kSprites)
        if (id >= 0) sprites.push_back(Assets::sprite(game, id, false));
    sprites.push_back(Assets::sprite(game, kPearlsSprite, false));
}

void HelpPictures::paint(Game& game, Graphics& g, int menu, const TextPanel& p) {
    const int text = p.contentTop() + p.contentHeight();
    // The pictures take what is left between the panel's text plus a gap and half a gap above the
    // softkey bar.
    const int top = text + kGap, bottom = kH - game.canvas.softkeyBarHeight - kGap / 2;
    g.setClip(0, 0, kW, kH);
    switch (menu) {
    case kHelpMenu:
        // Help's own picture is centred in the room below the text, but its top is never placed
        // above top.
        if (auto image = Assets::image(game, kHelpPicture))
            g.drawImage(image, kW / 2, std::max(top, (text + kH - image->getHeight()) / 2), Graphics::HCENTER | Graphics::TOP);
        break;
    case kPearlsPage: paintPearls(game, g, top, bottom); break;
    case kHowToPlayPage: paintHowToPlay(game, g, top, bottom); break;
    case kControlsPage: paintControls(game, g, top, bottom); break;
    case kBonusItemsPage: paintBonusItems(game, g, top, bottom); break;
    default: break;
    }
}

}  // namespace game::flow
