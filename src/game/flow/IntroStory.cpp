/*
 * Plays the picture story as a phase machine kept in game.intro. advance adds the frame's time and
 * ends every phase whose time has run out, carrying the rest into the next one, except a shown
 * caption, which waits for turnPage. endPhase picks the next phase; it wraps a caption into lines
 * when the box is about to open and moves the picture, page and caption counters on once the box
 * has closed. paint reads phase and clock to slide pictures, fade the loading colour in and out
 * and unroll the caption box. The screen's update waits kDelayFrames frames before advancing, and
 * on the story's end or a skip it marks the intro as seen and loads the level select's intro.
 */
#include "game/flow/IntroStory.h"

#include <algorithm>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/Assets.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuBackground.h"
#include "game/flow/StateMachine.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/TextPanel.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kIntroSeenFlag = 2;
constexpr int kTextMargin = 24, kBoxInset = 40;
// 2 pages of 2 pictures give 4 captions, kFirstCaption to kFirstCaption + 3.
constexpr int kPictureCount = static_cast<int>(IntroStory::kPages.size() * IntroStory::kPages[0].size());

// Each phase indexes kPhaseMs: OPEN 1400 ms, WAIT 600, BOX_OPENING 300, BOX_SHOWN 3600,
// BOX_CLOSING 300, NEXT_PICTURE 500, NEXT_PAGE 500 and CLOSE 1400.
enum Phase : int { OPEN = 0, WAIT, BOX_OPENING, BOX_SHOWN, BOX_CLOSING, NEXT_PICTURE, NEXT_PAGE, CLOSE };

const BitmapFont* captionFont(Game& game) { return game.fonts[Game::FONT_TEXT].get(); }

// The picture stands above the caption, which opens under it.
constexpr int kPictureY = kH / 2 - 70, kCaptionGap = 20;

void drawPicture(Game& game, Graphics& g, int page, int picture, int dx, int dy) {
    // Only the page is range-checked; NEXT_PICTURE asks for picture - 1 only after picture has
    // been raised to at least 1.
    if (page < 0 || page >= static_cast<int>(IntroStory::kPages.size())) return;
    const int id = IntroStory::kPages[static_cast<std::size_t>(page)][static_cast<std::size_t>(picture)];
    if (auto image = Assets::image(game, id)) g.drawImage(image, kW / 2 + dx, kPictureY + dy, Graphics::HCENTER | Graphics::VCENTER);
}

// Where the caption box starts: under the tallest picture of the story.
int captionTop(Game& game) {
    int bottom = kPictureY;
    for (const auto& page : IntroStory::kPages)
        for (const int id : page)
            if (auto image = Assets::image(game, id)) bottom = std::max(bottom, kPictureY + image->getHeight() / 2);
    return std::min(bottom + kCaptionGap, kH - 150);
}
}  // namespace

void IntroStory::endPhase(Game& game) {
    State& s = game.intro;
    // advance overwrites the cleared clock with the time left over from the phase that ended.
    s.clock = 0;
    switch (s.phase) {
    case OPEN: s.phase = WAIT; break;
    case WAIT: {
        // A caption counter past the picture count gives an empty caption.
        const std::string caption = s.caption < kPictureCount ? Assets::text(game, kFirstCaption + s.caption) : "";
        const BitmapFont* font = captionFont(game);
        if (!caption.empty() && font) {
            s.lines = TextPanel::wrap(caption, *font, kW - 2 * kBoxInset - 2 * kTextMargin);
            // One more row for the prompt.
            s.boxHeight = static_cast<int>(s.lines.size() + 1) * font->height() + 12;
            s.phase = BOX_OPENING;
        } else {
            // An empty caption or a missing font goes straight to BOX_CLOSING with a height of 0,
            // so no box is drawn and the counters still move on.
            s.lines.clear();
            s.boxHeight = 0;
            s.phase = BOX_CLOSING;
        }
        break;
    }
    case BOX_OPENING: s.phase = BOX_SHOWN; break;
    case BOX_SHOWN: s.phase = BOX_CLOSING; break;
    case BOX_CLOSING: {
        const int perPage = static_cast<int>(kPages[0].size());
        // The caption counter rises once per picture, so caption k stays with the k-th picture
        // across pages.
        s.caption++;
        if (s.picture + 1 < perPage) {
            s.picture++;
            s.phase = NEXT_PICTURE;
        } else if (s.page + 1 < static_cast<int>(kPages.size())) {
            s.page++;
            s.picture = 0;
            s.phase = NEXT_PAGE;
        } else {
            s.phase = CLOSE;
        }
        break;
    }
    case NEXT_PICTURE:
    case NEXT_PAGE: s.phase = WAIT; break;
    // Only CLOSE ends here, which marks the story over.
    default: s.over = true; break;
    }
}

void IntroStory::advance(Game& game, int ms) {
    State& s = game.intro;
    if (s.over) return;
    s.clock += std::max(ms, 0);
    // Long frames can cross several phases: 700 ms in WAIT ends WAIT and carries 100 ms into
    // BOX_OPENING.
    while (!s.over && s.phase != BOX_SHOWN && s.clock >= kPhaseMs[static_cast<std::size_t>(s.phase)]) {
        const int rest = s.clock - kPhaseMs[static_cast<std::size_t>(s.phase)];
        endPhase(game);
        s.clock = rest;
    }
    // The page waits for the player.
    if (s.phase == BOX_SHOWN) s.clock = std::min(s.clock, kPhaseMs[BOX_SHOWN]);
}

void IntroStory::turnPage(Game& game) {
    State& s = game.intro;
    // Presses at any other time are ignored, so a caption cannot be skipped half-open.
    if (s.over || s.phase != BOX_SHOWN) return;
    endPhase(game);
}

void IntroStory::paint(Game& game, Graphics& g) {
    const State& s = game.intro;
    g.setClip(0, 0, kW, kH);
    // The tide pool the story tells of, behind its pictures.
    MenuBackground::draw(game, g);
    const int t = s.clock, length = kPhaseMs[static_cast<std::size_t>(s.phase)];
    if (s.phase == NEXT_PICTURE) {
        // The shift goes from 0 to kW over the phase; at 250 of 500 ms the old picture is half off
        // to the left and the new one half in from the right.
        const int shift = kW * t / length;
        drawPicture(game, g, s.page, s.picture - 1, -shift, 0);
        drawPicture(game, g, s.page, s.picture, kW - shift, 0);
    } else if (s.phase == NEXT_PAGE) {
        // Pages slide the same way, upwards by the screen's height.
        const int shift = kH * t / length;
        drawPicture(game, g, s.page - 1, static_cast<int>(kPages[0].size()) - 1, 0, -shift);
        drawPicture(game, g, s.page, 0, 0, kH - shift);
    } else {
        drawPicture(game, g, s.page, s.picture, 0, 0);
    }
    // The loading colour recedes at the start and comes back at the end.
    if (s.phase == OPEN) PanelWindow::revealLoading(g, t * 300 / length, 2);
    if (s.phase == CLOSE) PanelWindow::revealLoading(g, 300 - t * 300 / length, 2);

    int h = 0;
    // The box height grows and shrinks linearly with the clock; BOX_SHOWN keeps it at its full
    // height.
    if (s.phase == BOX_OPENING) h = s.boxHeight * t / length;
    if (s.phase == BOX_SHOWN) h = s.boxHeight;
    if (s.phase == BOX_CLOSING) h = s.boxHeight - s.boxHeight * t / length;
    const BitmapFont* font = captionFont(game);
    if (h <= 0 || !font) return;
    // A paper card under the picture that unrolls downwards; the text keeps
    // its margin inside the card.
    const int top = captionTop(game), left = kBoxInset, width = kW - 2 * kBoxInset;
    g.setColor(kBoxColour);
    g.fillRoundRect(left, top, width, h, 12, 12);
    g.setColor(kInkColour);
    g.drawRoundRect(left, top, width - 1, h - 1, 12, 12);
    g.drawRoundRect(left + 1, top + 1, width - 3, h - 3, 10, 10);
    // The clip cuts off text below the box's current height while it unrolls.
    g.setClip(left, top, width, h);
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        font->drawString(g, s.lines[i], left + kTextMargin, top + 8 + static_cast<int>(i) * font->height(),
                         Graphics::TOP | Graphics::LEFT);
    const std::string prompt = Assets::text(game, kNextPageText);
    // The prompt is aligned to the box's right margin, one row below the last caption line and 4
    // px lower.
    font->drawString(g, prompt, left + width - kTextMargin - font->stringWidth(prompt),
                     top + 8 + static_cast<int>(s.lines.size()) * font->height() + 4, Graphics::TOP | Graphics::LEFT);
    g.setClip(0, 0, kW, kH);
}

Screen IntroStory::screen() {
    Screen screen;
    screen.enter = [](Game& game) {
        MainCanvas::clearSoftkeys(game);
        MainCanvas::setSoftkey(game, CMD_SKIP, 0);
        SoundPlayer::playMusic(game, SoundPlayer::kMenuMusic);
        // Fresh state on entry, so a replay from Help starts at the first page with a new delay.
        game.intro = State{};
    };
    screen.update = [](Game& game, int frameMs) {
        State& s = game.intro;
        // The delay counts frames, not milliseconds.
        if (s.delay > 0) {
            s.delay--;
        } else {
            advance(game, frameMs);
        }
        // End and skip take the same way out; setting over also keeps advance from running on
        // later frames.
        if (s.over || s.skipped) {
            game.progress.progressFlags[kIntroSeenFlag] = true;
            LoadingScreen::loadThen(game, STATE_LEVEL_SELECT_INTRO);
            s.over = true;
        }
    };
    screen.paint = paint;
    screen.key = [](Game& game, int key, int type) {
        if (type == GameMidlet::KEY_COMMAND && key == CMD_SKIP) game.intro.skipped = true;
        // The key that maps to digit 5 turns the page like a click.
        if (type == GameMidlet::KEY_PRESSED && MainCanvas::keyToDigit(game, key) == '5') turnPage(game);
    };
    screen.pointer = [](Game& game, int, int, int type) {
        if (type == GameMidlet::POINTER_PRESS) turnPage(game);
    };
    return screen;
}

}  // namespace game::flow
