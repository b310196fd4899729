/*
 * Lays out, animates and draws one menu or text page. In list mode it shows selectable rows of
 * pictures, labels and slider or choice values. In text mode it shows word-wrapped paragraphs that
 * scroll. Set it up in this order: setup, then the item and title setters, then setBounds or
 * layoutAligned (both run layout), and then update and draw on each frame. Key and pointer input
 * only records an event, which update hands back once. The default fonts, the scroll arrows and
 * the scroll direction live in game.panels, so every panel shares them.
 */
#include "game/ui/TextPanel.h"

#include <algorithm>
#include <utility>

#include "game/Game.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/audio/SoundPlayer.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/CodePoints.h"
#include "game/ui/ScreenEffects.h"
#include "java/lang/Exceptions.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game {

using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kDisabledColour = 0x7F7F7F;
constexpr int kSelectedColour = 0x000000;
constexpr int kSliderOn = 0xFF6126, kSliderOff = 0x4D3300;
// The marquee moves one pixel every 40 ms. Because it overshoots each end by kMarqueePause steps,
// the text rests about 25 x 40 = 1000 ms at each end before it turns back.
constexpr int kMarqueeStepMs = 40, kMarqueePause = 25;

// A missing font measures as zero, so a panel without fonts lays out with zero-height text rather
// than failing.
int fontHeight(const TextPanel::FontRef& font) { return font ? font->height() : 0; }
int textWidth(const TextPanel::FontRef& font, std::string_view text) { return font ? font->stringWidth(text) : 0; }

// The tallest extent of a sprite's animations, + 2 (2 without one).
int arrowHeight(const TextPanel::SpriteRef& sprite) {
    int h = 2;
    if (!sprite) return h;
    // Measuring means switching through every animation at frame 0. The current animation is
    // restored afterwards, but it restarts at frame 0.
    const int current = sprite->getAnimationIndex();
    for (int a = 0; a < sprite->getAnimationCount(); ++a) {
        sprite->setAnimation(a, 0, true);
        h = std::max(h, sprite->getExtentY() + 2);
    }
    if (sprite->getAnimationCount() > 0) sprite->setAnimation(current, 0, true);
    return h;
}

void showAnimation(const TextPanel::SpriteRef& sprite, int index) {
    // The animation is only set when it changes, so calling this on every frame does not keep
    // restarting it at frame 0. Indices at or past the animation count are ignored.
    if (sprite && index < sprite->getAnimationCount() && sprite->getAnimationIndex() != index)
        sprite->setAnimation(index, 0, true);
}

// Narrows the clip to its intersection with a rectangle. Through setClip,
// so that getClip* report the narrowed clip to the fonts that save it.
void narrowClip(Graphics& g, int x, int y, int w, int h) {
    // For example, a clip of (0,0,240,320) and a rectangle of (10,300,50,40) give (10,300,50,20).
    // Rectangles that do not overlap give a zero-sized clip.
    const int left = std::max(x, g.getClipX()), top = std::max(y, g.getClipY());
    const int right = std::min(x + w, g.getClipX() + g.getClipWidth());
    const int bottom = std::min(y + h, g.getClipY() + g.getClipHeight());
    g.setClip(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

// Draws a sprite centred in a box.
void drawSpriteIn(Graphics& g, SpriteSheet& sprite, int x, int y, int w, int h) {
    // The sprite's extent is centred in the box, and its reference offset is then added, because
    // the sprite is drawn by its reference point.
    sprite.draw(g, x + (w - sprite.getExtentX()) / 2 + sprite.getRefX(), y + (h - sprite.getExtentY()) / 2 + sprite.getRefY());
}
}  // namespace

// Panels copy these fonts in setup, so a change here only reaches panels that are set up later.
void TextPanel::setDefaultFonts(Game& game, FontRef title, FontRef text, FontRef item) {
    Shared& s = game.panels;
    s.titleFont = std::move(title);
    s.textFont = std::move(text);
    s.itemFont = std::move(item);
}

void TextPanel::initArrows(Game& game, SpriteRef up, SpriteRef down) {
    Shared& s = game.panels;
    s.upArrow = std::move(up);
    s.downArrow = std::move(down);
    // The arrow heights are measured once, here. layout reserves that much room above and below
    // the content.
    s.upArrowHeight = arrowHeight(s.upArrow);
    s.downArrowHeight = arrowHeight(s.downArrow);
}

TextPanel::TextPanel() = default;

// ---- building ------------------------------------------------------------

void TextPanel::setup(Game& game, int mode, int itemCount, int layoutFlags) {
    mode_ = mode;
    layoutFlags_ = layoutFlags;
    items_.assign(static_cast<std::size_t>(std::max(itemCount, 0)), Item{});
    selected_ = -1;
    scrollY_ = 0;
    contentHeight_ = 0;
    // scrollSteps_ is -1 for no timed scroll and -2 for a scroll held down by a key. A positive
    // value is a number of remaining steps, consumed in update.
    scrollSteps_ = -1;
    keyHold_ = 0;
    game.panels.scrollDirection = 0;
    hasTitle_ = false;
    titlePicture_.reset();
    titleText_.clear();
    softkeyCommands_ = {-1, -1};
    eventPending_ = false;
    sliderKnob_.reset();
    const Shared& s = game.panels;
    titleFont_ = s.titleFont;
    textFont_ = s.textFont;
    itemFont_ = s.itemFont;
    // The warm style is the default, and the screen size is taken from the canvas.
    setStyle(3);
    screenWidth_ = MainCanvas::kScreenWidth;
    screenHeight_ = MainCanvas::kScreenHeight;
}

// Each case sets only some fields; the others keep their previous values. Style 2 keeps the band
// flag, the unlisted styles change only the text colour and margins, and only style 10 sets the
// highlight colour.
void TextPanel::setStyle(int style) {
    style_ = style;
    textColour_ = 0;
    auto flags = [this](bool background, bool frame, bool fullWidth, bool band) {
        drawBackground_ = background;
        drawFrame_ = frame;
        fullWidthTitle_ = fullWidth;
        drawTitleBand_ = band;
    };
    // Sunset background, dusk title band.
    auto warm = [this](bool band) {
        backgroundTop_ = 0xFF882A;
        backgroundBottom_ = 0xFFF587;
        if (band) {
            titleBandTop_ = 0xB0B0C0;
            titleBandBottom_ = 0x101020;
        }
    };
    switch (style) {
    case 1:
        backgroundTop_ = backgroundBottom_ = 0xFFFFFF;
        flags(true, false, false, false);
        break;
    // Style 2 passes drawTitleBand_ back to itself, so the band stays as the previous style left
    // it.
    case 2: flags(false, false, true, drawTitleBand_); break;
    case 3:
        warm(true);
        flags(false, false, true, false);
        break;
    case 4:
        warm(true);
        flags(true, true, true, true);
        break;
    case 5:
        warm(false);
        flags(true, true, false, true);
        break;
    case 8: flags(false, false, false, false); break;
    case 10:
        backgroundTop_ = backgroundBottom_ = 0xFFFFFF;
        highlightColour_ = kHighlightColour;
        flags(true, false, false, false);
        break;
    default: break;
    }
    // Unframed text stands well clear of the screen's edge.
    marginX_ = drawFrame_ ? 1 : kOpenMarginX;
    marginY_ = drawFrame_ ? 1 : 8;
}

// A null argument keeps the font the panel already has, so one font can be replaced alone.
void TextPanel::setFonts(FontRef title, FontRef text, FontRef item) {
    if (title) titleFont_ = std::move(title);
    if (text) textFont_ = std::move(text);
    if (item) itemFont_ = std::move(item);
}

// A title exists when a text is given, even an empty one, or a picture is given. The int parameter
// is unused. Call this before layout, because layout measures the title.
void TextPanel::setTitle(std::optional<std::string> text, std::shared_ptr<Image> picture, int) {
    hasTitle_ = text.has_value() || picture != nullptr;
    titleText_ = text.value_or("");
    titlePicture_ = std::move(picture);
    titleMarquee_.restart();
}

// Out-of-range indices throw, as a Java array access would. Every setter below uses this check
// through itemAt.
const TextPanel::Item& TextPanel::item(int index) const {
    if (index < 0 || index >= itemCount())
        throw java::lang::ArrayIndexOutOfBoundsException("item " + std::to_string(index) + " of a panel of " +
                                                         std::to_string(itemCount()));
    return items_[static_cast<std::size_t>(index)];
}

// The non-const accessor reuses the const one, so both share a single bounds check.
TextPanel::Item& TextPanel::itemAt(int index) { return const_cast<Item&>(std::as_const(*this).item(index)); }

void TextPanel::setItem(int index, int type, std::optional<std::string> label,
                        std::vector<std::shared_ptr<Image>> pictures, int action) {
    Item& it = itemAt(index);
    // If the selected slot is replaced, the selection moves first. The slot still has its old type
    // at this point, so nextSelectable can wrap all the way round to index itself; that case means
    // nothing else is selectable, and the selection is cleared.
    if (it.type != ITEM_EMPTY && selected_ == index) {
        // The selection leaves the slot for the next selectable item, or
        // the previous one when the next lies before it.
        const int next = nextSelectable(index);
        // For example, with items 0 to 4 and item 4 selected, the next selectable item wraps to 1,
        // which lies before 4. The selection therefore goes to previousSelectable(4) instead.
        selected_ = (next != -1 && next < index) ? previousSelectable(index) : next;
        if (selected_ == index) selected_ = -1;
    }
    // The whole item is reset, so its value, disabled and hidden flags and any sprites are all
    // cleared as well.
    it = Item{};
    it.type = type;
    it.label = std::move(label);
    // Pictures are copied up to the number of state slots; any extra are dropped.
    for (std::size_t i = 0; i < it.images.size() && i < pictures.size(); ++i) it.images[i] = pictures[i];
    // A single picture serves every state.
    if (pictures.size() == 1)
        for (auto& image : it.images) image = pictures[0];
    it.action = action;
}

void TextPanel::setSpriteItem(int index, std::optional<std::string> label, SpriteRef sprite, int action) {
    // The sprite is set after setItem, because setItem clears the item.
    setItem(index, ITEM_ACTION, std::move(label), {}, action);
    itemAt(index).sprite = std::move(sprite);
}

// The two unnamed ints are unused. Every slider in the panel shares one knob sprite, and the last
// non-null knob given replaces it.
void TextPanel::addSlider(int index, std::optional<std::string> label, SpriteRef icon, int, int, int action,
                          SpriteRef knob) {
    setItem(index, ITEM_SLIDER, std::move(label), {}, action);
    Item& it = itemAt(index);
    it.sprite = std::move(icon);
    it.valueCount = kSliderPositions;
    if (knob) sliderKnob_ = std::move(knob);
}

// The number of choices fixes valueCount, which bounds setItemValue and the wrap-around in
// activate and handleKey.
void TextPanel::addChoice(int index, std::optional<std::string> label, SpriteRef sprite,
                          std::vector<std::string> choices, SpriteRef choiceSprite, int action) {
    setItem(index, ITEM_CHOICE, std::move(label), {}, action);
    Item& it = itemAt(index);
    it.sprite = std::move(sprite);
    it.valueCount = static_cast<int>(choices.size());
    it.choiceTexts = std::move(choices);
    it.choiceSprite = std::move(choiceSprite);
}

// Side 0 is the left slot and any other side is the right slot. reset places the left slot at
// softkey position 1 and the right slot at position 3.
void TextPanel::setSoftkeyCommand(int side, int command) { softkeyCommands_[side == 0 ? 0 : 1] = command; }

void TextPanel::setItemValue(int index, int value) {
    Item& it = itemAt(index);
    // Sliders clamp out-of-range values silently. Choices throw instead, and a choice with no
    // values accepts only 0. Other item types store the value unchecked.
    if (it.type == ITEM_SLIDER) value = std::clamp(value, 0, kSliderPositions - 1);
    if (it.type == ITEM_CHOICE && (value < 0 || value >= std::max(it.valueCount, 1)))
        throw java::lang::ArrayIndexOutOfBoundsException("choice " + std::to_string(value) + " of " +
                                                         std::to_string(it.valueCount));
    it.value = value;
}

void TextPanel::setItemDisabled(int index, bool disabled) { itemAt(index).disabled = disabled; }
void TextPanel::setItemHidden(int index, bool hidden) { itemAt(index).hidden = hidden; }

// ---- selection -----------------------------------------------------------

bool TextPanel::selectable(int index) const {
    if (index < 0 || index >= itemCount()) return false;
    const int type = items_[static_cast<std::size_t>(index)].type;
    return type == ITEM_ACTION || type == 3 || type == ITEM_SLIDER || type == ITEM_CHOICE || type == 7;
}

int TextPanel::nextSelectable(int index) const {
    const int n = itemCount();
    int i = index;
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the start at -1 (no selection) valid, so that search begins at item 0.
        // With n = 5 and index 4, the search wraps to 0.
        i = (i + 1 + n) % n;
        if (selectable(i)) return i;
    }
    return -1;
}

int TextPanel::previousSelectable(int index) const {
    const int n = itemCount();
    // With no selection the search starts from 0, so the first item tried is the last one.
    int i = index < 0 ? 0 : index;
    for (int step = 0; step < n; ++step) {
        i = (i + n - 1) % n;
        if (selectable(i)) return i;
    }
    return -1;
}

void TextPanel::selectItem(int index) {
    const int n = itemCount();
    selected_ = -1;
    if (n > 0) {
        // The index wraps in both directions: -1 with 5 items becomes 4.
        const int start = ((index % n) + n) % n;
        selected_ = selectable(start) ? start : nextSelectable(start);
    }
    itemMarquee_.restart();
    titleMarquee_.restart();
    // Only a list that overflows its view is scrolled, and it is scrolled in whole rows.
    if (mode_ != MODE_LIST || selected_ < 0 || !contentScrolls() || rowHeight_ <= 0) return;
    const int r = items_[static_cast<std::size_t>(selected_)].y / rowHeight_;
    int t = scrollY_ / rowHeight_;
    // This keeps the selected row r near the middle of the view. With 5 visible rows and r = 10,
    // the top row t is clamped to between 8 and 8, so it becomes 8.
    t = std::clamp(t, r - visibleRows_ / 2, r - (visibleRows_ - 1) / 2);
    const int contentRows = contentHeight_ / rowHeight_;
    // The result is then clamped so the view never passes the last row.
    t = std::clamp(t, 0, std::max(contentRows - visibleRows_, 0));
    scrollY_ = t * rowHeight_;
}

// Rebuilds the softkeys for the current selection. It runs after every change of selection, so the
// left softkey disappears while a disabled item is selected.
void TextPanel::reset(Game& game) {
    MainCanvas::clearSoftkeys(game);
    const bool enabled = selected_ < 0 || !items_[static_cast<std::size_t>(selected_)].disabled;
    if (softkeyCommands_[0] != -1 && enabled) MainCanvas::setSoftkey(game, softkeyCommands_[0], 1);
    if (softkeyCommands_[1] != -1) MainCanvas::setSoftkey(game, softkeyCommands_[1], 3);
    // A text page always reopens at its top.
    if (mode_ == MODE_TEXT) scrollY_ = 0;
    titleMarquee_.restart();
    game.panels.scrollDirection = 0;
}

// ---- layout --------------------------------------------------------------

int TextPanel::pictureHeight(const Item& it) {
    int h = 0;
    for (const auto& image : it.images)
        if (image) h = std::max(h, image->getHeight());
    for (const auto& image : it.choiceImages)
        if (image) h = std::max(h, image->getHeight());
    if (it.sprite) h = std::max(h, it.sprite->getExtentY());
    if (it.choiceSprite) h = std::max(h, it.choiceSprite->getExtentY());
    return h;
}

// Choice pictures are left out here, because they belong to the value column counted in
// valueWidth.
int TextPanel::pictureWidth(const Item& it) {
    int w = 0;
    for (const auto& image : it.images)
        if (image) w = std::max(w, image->getWidth());
    if (it.sprite) w = std::max(w, it.sprite->getExtentX());
    return w;
}

void TextPanel::setBounds(Game& game, int x, int y, int width, int height) {
    layout(game, width, height);
    // The drawn position is set too, so pointer hits work before the first draw.
    originX_ = drawnX_ = x;
    originY_ = drawnY_ = y;
}

// The flags are stored first, because layout reads alignCentred_.
void TextPanel::layoutAligned(Game& game, int width, int height, bool wideHighlight, bool alignCentred) {
    wideHighlight_ = wideHighlight;
    alignCentred_ = alignCentred;
    layout(game, width, height);
}

// Computes everything in a fixed order: the box, the title row, the content area, the row heights,
// each item's position and size, the arrow positions, and finally the scroll clamp. The scroll
// clamp needs the content height found before it.
void TextPanel::layout(Game& game, int w, int h) {
    const Shared& s = game.panels;
    const MainCanvas::State& canvas = game.canvas;
    // Room below the panel for the down arrow and the softkey bar.
    boxWidth_ = std::max(w, 0);
    // For example, with h = 320, a 20-pixel softkey bar and a 10-pixel down arrow, the box height
    // is 320 - 20 - 7 - 10 = 283.
    boxHeight_ = std::max(h - canvas.softkeyBarHeight - 7 - s.downArrowHeight, 0);
    inset_ = drawFrame_ ? 4 : 0;
    width_ = std::max(boxWidth_ - 2 * inset_, 0);
    height_ = std::max(boxHeight_ - 2 * inset_, 0);

    // Title row.
    titleRowHeight_ = 0;
    titleTextWidth_ = textWidth(titleFont_, titleText_);
    if (hasTitle_) {
        const int pictureH = titlePicture_ ? titlePicture_->getHeight() : 0;
        const int pictureW = titlePicture_ ? titlePicture_->getWidth() : 0;
        // The title row is as tall as the taller of its picture and its font, plus 2.
        titleRowHeight_ = std::max(pictureH, fontHeight(titleFont_)) + 2;
        const int rowWidth = fullWidthTitle_ ? screenWidth_ : width_;
        // The title text box is capped so that the picture and box fit the row, and 8 pixels of
        // padding (4 on each side) are added. A 240-pixel row with a 30-pixel picture and 250
        // pixels of text gives min(202, 250) + 8 = 210. Text longer than the box scrolls as a
        // marquee.
        titleBoxWidth_ = std::min(rowWidth - pictureW - 8, titleTextWidth_) + 8;
    }

    contentX_ = inset_ + marginX_;
    contentWidth_ = std::max(width_ - 2 * marginX_ - rightReserve_, 0);
    // Content starts below the title row, or below marginY_ when there is no title, and below the
    // room kept for the up arrow.
    contentTop_ = inset_ + (hasTitle_ ? titleRowHeight_ : marginY_) + s.upArrowHeight;
    viewHeight_ = std::max(height_ - (hasTitle_ ? titleRowHeight_ : marginY_) - s.upArrowHeight, 0);

    lineHeight_ = std::max(fontHeight(textFont_) + 4, 1);
    if (mode_ == MODE_LIST) {
        int tallest = fontHeight(itemFont_);
        for (const Item& it : items_)
            if (it.type != ITEM_EMPTY) tallest = std::max(tallest, pictureHeight(it));
        // tallest starts at the font height, so the result is the tallest picture or font plus 10.
        // A 12-pixel font with a 20-pixel picture gives 30.
        rowHeight_ = std::max(fontHeight(itemFont_) + 2, tallest + 2) + 8;
    } else {
        rowHeight_ = lineHeight_;
        // The text view is trimmed to whole lines: 100 pixels with 16-pixel lines leaves 96.
        viewHeight_ -= viewHeight_ % lineHeight_;
    }

    int y = 0;
    int smallestLeft = contentWidth_;
    for (Item& it : items_) {
        it.lines.clear();
        it.x = 0;
        it.y = y;
        it.width = it.height = it.labelWidth = it.valueWidth = 0;
        // Empty items and type 6 take no space, but they still record the current y.
        if (it.type == ITEM_EMPTY || it.type == 6) continue;
        if (mode_ == MODE_LIST) {
            if (it.label) it.lines.push_back(*it.label);
            // Each slider position gets 7 pixels, matching the 6-pixel bars with 1-pixel gaps
            // drawn in drawValue.
            if (it.type == ITEM_SLIDER) it.valueWidth = kSliderPositions * 7;
            if (it.type == ITEM_CHOICE) {
                int pictures = 0, texts = 0;
                for (const auto& image : it.choiceImages)
                    if (image) pictures = std::max(pictures, image->getWidth());
                if (it.choiceSprite) pictures = std::max(pictures, it.choiceSprite->getExtentX());
                for (const auto& text : it.choiceTexts) texts = std::max(texts, textWidth(itemFont_, text));
                // The value column holds the widest choice picture and the widest choice text,
                // each followed by 8 pixels.
                it.valueWidth = pictures + 8 + texts + 8;
            }
            const int picture = pictureWidth(it);
            if (it.label)
                it.labelWidth =
                    std::min(contentWidth_ - picture - it.valueWidth - 8, textWidth(itemFont_, *it.label)) + 8;
            it.width = std::min(picture + it.labelWidth + it.valueWidth, contentWidth_);
            it.height = rowHeight_;
        } else {
            int lines = 0;
            if (it.label && textFont_) {
                it.lines = wrapText(*textFont_, *it.label, contentWidth_);
                lines += static_cast<int>(it.lines.size());
            }
            const int picture = pictureHeight(it);
            // A picture takes whole lines, rounded up: a 20-pixel picture on 16-pixel lines takes
            // 2.
            if (picture > 0) lines += (picture + lineHeight_ - 1) / lineHeight_;
            it.width = contentWidth_;
            it.height = lines * lineHeight_;
        }
        if (layoutFlags_ & LAYOUT_CENTRE_ITEMS) {
            // smallestLeft records the leftmost centred row, for the alignment below.
            it.x = (contentWidth_ - it.width) / 2;
            smallestLeft = std::min(smallestLeft, it.x);
        }
        y += it.height;
    }
    contentHeight_ = y;
    // When alignCentred_ is set, all list rows move to the leftmost centred x, so their pictures
    // and labels line up in columns.
    if ((layoutFlags_ & LAYOUT_CENTRE_ITEMS) && alignCentred_ && mode_ == MODE_LIST)
        for (Item& it : items_)
            if (it.type != ITEM_EMPTY && it.type != 6) it.x = smallestLeft;

    visibleRows_ = std::max(viewHeight_ / std::max(rowHeight_, 1), 1);
    // Both arrows are centred horizontally on the panel, one half an arrow above the content and
    // one half an arrow below the view.
    upArrowX_ = inset_ + width_ / 2;
    upArrowY_ = contentTop_ - s.upArrowHeight / 2;
    downArrowY_ = contentTop_ + viewHeight_ + s.downArrowHeight / 2;

    // The existing scroll is clamped to the new content height.
    scrollY_ = std::clamp(scrollY_, 0, std::max(contentHeight_ - viewHeight_, 0));
    if (mode_ == MODE_LIST) {
        // Selecting again re-applies the row scroll. A selection that is no longer selectable,
        // such as -1, moves to the first selectable item from 0.
        selectItem(selectable(selected_) ? selected_ : 0);
    } else {
        scrollY_ = 0;
    }
}

// ---- input ---------------------------------------------------------------

void TextPanel::report(int type, int value) {
    // There is a single event slot. Input is ignored while it is full, except a pointer release,
    // until update hands the event back.
    event_ = {type, value};
    eventPending_ = true;
}

void TextPanel::activate(Game& game, bool withSound) {
    if (selected_ < 0) return;
    Item& it = items_[static_cast<std::size_t>(selected_)];
    if (it.disabled) return;
    // Activating a slider or choice cycles its value with wrap-around: with 3 values, 2 becomes 0.
    if (it.type == ITEM_SLIDER || it.type == ITEM_CHOICE) {
        if (it.valueCount <= 0) return;
        it.value = (it.value + 1) % it.valueCount;
    }
    if (withSound) SoundPlayer::playSound(game, kClickSound, 1);
    report(EVENT_ITEM, it.action);
}

void TextPanel::moveSelection(Game& game, bool up) {
    // Moving past either end of the list wraps around. Animation 1 on the arrow shows that it was
    // pressed.
    const int next = up ? previousSelectable(selected_) : nextSelectable(selected_);
    if (next != -1) selectItem(next);
    showAnimation(up ? game.panels.upArrow : game.panels.downArrow, 1);
    reset(game);
}

// Direction 2 scrolls up and 1 scrolls down; update moves the view by the step with the matching
// sign. steps is a count of steps, or -2 for a scroll held by a key.
void TextPanel::startScroll(Game& game, int direction, int steps) {
    game.panels.scrollDirection = direction;
    scrollSteps_ = steps;
}

void TextPanel::stopScroll(Game& game) {
    game.panels.scrollDirection = 0;
    scrollSteps_ = -1;
}

void TextPanel::handleKey(Game& game, int code, int type) {
    if (eventPending_) return;
    // In text mode every command is passed on. In list mode, the right softkey's command is
    // reported and the left softkey activates the selected item.
    if (type == GameMidlet::KEY_COMMAND) {
        if (mode_ == MODE_TEXT) {
            report(EVENT_COMMAND, code);
        } else if (code == softkeyCommands_[1] && code != -1) {
            report(EVENT_COMMAND, code);
        } else if (code == softkeyCommands_[0] && code != -1) {
            activate(game, true);
        }
        return;
    }
    const int digit = MainCanvas::keyToDigit(game, code);
    if (type == GameMidlet::KEY_PRESSED) {
        Item* it = selected_ >= 0 ? &items_[static_cast<std::size_t>(selected_)] : nullptr;
        // In a list, 4 and 6 change the value of a selected slider or choice that is not disabled.
        // A sound and an event follow only when the value actually changes.
        if (mode_ == MODE_LIST && it && !it->disabled && (digit == '4' || digit == '6') &&
            (it->type == ITEM_SLIDER || it->type == ITEM_CHOICE)) {
            const int before = it->value;
            if (it->type == ITEM_SLIDER)
                it->value = std::clamp(it->value + (digit == '6' ? 1 : -1), 0, kSliderPositions - 1);
            else if (it->valueCount > 0)
                it->value = (it->value + (digit == '6' ? 1 : it->valueCount - 1)) % it->valueCount;
            if (it->value != before) {
                SoundPlayer::playSound(game, kClickSound, 1);
                report(EVENT_ITEM, it->action);
            }
            return;
        }
        if (digit == '5') {
            if (mode_ == MODE_TEXT) {
                if (softkeyCommands_[0] != -1) report(EVENT_COMMAND, softkeyCommands_[0]);
            } else {
                activate(game, true);
            }
        } else if (digit == '2' || digit == '8') {
            const bool up = digit == '2';
            if (mode_ == MODE_LIST) {
                moveSelection(game, up);
            } else {
                // keyHold_ links the key to update. A press sets it to 0, and the first scroll
                // step in update sets it to 1. A release then stops at once if a step has run;
                // otherwise it sets 2, so update stops after one step and a quick tap still
                // scrolls.
                keyHold_ = 0;
                startScroll(game, up ? 2 : 1, -2);
            }
        }
    } else if (type == GameMidlet::KEY_RELEASED && (digit == '2' || digit == '8')) {
        if (mode_ == MODE_LIST) {
            showAnimation(game.panels.upArrow, 0);
            showAnimation(game.panels.downArrow, 0);
        }
        if (keyHold_ == 1)
            stopScroll(game);
        else
            keyHold_ = 2;
    }
}

void TextPanel::handlePointer(Game& game, int type, int x, int y) {
    // Coordinates are taken relative to where the panel was last drawn.
    x -= drawnX_;
    y -= drawnY_;
    if (type == GameMidlet::POINTER_RELEASE) {
        // A release stops any pointer-driven scroll, even while an event is pending.
        if (scrollSteps_ == -2 || game.panels.scrollDirection != 0) stopScroll(game);
        return;
    }
    if (eventPending_) return;
    const bool press = type == GameMidlet::POINTER_PRESS;
    const bool move = type == GameMidlet::POINTER_MOVE;
    if (!press && !move && type != GameMidlet::POINTER_WHEEL_UP && type != GameMidlet::POINTER_WHEEL_DOWN) return;
    const Shared& s = game.panels;
    if (contentScrolls() && !move) {
        // An arrow is hit within its width either side of the centre line, and from a quarter of
        // its height above its position to half its height below. A wheel counts as a hit without
        // any position.
        auto inArrow = [&](const SpriteRef& arrow, int arrowY) {
            const int w = arrow ? arrow->getExtentX() : 0, h = arrow ? arrow->getExtentY() : 0;
            return press && x >= upArrowX_ - w / 2 && x <= upArrowX_ + w / 2 && y >= arrowY - h / 4 &&
                   y <= arrowY + h / 2;
        };
        const bool up = type == GameMidlet::POINTER_WHEEL_UP || inArrow(s.upArrow, upArrowY_);
        const bool down = type == GameMidlet::POINTER_WHEEL_DOWN || inArrow(s.downArrow, downArrowY_);
        if (up || down) {
            if (mode_ == MODE_LIST && press)
                moveSelection(game, up);
            else
                startScroll(game, up ? 2 : 1, std::max(scrollSteps_, 0) + 10);
            return;
        }
    }
    if (mode_ != MODE_LIST || (!press && !move)) return;
    if (x < contentX_ || x >= contentX_ + contentWidth_ || y < contentTop_ || y >= contentTop_ + viewHeight_) return;
    // The pointer position is turned into content coordinates by removing the centring offset and
    // adding the scroll.
    const int cy = y - contentTop_ - centringOffset() + scrollY_;
    const int cx = x - contentX_;
    for (int i = 0; i < itemCount(); ++i) {
        const Item& it = items_[static_cast<std::size_t>(i)];
        if (it.type == ITEM_EMPTY || it.type == 6 || cy < it.y || cy >= it.y + it.height) continue;
        // Only real, selectable rows under the pointer count.
        if (!selectable(i) || cx < 0) return;
        // Hovering selects the row; a click activates it, hovered first or not.
        if (i != selected_) {
            selectItem(i);
            reset(game);
        }
        // A click on a slider's track sets the value directly. Any other click activates the row
        // without the click sound.
        if (press && !clickSlider(items_[static_cast<std::size_t>(i)], cx)) activate(game, false);
        return;
    }
}

// Returns true whenever the click lands on the track, even if the value is unchanged, so the
// slider is not also cycled.
bool TextPanel::clickSlider(Item& it, int cx) {
    // A click on the knob's track sets the value where it landed.
    if (it.type != ITEM_SLIDER || it.disabled || it.valueWidth <= 0) return false;
    const int valueX = it.x + pictureWidth(it) + (it.label ? it.labelWidth : 0);
    if (cx < valueX || cx >= valueX + it.valueWidth) return false;
    // The track is 7 pixels per position, so this comes down to the offset divided by 7. A click
    // 15 pixels in gives position 2.
    const int value = std::clamp((cx - valueX) * kSliderPositions / it.valueWidth, 0, kSliderPositions - 1);
    if (value != it.value) {
        it.value = value;
        report(EVENT_ITEM, it.action);
    }
    return true;
}

// ---- animation -----------------------------------------------------------

void TextPanel::Marquee::advance(int dt, int overflow) {
    // Negative time is ignored, and leftover time carries over: a dt of 100 makes two steps and
    // keeps 20 ms.
    timer += std::max(dt, 0);
    while (timer >= kMarqueeStepMs) {
        timer -= kMarqueeStepMs;
        offset += direction;
        // The offset bounces between -25 and overflow + 25. shift clamps it, so those extra steps
        // are the pauses at each end.
        if (offset >= overflow + kMarqueePause) direction = -1;
        if (offset <= -kMarqueePause) direction = 1;
    }
}

// Text that fits (an overflow of 0 or less) never shifts.
int TextPanel::Marquee::shift(int overflow) const { return std::clamp(offset, 0, std::max(overflow, 0)); }

std::optional<TextPanel::Event> TextPanel::update(Game& game, int dt) {
    Shared& s = game.panels;
    // Larger step counts scroll faster and are used up faster. Above 20, the view moves 9 pixels
    // and 6 steps are spent. Above 10, it moves 5 pixels and 3 steps are spent. Otherwise it moves
    // 3 pixels and 1 step is spent, so 10 steps move the view 30 pixels over 10 frames. With no
    // count (-1), it moves 2 pixels.
    if (s.scrollDirection != 0 && contentScrolls()) {
        int step = 2;
        bool move = true;
        if (scrollSteps_ == 0) {
            stopScroll(game);
            move = false;
        } else if (scrollSteps_ > 20) {
            step = 9;
            scrollSteps_ -= 5;
        } else if (scrollSteps_ > 10) {
            step = 5;
            scrollSteps_ -= 2;
        } else if (scrollSteps_ > 0) {
            step = 3;
        }
        if (move) {
            if (scrollSteps_ > 0) scrollSteps_ = std::max(scrollSteps_ - 1, 0);
            // A held key scrolls at a speed that depends on time: with dt 50 and a 12-pixel font,
            // 2 + 50 x 16 / 300 = 4 pixels.
            if (scrollSteps_ == -2) step += std::max(dt, 0) * (fontHeight(textFont_) + 4) / 300;
            scrollY_ += s.scrollDirection == 2 ? -step : step;
            scrollY_ = std::clamp(scrollY_, 0, contentHeight_ - viewHeight_);
            if (keyHold_ == 2)
                stopScroll(game);
            else
                keyHold_ = 1;
        }
    }
    // The title overflows by however much its text exceeds the inner width of its box.
    if (hasTitle_) titleMarquee_.advance(dt, titleTextWidth_ - (titleBoxWidth_ - 8));
    if (selected_ >= 0) {
        const Item& it = items_[static_cast<std::size_t>(selected_)];
        // Only the selected item's label scrolls, with overflow worked out as for the title.
        if (it.label) itemMarquee_.advance(dt, textWidth(itemFont_, *it.label) - (it.labelWidth - 8));
    }
    for (Item& it : items_) {
        if (it.sprite) it.sprite->update(dt);
        if (it.choiceSprite) it.choiceSprite->update(dt);
    }
    if (mode_ == MODE_TEXT) {
        // On a text page, each arrow shows animation 1 while the view scrolls in its direction.
        showAnimation(s.upArrow, s.scrollDirection == 2 ? 1 : 0);
        showAnimation(s.downArrow, s.scrollDirection == 1 ? 1 : 0);
    }
    if (s.upArrow) s.upArrow->update(dt);
    if (s.downArrow) s.downArrow->update(dt);
    // The pending event is returned once and then cleared, which lets input be taken again.
    if (!eventPending_) return std::nullopt;
    eventPending_ = false;
    return event_;
}

// ---- drawing -------------------------------------------------------------

int TextPanel::centringOffset() const {
    // When the flag is set, content shorter than the view is centred: a view of 100 with content
    // of 60 gives an offset of 20.
    if ((layoutFlags_ & LAYOUT_CENTRE_CONTENT) && contentHeight_ < viewHeight_)
        return (viewHeight_ - contentHeight_) / 2;
    return 0;
}

// The state picks the item's picture slot and the sprite's animation. Disabled wins over selected,
// and a slider or choice at value 0 counts as state 3.
int TextPanel::itemState(int index) const {
    const Item& it = items_[static_cast<std::size_t>(index)];
    if (it.disabled) return 2;
    if (mode_ == MODE_LIST && index == selected_) return 1;
    if ((it.type == ITEM_SLIDER || it.type == ITEM_CHOICE) && it.value == 0) return 3;
    return 0;
}

int TextPanel::labelColour(int index) const {
    const Item& it = items_[static_cast<std::size_t>(index)];
    // Here selected wins over disabled, the reverse of itemState.
    if (mode_ == MODE_LIST && index == selected_) return kSelectedColour;
    if (it.disabled) return kDisabledColour;
    return textColour_;
}

void TextPanel::drawText(Graphics& g, const FontRef& font, std::string_view text, int x, int y, int colour) const {
    if (!font) return;
    // Glyph pictures carry their own colours; only platform fonts take one.
    if (!font->pictureMode()) font->setTextColour(colour);
    font->drawString(g, text, x, y, Graphics::TOP | Graphics::LEFT);
}

// The caller's clip is saved, restored before and after each narrowed region, and restored once
// more at the end, so the caller gets it back unchanged.
void TextPanel::draw(Game& game, Graphics& g, int x, int y) {
    // Pointer hits follow where the panel was drawn; the origin stays the
    // owner's (a panel window draws the panel away from it).
    drawnX_ = x;
    drawnY_ = y;
    const Shared& s = game.panels;
    const int clipX = g.getClipX(), clipY = g.getClipY(), clipW = g.getClipWidth(), clipH = g.getClipHeight();
    const int left = x + inset_, top = y + inset_;

    // The background first, so that the title band shows on it.
    if (drawBackground_) gradient(g, x, y, boxWidth_, boxHeight_, backgroundTop_, backgroundBottom_, 10);
    if (drawTitleBand_ && hasTitle_) {
        const int bandX = fullWidthTitle_ ? 0 : left;
        gradient(g, bandX, top, fullWidthTitle_ ? screenWidth_ : width_, titleRowHeight_, titleBandTop_,
                 titleBandBottom_, 3);
    }
    if (drawFrame_) {
        // Three nested rectangles: black, the background's top colour, then black again.
        for (int i = 1; i <= 3; ++i) {
            g.setColor(i == 2 ? backgroundTop_ : 0x000000);
            g.drawRect(x + i, y + i, boxWidth_ - 2 * i - 1, boxHeight_ - 2 * i - 1);
        }
    }
    if (hasTitle_) {
        const int rowX = fullWidthTitle_ ? 0 : left;
        const int rowWidth = fullWidthTitle_ ? screenWidth_ : width_;
        const int pictureW = titlePicture_ ? titlePicture_->getWidth() : 0;
        // Every title is centred, whatever the items do.
        const bool centred = true;
        // The picture and the title box are centred together as one block on the row.
        const int used = pictureW + (titleText_.empty() ? 0 : titleBoxWidth_);
        int px = centred ? rowX + (rowWidth - used) / 2 : rowX + marginX_;
        if (titlePicture_) {
            g.drawImage(titlePicture_, px, top + (titleRowHeight_ - titlePicture_->getHeight()) / 2,
                        Graphics::TOP | Graphics::LEFT);
            px += pictureW;
        }
        if (!titleText_.empty()) {
            const int overflow = titleTextWidth_ - (titleBoxWidth_ - 8);
            // The marquee shifts the text left inside its clipped box.
            const int textX = px + 4 - titleMarquee_.shift(overflow);
            g.setClip(clipX, clipY, clipW, clipH);
            narrowClip(g, px + 4, top, titleBoxWidth_ - 8, titleRowHeight_);
            drawText(g, titleFont_, titleText_, textX, top + (titleRowHeight_ - fontHeight(titleFont_)) / 2,
                     textColour_);
            g.setClip(clipX, clipY, clipW, clipH);
        }
    }

    // The items, inside the view.
    const int viewX = x + contentX_, viewY = y + contentTop_;
    g.setClip(clipX, clipY, clipW, clipH);
    narrowClip(g, viewX, viewY, contentWidth_, viewHeight_);
    const int shiftY = centringOffset() - scrollY_;
    for (int i = 0; i < itemCount(); ++i) {
        const Item& it = items_[static_cast<std::size_t>(i)];
        if (it.type == ITEM_EMPTY || it.type == 6 || it.height == 0) continue;
        const int iy = it.y + shiftY;
        // In a list only whole rows are drawn. On a text page, lines that partly show are drawn
        // and cut off by the clip.
        const bool visible = mode_ == MODE_LIST ? (iy >= 0 && iy + it.height <= viewHeight_)
                                                : (iy < viewHeight_ && iy + it.height > 0);
        if (visible) drawItem(game, g, i, viewX, viewY + iy);
    }
    g.setClip(clipX, clipY, clipW, clipH);

    if (contentScrolls()) {
        // Each arrow appears only while there is more content in its direction.
        if (s.upArrow && scrollY_ > 0) s.upArrow->draw(g, x + upArrowX_, y + upArrowY_);
        if (s.downArrow && scrollY_ < contentHeight_ - viewHeight_) s.downArrow->draw(g, x + upArrowX_, y + downArrowY_);
    }
    g.setClip(clipX, clipY, clipW, clipH);
}

void TextPanel::drawItem(Game& game, Graphics& g, int index, int viewX, int rowY) {
    Item& it = items_[static_cast<std::size_t>(index)];
    if (it.hidden) return;
    const int state = itemState(index);
    const int colour = labelColour(index);
    // On a text page, the wrapped lines are drawn first and the item's picture is centred below
    // them.
    if (mode_ == MODE_TEXT) {
        int ly = rowY;
        for (const auto& line : it.lines) {
            const int lineX = (layoutFlags_ & LAYOUT_CENTRE_ITEMS)
                                  ? viewX + (contentWidth_ - textWidth(textFont_, line)) / 2
                                  : viewX;
            drawText(g, textFont_, line, lineX, ly + 2, colour);
            ly += lineHeight_;
        }
        const int pictureH = pictureHeight(it);
        // A picture for the current state is used first; otherwise the sprite is shown with the
        // state as its animation.
        if (const auto& image = it.images[static_cast<std::size_t>(state)]) {
            g.drawImage(image, viewX + contentWidth_ / 2, ly + pictureH / 2, Graphics::HCENTER | Graphics::VCENTER);
        } else if (it.sprite) {
            showAnimation(it.sprite, state);
            drawSpriteIn(g, *it.sprite, viewX, ly, contentWidth_, pictureH);
        }
        return;
    }

    const int rowX = viewX + it.x;
    // The highlight bar goes behind the selected row, before its picture and label. The wide form
    // uses the panel's inset and round end caps; the normal form is 5 pixels in from each side,
    // without caps.
    if (index == selected_) {
        const int cw = contentWidth_;
        if (wideHighlight_)
            ScreenEffects::highlightBar(game, g, viewX + wideInset_, rowY, cw - wideNarrower_, it.height, kBarEdgeColour,
                                        highlightColour_, 1, kBarKeyColour, true);
        else
            ScreenEffects::highlightBar(game, g, viewX + 5, rowY, cw - 10, it.height, kBarEdgeColour, highlightColour_, 1,
                                        kBarKeyColour, false);
    }
    // A row is drawn left to right as picture column, label column, then value column.
    int px = rowX;
    const int pictureW = pictureWidth(it);
    if (const auto& image = it.images[static_cast<std::size_t>(state)]) {
        g.drawImage(image, px + pictureW / 2, rowY + it.height / 2, Graphics::HCENTER | Graphics::VCENTER);
    } else if (it.sprite) {
        showAnimation(it.sprite, state);
        drawSpriteIn(g, *it.sprite, px, rowY, pictureW, it.height);
    }
    px += pictureW;
    if (it.label) {
        const int overflow = index == selected_ ? textWidth(itemFont_, *it.label) - (it.labelWidth - 8) : 0;
        const int clipX = g.getClipX(), clipY = g.getClipY(), clipW = g.getClipWidth(), clipH = g.getClipHeight();
        // The label is clipped to its inner width and vertically centred in the row.
        narrowClip(g, px + 4, rowY, std::max(it.labelWidth - 8, 0), it.height);
        drawText(g, itemFont_, *it.label, px + 4 - (index == selected_ ? itemMarquee_.shift(overflow) : 0),
                 rowY + (it.height - fontHeight(itemFont_)) / 2, colour);
        g.setClip(clipX, clipY, clipW, clipH);
        px += it.labelWidth;
    }
    drawValue(g, it, px, rowY);
}

void TextPanel::drawValue(Graphics& g, const Item& it, int x, int rowY) {
    if (it.type == ITEM_SLIDER) {
        // The knob's frame is the slider value. If the knob has too few frames, setFrame throws
        // and the bars are drawn instead.
        if (sliderKnob_ && sliderKnob_->getAnimationCount() > 0) {
            try {
                sliderKnob_->setFrame(it.value);
                drawSpriteIn(g, *sliderKnob_, x, rowY, it.valueWidth, it.height);
                return;
            } catch (const java::lang::ArrayIndexOutOfBoundsException&) {
                // A knob with fewer frames than positions: the bars instead.
            }
        }
        // The bottoms of the bars line up so that the tallest bar (5 x 7 = 35 pixels) is centred
        // in the row. Bar k lights when the value is at least k, so value 3 lights three bars.
        const int bottom = rowY + (it.height + 35) / 2;
        for (int k = 1; k <= 5; ++k) {
            g.setColor(it.value >= k ? kSliderOn : kSliderOff);
            g.fillRect(x + (k - 1) * 7, bottom - 7 * k, 6, 7 * k);
        }
    } else if (it.type == ITEM_CHOICE && it.valueCount > 0) {
        // An out-of-range value is clamped into range for drawing.
        const auto v = static_cast<std::size_t>(std::clamp(it.value, 0, it.valueCount - 1));
        int px = x;
        if (v < it.choiceImages.size() && it.choiceImages[v]) {
            g.drawImage(it.choiceImages[v], px, rowY + it.height / 2, Graphics::LEFT | Graphics::VCENTER);
            px += it.choiceImages[v]->getWidth() + 8;
        } else if (it.choiceSprite && it.choiceSprite->getAnimationCount() > 0) {
            // The value is the choice sprite's frame, as the slider knob's.
            try {
                it.choiceSprite->setFrame(static_cast<int>(v));
                drawSpriteIn(g, *it.choiceSprite, px, rowY, it.choiceSprite->getExtentX(), it.height);
            } catch (const java::lang::ArrayIndexOutOfBoundsException&) {
            }
            // The text leaves room for the sprite even when setting its frame threw.
            px += it.choiceSprite->getExtentX() + 8;
        }
        if (v < it.choiceTexts.size())
            drawText(g, itemFont_, it.choiceTexts[v], px, rowY + (it.height - fontHeight(itemFont_)) / 2,
                     textColour_);
    }
}

// ---- wrapping and gradients -----------------------------------------------

std::vector<std::string> TextPanel::wrapText(const BitmapFont& font, std::string_view text, int width, int indent,
                                             int indentLines) {
    // Breaks text into lines no wider than width. It splits first at each literal backslash-n
    // sequence, and then wraps each piece greedily. Empty text gives one empty line, and so does
    // an empty piece between two markers.
    std::vector<std::string> lines;
    if (text.empty()) return {std::string()};
    // Outlined platform fonts take 2 pixels more, so the line is narrowed to make room.
    if (!font.pictureMode() && font.outlined()) width -= 2;
    const auto lineWidth = [&] {
        // The first indentLines lines are narrower by indent.
        return static_cast<int>(lines.size()) < indentLines ? width - indent : width;
    };
    std::size_t pieceStart = 0;
    while (true) {
        const std::size_t mark = text.find("\\n", pieceStart);
        const std::string_view piece = text.substr(pieceStart, mark == std::string_view::npos ? text.npos : mark - pieceStart);
        const auto chars = CodePoints::of(piece);
        const std::size_t n = chars.size();
        auto cut = [&](std::size_t from, std::size_t to) {
            // Code point indices are turned into byte offsets; index n stands for the end of the
            // piece.
            const std::uint32_t begin = from < n ? chars[from].begin : static_cast<std::uint32_t>(piece.size());
            const std::uint32_t end = to < n ? chars[to].begin : static_cast<std::uint32_t>(piece.size());
            lines.emplace_back(piece.substr(begin, end - begin));
        };
        std::size_t s = 0;
        do {
            const int limit = lineWidth();
            int used = 0;
            std::size_t i = s;
            std::size_t space = std::string::npos;
            // As many characters are taken as fit. A space among them is remembered as a possible
            // break.
            while (i < n && used + font.charWidth(chars[i].code) <= limit) {
                if (chars[i].code == U' ') space = i;
                used += font.charWidth(chars[i].code);
                ++i;
            }
            if (i == n) {  // the rest fits
                cut(s, n);
                break;
            }
            // A space that did not fit can still end the line.
            if (chars[i].code == U' ') space = i;
            // The line breaks at the last space, and that space is dropped. A space at the very
            // start of the line is not used, which would make an empty line.
            if (space != std::string::npos && space > s) {
                cut(s, space);
                s = space + 1;
                continue;
            }
            // No space: break after the last full stop or slash that fits.
            std::size_t k = i;
            while (k > s + 1 && chars[k - 1].code != U'.' && chars[k - 1].code != U'/') --k;
            std::size_t end = (k > s + 1) ? k : i;
            end = std::max(end, s + 1);  // a character wider than the line still takes one
            cut(s, end);
            s = end;
        } while (s < n);
        if (mark == std::string_view::npos) break;
        pieceStart = mark + 2;
    }
    return lines;
}

// Fills bands of step rows. Each band takes the colour interpolated, per channel, at its first
// row, from colourFrom at row 0 to colourTo at row h - 1. With h = 11 and step = 10, this gives 10
// rows of colourFrom and then 1 row of colourTo.
void TextPanel::gradient(Graphics& g, int x, int y, int w, int h, int colourFrom, int colourTo, int step) {
    if (w <= 0 || h <= 0) return;
    // Equal colours, or a single row, need only one fill. Only the red, green and blue bits are
    // compared.
    if ((colourFrom & 0xFFFFFF) == (colourTo & 0xFFFFFF) || h == 1) {
        g.setColor(colourFrom);
        g.fillRect(x, y, w, h);
        return;
    }
    step = std::max(step, 1);
    for (int o = 0; o < h; o += step) {
        int colour = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const int a = (colourFrom >> shift) & 0xFF, b = (colourTo >> shift) & 0xFF;
            colour |= (a + o * (b - a) / (h - 1)) << shift;
        }
        g.setColor(colour);
        // The last band is cut off at the bottom of the area.
        g.fillRect(x, y + o, w, std::min(step, h - o));
    }
}

}  // namespace game
