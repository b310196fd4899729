/*
 * Runs the level select as a horizontal band of cards, three levels to a card (a group), with its
 * state in game.browser. loadStep is called with rising steps: step 0 reads the titles and the
 * shared sprites, steps 1..kGroups each read a card and its three icons, and the next step places
 * the band and returns true. Offsets are in 1/256 px; scrollTo sets a target that scroll reaches
 * by elapsed time, and move changes the selection and scrolls when it leaves a card. updateInfo
 * runs the info box from idle to opening, shown and closing, rebuilding its lines when it opens.
 * draw, drawCard and drawInfo paint from this state, and drawCard also records where the selected
 * node is.
 */
#include "game/flow/LevelBrowser.h"

#include <algorithm>
#include <cstdint>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/flow/Assets.h"
#include "game/flow/LevelFacts.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/Popup.h"
#include "game/ui/TextPanel.h"
#include "game/world/FixedMath.h"
#include "game/world/FrameBoxes.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;
using world::FixedMath;
using world::FrameBoxes;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kInfoInk = 0x1B1B2F;

// Grades: 0 locked, 1 open but not played, 2..4 one to three pearls, 5 the alternative finish;
// levels out of range count as locked.
int gradeOf(Game& game, int level) {
    if (level < 1 || level > LevelBrowser::kLevels) return 0;
    return game.progress.levelGrade[static_cast<std::size_t>(level)];
}

// One group per stride: card width plus the gap between cards.
int stride(Game& game) { return game.browser.cardWidth + LevelBrowser::kCardGap; }

// The frame count is entry 4 of the current animation's data; a missing or shorter animation
// counts as having no frames.
int frameCount(const SpriteSheet& s) {
    const auto& a = s.getCurrentAnimation();
    return a && a->size() > 4 ? (*a)[4] : 0;
}

// Shows frame f of a sprite when it has one.
void drawFrame(Graphics& g, const LevelBrowser::SpriteRef& s, int f, int x, int y) {
    // Frames the sprite lacks are skipped, and setFrame is only called when the frame changes.
    if (!s || f >= frameCount(*s)) return;
    if (s->getFrame() != f) s->setFrame(f);
    s->draw(g, x, y);
}

const std::shared_ptr<BitmapFont>& infoFont(Game& game) { return game.fonts[Game::FONT_TEXT]; }

// The hint for a player who has not finished level 1 yet.
int hintText(Game& game) {
    return game.progress.selectedLevel == 1 ? LevelBrowser::kHintText : LevelBrowser::kFindLevelOneText;
}
}  // namespace

// Titles are separated by '|': "A|B" gives titles[1] = "A" and titles[2] = "B". Index 0 stays
// empty, later levels stay empty when parts run out, and parts past kLevels are ignored.
void LevelBrowser::splitTitles(const std::string& text, std::array<std::string, kLevels + 1>& titles) {
    std::fill(titles.begin(), titles.end(), std::string());
    std::size_t start = 0;
    for (int level = 1; level <= kLevels && start <= text.size(); ++level) {
        const std::size_t bar = text.find('|', start);
        titles[static_cast<std::size_t>(level)] = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

void LevelBrowser::prepare(Game& game) {
    State& s = game.browser;
    // 85% of the width within 256..360; a 640-wide screen gives 544, held at 360.
    s.cardWidth = std::clamp(kW * 85 / 100, 256, 360);
    s.cardHeight = std::clamp(kH * 90 / 100, 320, 440);
    s.infoMode = INFO_IDLE;
    s.infoClock = 0;
    s.infoLevel = -1;
    game.screenBuffer.backgroundDirty = true;
}

// Returns false for step 0 and for steps 1..kGroups; any later step places the band and returns
// true.
bool LevelBrowser::loadStep(Game& game, int step, bool withIntro) {
    State& s = game.browser;
    if (step == 0) {
        if (!s.titlesRead) {
            splitTitles(Assets::text(game, kTitlesText), s.titles);
            s.titlesRead = true;
        }
        for (std::size_t i = 0; i < s.frameTiles.size(); ++i)
            if (!s.frameTiles[i]) s.frameTiles[i] = Assets::sprite(game, kFrameTiles[i], false);
        if (!s.filler) s.filler = Assets::sprite(game, kFiller, true);
        if (!s.marker) s.marker = Assets::sprite(game, kMarker, true);
        if (!s.lock) s.lock = Assets::sprite(game, kLock, false);
        if (!s.nameTag) s.nameTag = Assets::sprite(game, kNameTag, false);
        if (!s.pearls) s.pearls = Assets::sprite(game, kPearls, false);
        return false;
    }
    if (step <= kGroups) {
        const int g = step - 1;
        // Group g holds levels 3g+1..3g+3, so step 1 reads group 0's card and the icons of levels
        // 1..3.
        if (!s.cards[static_cast<std::size_t>(g)]) {
            s.cards[static_cast<std::size_t>(g)] = Assets::sprite(game, kCards[static_cast<std::size_t>(g)], false);
            for (int level = 3 * g + 1; level <= 3 * g + 3; ++level)
                s.icons[static_cast<std::size_t>(level)] = Assets::sprite(game, kIcons[static_cast<std::size_t>(level)], true);
        }
        return false;
    }
    // The last step places the band.
    const format::Progress& p = game.progress;
    const int level = std::clamp(p.selectedLevel, 1, kLevels);
    // The hint shows while level 1 has a grade below 2, that is, until it has been finished.
    const bool hint = p.levelGrade[1] < 2;
    // With the intro the band starts one screen width (kW * 256) to the left and scrolls in. With
    // the hint and no intro it keeps its offset and scrolls; with neither it jumps to the level.
    if (withIntro)
        s.offset = offsetFor(game, level) - kW * 256;
    else if (!hint)
        s.offset = offsetFor(game, level);
    s.target = s.offset;
    s.scrollMs = 0;
    if (hint) showHint(game);
    if (hint || withIntro) scrollTo(game, level, kScrollMs);
    return true;
}

bool LevelBrowser::settled(const Game& game) { return game.browser.offset == game.browser.target; }

int LevelBrowser::offsetFor(Game& game, int level) {
    const State& s = game.browser;
    // The group's left edge less the margin that centres a card, in 1/256 px: level 4, stride 380,
    // card 360, kW 640 give (380 - 140) * 256 = 61440.
    return (((level - 1) / 3) * stride(game) - (kW - s.cardWidth) / 2) * 256;
}

void LevelBrowser::scrollTo(Game& game, int level, int durationMs) {
    State& s = game.browser;
    s.scrollFrom = s.offset;
    s.target = offsetFor(game, level);
    // At least 1 ms, so scroll never divides by zero.
    s.scrollMs = std::max(durationMs, 1);
    s.scrollElapsed = 0;
}

void LevelBrowser::scroll(Game& game, int ms) {
    State& s = game.browser;
    if (s.offset == s.target) return;
    // By elapsed time, so that it ends exactly on the target.
    s.scrollElapsed = std::min(s.scrollElapsed + std::max(ms, 0), s.scrollMs);
    // 64-bit, because a span in 1/256 px times the elapsed ms can overflow an int.
    const std::int64_t span = std::int64_t{s.target} - s.scrollFrom;
    s.offset = s.scrollElapsed >= s.scrollMs ? s.target
                                              : static_cast<int>(s.scrollFrom + span * s.scrollElapsed / s.scrollMs);
}

void LevelBrowser::move(Game& game, int direction) {
    format::Progress& p = game.progress;
    const int level = std::clamp(p.selectedLevel, 1, kLevels);
    bool leaves, wrapped;
    int next;
    if (direction < 0) {
        // Moving left leaves the card from its first level and moving right from its third;
        // wrapping between 1 and kLevels takes the longer kWrapScrollMs.
        leaves = level % 3 == 1;
        wrapped = level == 1;
        next = wrapped ? kLevels : level - 1;
    } else {
        leaves = level % 3 == 0;
        wrapped = level == kLevels;
        next = wrapped ? 1 : level + 1;
    }
    p.selectedLevel = next;
    if (leaves) scrollTo(game, next, wrapped ? kWrapScrollMs : kScrollMs);
    // The hint follows the selection.
    if (Popup::visible(game) && game.popup.marked) showHintText(game);
}

// The hint stands in the strip above the band: the room below it is the
// info box's.
void LevelBrowser::showHintText(Game& game) {
    Popup::show(game, Assets::text(game, hintText(game)));
    // Placed halfway down the strip above the band, less game.popup.extra.
    Popup::moveTo(game, (bandTop(game) - game.popup.extra) / 2);
}

void LevelBrowser::showHint(Game& game) {
    showHintText(game);
    Popup::open(game);
    game.popup.marked = true;
}

std::string LevelBrowser::infoText(Game& game, int level) {
    const int grade = gradeOf(game, level);
    // Locked until the level before is finished.
    if (grade == 0)
        return Assets::text(game, kLockedText) + (gradeOf(game, level - 1) == 1 ? Assets::text(game, kOpensAfterText) : std::string());
    // The name is on the tag already: the box says what to do and how it went.
    std::string text = LevelFacts::goalLine(game, level);
    auto line = [&text](const std::string& more) { text += (text.empty() ? "" : "\\n") + more; };
    if (grade == 1) {
        // A first play starts without a briefing, so the box tells what is new.
        if (const std::string fresh = LevelFacts::newLine(game, level); !fresh.empty()) line(fresh);
        line(Assets::text(game, kNotPlayedText));
    } else {
        // The alternative finish is a finish: three pearls.
        const int pearls = grade == 5 ? 3 : std::min(grade - 1, 3);
        const int best = game.progress.levelScore[static_cast<std::size_t>(level)];
        line(Assets::text(game, kPearlsText) + " " + std::to_string(pearls) + "/3   " + Assets::text(game, kBestScoreText) + " " +
             std::to_string(best));
    }
    return text;
}

void LevelBrowser::updateInfo(Game& game, int ms) {
    State& s = game.browser;
    const int level = game.progress.selectedLevel;
    // Capped: the box may stay shown for as long as the player likes.
    s.infoClock = std::min(s.infoClock + std::max(ms, 0), 1 << 20);
    switch (s.infoMode) {
    case INFO_IDLE:
        // In idle, a new selection restarts the rest timer; after kRestMs on one level the text is
        // wrapped to kW - 270 and the box opens.
        if (level != s.infoLevel) {
            s.infoLevel = level;
            s.infoClock = 0;
        } else if (s.infoClock >= kRestMs) {
            const auto& font = infoFont(game);
            s.infoLines = font ? TextPanel::wrap(infoText(game, level), *font, kW - 270) : std::vector<std::string>{};
            // The line count times the font height, plus 5 px.
            s.infoHeight = static_cast<int>(s.infoLines.size()) * (font ? font->height() : 0) + 5;
            s.infoMode = INFO_OPENING;
            s.infoClock = 0;
        }
        break;
    case INFO_OPENING:
    case INFO_SHOWN:
        // A move takes the box away at once: it never names another level.
        if (level != s.infoLevel) {
            s.infoMode = INFO_IDLE;
            s.infoLevel = level;
            s.infoClock = 0;
            s.infoLines.clear();
        } else if (s.infoMode == INFO_OPENING && s.infoClock >= kInfoSlideMs) {
            s.infoMode = INFO_SHOWN;
        }
        break;
    // INFO_CLOSING: after the slide the box goes back to idle and starts timing the rest again.
    default:
        if (s.infoClock >= kInfoSlideMs) {
            s.infoMode = INFO_IDLE;
            s.infoClock = 0;
        }
        break;
    }
}

void LevelBrowser::updateSprites(Game& game, int ms) {
    State& s = game.browser;
    if (s.filler) s.filler->update(ms);
    if (s.marker) s.marker->update(ms);
    const int level = game.progress.selectedLevel;
    // Only the selected level's icon animates.
    if (level >= 1 && level <= kLevels && s.icons[static_cast<std::size_t>(level)])
        s.icons[static_cast<std::size_t>(level)]->update(ms);
}

int LevelBrowser::bandTop(Game& game) { return (kH - game.browser.cardHeight) / 2; }

// Whole pixels of the offset divided by the stride; floorDiv gives negative groups while the intro
// starts left of group 0.
int LevelBrowser::firstVisibleGroup(Game& game) { return FixedMath::floorDiv(game.browser.offset >> 8, stride(game)); }

void LevelBrowser::draw(Game& game, Graphics& g, int dy) {
    const State& s = game.browser;
    g.setClip(0, 0, kW, kH);
    const int first = firstVisibleGroup(game);
    // Four groups from the first visible one, each placed at its stride position less the scroll
    // in whole pixels.
    for (int group = first; group < first + 4; ++group) drawCard(game, g, group, group * stride(game) - (s.offset >> 8), dy);
    // Above and below the band.
    const int top = bandTop(game) + dy, bottom = top + s.cardHeight;
    // Tile 8 fills the screen above and below the band, each tile centred in its step.
    if (const SpriteRef& fill = s.frameTiles[8]) {
        const int half = kTileStep / 2;
        for (int x = 0; x < kW; x += kTileStep) {
            for (int y = top - kTileStep; y > -kTileStep; y -= kTileStep) fill->draw(g, x + half, y + half);
            for (int y = bottom; y < kH; y += kTileStep) fill->draw(g, x + half, y + half);
        }
    }
}

void LevelBrowser::drawCard(Game& game, Graphics& g, int group, int x, int dy) {
    const State& s = game.browser;
    const int top = bandTop(game) + dy, centre = top + s.cardHeight / 2;
    // Filler and edges are drawn even for groups outside 0..kGroups - 1, so the band runs on past
    // its ends.
    if (s.filler)
        for (int tx = x; tx < x + stride(game); tx += kTileStep) s.filler->draw(g, tx, top);
    // The band's edges.
    for (int tx = x, column = 0; tx < x + stride(game); tx += kTileStep, column = (column + 1) & 3) {
        drawFrame(g, s.frameTiles[static_cast<std::size_t>(column)], 0, tx, top);
        drawFrame(g, s.frameTiles[static_cast<std::size_t>(4 + column)], 0, tx, top + s.cardHeight);
    }
    if (group < 0 || group >= kGroups) return;
    const SpriteRef& card = s.cards[static_cast<std::size_t>(group)];
    if (!card) return;
    card->draw(g, x, centre);

    const int selected = game.progress.selectedLevel;
    const FrameBoxes boxes(*card, 0);
    bool tagFound = false;
    int tagX = 0, tagY = 0;
    for (int i = 0; i < boxes.count(); ++i) {
        const FrameBoxes::Box box = boxes.at(i);
        // Box kinds 3..5 mark the name-tag spots of the card's three levels; only the selected
        // level's spot is kept.
        if (box.kind >= 3 && box.kind <= 5) {
            if (3 * group + box.kind - 2 == selected) {
                tagFound = true;
                tagX = x + box.x;
                tagY = centre + box.y;
            }
            continue;
        }
        // Kinds 0..2 are the nodes of levels 3g+1..3g+3.
        if (box.kind < 0 || box.kind > 2) continue;
        const int level = 3 * group + 1 + box.kind;
        const int ix = x + box.x, iy = centre + box.y;
        const int grade = gradeOf(game, level);
        const bool isSelected = level == selected;
        // The marker goes behind the selected node only when it is open.
        if (isSelected && grade > 0 && s.marker) s.marker->draw(g, ix, iy);
        // Every locked level shows its lock, selected or not.
        if (grade == 0) drawFrame(g, s.lock, 0, ix, iy);
        const SpriteRef& icon = s.icons[static_cast<std::size_t>(level)];
        // Icons are drawn only when their extent reaches the screen horizontally.
        if (icon && ix + icon->getExtentX() > 0 && ix - icon->getExtentX() < kW) {
            if (isSelected) {
                // The selected icon moves to frame 1 when it has one; the others go back to frame
                // 0.
                if (icon->getFrame() == 0 && frameCount(*icon) > 1) icon->setFrame(1);
            } else if (icon->getFrame() != 0) {
                icon->setFrame(0);
            }
            icon->draw(g, ix, iy);
        }
        if (grade >= 2) drawFrame(g, s.pearls, grade == 5 ? 3 : grade - 1, ix, iy);
        // Frame 0 of the lock is drawn under the icon and frame 1 over it.
        if (grade == 0) drawFrame(g, s.lock, 1, ix, iy);
        // The selected node's number is on its name tag, which covers this spot.
        if (icon && icon->getCurrentAnimation() && !isSelected)
            drawLevelNumber(game, g, level, ix, iy + icon->getExtentY() - icon->getRefY());
        if (isSelected) {
            // Written through game.browser, since s is a const view.
            game.browser.selectedX = ix;
            game.browser.selectedY = iy;
        }
    }
    if (tagFound)
        drawNameTag(game, g, tagX, tagY,
                    std::to_string(selected) + ". " + s.titles[static_cast<std::size_t>(std::clamp(selected, 0, kLevels))]);
}

void LevelBrowser::drawLevelNumber(Game& game, Graphics& g, int level, int x, int iconBottom) {
    const auto& font = game.fonts[Game::FONT_ITEMS];
    if (!font) return;
    font->drawString(g, std::to_string(level), x, iconBottom - font->height() / 2, Graphics::TOP | Graphics::HCENTER);
}

void LevelBrowser::drawNameTag(Game& game, Graphics& g, int x, int y, const std::string& title) {
    const State& s = game.browser;
    const auto& font = infoFont(game);
    // The band is the text's width plus 8 and at least 28 tall, with the tag's frame 0 at its left
    // end and frame 1 at its right.
    const int w = font ? font->stringWidth(title) + 8 : 8;
    const int h = std::max(font ? font->height() + 4 : 0, 28);
    drawFrame(g, s.nameTag, 0, x, y);
    g.setColor(kNameBand);
    g.fillRect(x, y - h / 2, w, h);
    if (font) font->drawString(g, title, x + 4, y - h / 2 + 2, Graphics::TOP | Graphics::LEFT);
    drawFrame(g, s.nameTag, 1, x + w, y);
}

void LevelBrowser::drawInfo(Game& game, Graphics& g) {
    const State& s = game.browser;
    if (s.infoMode == INFO_IDLE || s.infoLines.empty()) return;
    const auto& font = infoFont(game);
    if (!font) return;
    // The box rises out of the band's lower edge while it opens and sinks
    // back while it closes; the rope edges sit outside the text.
    const int full = s.infoHeight + 12;
    int shown = full;
    // While opening, 150 of a 300 ms slide shows half the box.
    if (s.infoMode == INFO_OPENING) shown = full * std::min(s.infoClock, kInfoSlideMs) / kInfoSlideMs;
    if (s.infoMode == INFO_CLOSING) shown = full * (kInfoSlideMs - std::min(s.infoClock, kInfoSlideMs)) / kInfoSlideMs;
    // It drops out of the band's lower edge, clear of the cards, and a box
    // too tall for the room below rises over the band's foot instead of
    // running off the screen.
    const int w = kW - 250, x = (kW - w) / 2;
    // Just below the band, but never so low that the box runs off the screen.
    const int top = std::min(bandTop(game) + s.cardHeight + 4, kH - full - 2);
    // The box slides down from top - full to top, and the clip shows only what has passed below
    // top.
    const int y = top - full + shown;
    g.setClip(x, top, w, shown + 6);
    for (int tx = x; tx < x + w; tx += kTileStep) {
        drawFrame(g, s.frameTiles[0], 0, tx, y);
        drawFrame(g, s.frameTiles[4], 0, tx, y + full);
    }
    // The rope tiles reach further into the box than its 6-px edges: the
    // text's ground goes over them.
    g.setColor(0xFFFFFF);
    // White ground between the 6-px edges, with a drawn line on each side.
    g.fillRect(x, y + 6, w, full - 12);
    g.setColor(kInfoInk);
    g.drawLine(x, y + 6, x, y + full - 7);
    g.drawLine(x + w - 1, y + 6, x + w - 1, y + full - 7);
    int ty = y + 8;
    for (const std::string& line : s.infoLines) {
        font->drawString(g, line, kW / 2, ty, Graphics::TOP | Graphics::HCENTER);
        ty += font->height();
    }
    g.setClip(0, 0, kW, kH);
}

}  // namespace game::flow
