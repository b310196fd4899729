/*
 * Measures and draws text either from a glyph picture with its decoded glyph table or, with no
 * picture, through a system font with an optional one-pixel outline; every method picks its path
 * by whether image_ is set. The bitmap path finds glyphs in an open-addressed hash table, index_,
 * which the constructor fills once and glyphOf reads, and a character without a glyph falls back
 * to the space glyph. drawString clips each glyph's rectangle out of the shared picture and
 * restores the caller's clip afterwards.
 */
#include "game/ui/BitmapFont.h"

#include <algorithm>

#include "game/Game.h"
#include "game/format/GameFontData.h"
#include "game/format/PackFile.h"
#include "game/ui/CodePoints.h"
#include "java/lang/Exceptions.h"
#include "javax/microedition/lcdui/Font.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game {

namespace {
// Start of the probe sequence; insert and glyphOf both mask it by the table size, so only its low
// bits pick the first slot.
std::uint32_t hashOf(char32_t ch) {
    const std::uint32_t c = static_cast<std::uint32_t>(ch);
    return (c + 0x1234u) * (c + 0x4321u);  // wraps by design
}
}  // namespace

BitmapFont::BitmapFont(std::shared_ptr<Image> image, std::span<const std::uint8_t> table) : image_(std::move(image)) {
    const format::GameFont data = format::GameFontData::decode(table);
    spacing_ = data.spacing;
    ascent_ = data.ascent;
    descent_ = data.descent;
    const std::size_t n = data.glyphs.size();
    // Capacity is the smallest power of two not below n*4/3, which keeps the table at most about
    // three quarters full and lets h & (cap - 1) stand in for a modulo: 100 glyphs give 133, so
    // 256 slots, and no glyphs still give one slot.
    std::size_t cap = 1;
    while (cap < n * 4 / 3) cap <<= 1;
    index_.assign(cap, 0);
    srcX_.resize(n);
    srcY_.resize(n);
    advance_.resize(n);
    glyphHeight_.resize(n);
    glyphTop_.resize(n);
    // Inserted in file order (the last glyph first), so that of two records
    // for one code the one read first is found.
    for (std::size_t k = n; k-- > 0;) {
        const format::GameGlyph& glyph = data.glyphs[k];
        srcX_[k] = glyph.srcX;
        srcY_[k] = glyph.srcY;
        advance_[k] = glyph.advance;
        glyphHeight_[k] = glyph.height;
        glyphTop_[k] = glyph.top;
        insert(static_cast<char32_t>(glyph.code), static_cast<int>(k));
    }
}

BitmapFont::BitmapFont(std::shared_ptr<Font> font, int outlineColour)
    : font_(std::move(font)), outlineColour_(outlineColour) {
    // A null font falls back to the platform's default font.
    if (!font_) font_ = Font::getDefaultFont();
}

// Throws IOException when the picture does not decode or the table is missing, so a font object
// never exists half-built.
std::shared_ptr<BitmapFont> BitmapFont::load(const Game& game, int imageId, int tableId) {
    auto image = game.resources->image(imageId);
    if (!image) throw java::io::IOException("glyph picture " + format::PackFile::idText(imageId) + " does not decode");
    const auto table = game.resources->bytes(tableId);
    if (!table) throw java::io::IOException("no glyph table");
    return std::make_shared<BitmapFont>(std::move(image), *table);
}

// Linear probing from the hash; each cell packs the code into the high 16 bits and the glyph index
// into the low 16, and a cell of 0 is free.
void BitmapFont::insert(char32_t code, int glyph) {
    const std::size_t cap = index_.size();
    std::uint32_t h = hashOf(code);
    for (std::size_t probe = 0; probe < cap; ++probe, ++h) {
        std::uint32_t& cell = index_[h & (cap - 1)];
        if (cell == 0) {
            cell = static_cast<std::uint32_t>(code) << 16 | static_cast<std::uint32_t>(glyph);
            return;
        }
    }
    // A full table leaves the glyph out.
}

int BitmapFont::glyphOf(char32_t ch) const {
    // Codes above 0xFFFF cannot fit the 16-bit code field, so they are never found; an empty index
    // means a system-font object.
    if (index_.empty() || ch > 0xFFFF) return -1;
    const std::size_t cap = index_.size();
    std::uint32_t h = hashOf(ch);
    for (std::size_t probe = 0; probe < cap; ++probe, ++h) {
        const std::uint32_t cell = index_[h & (cap - 1)];
        // Reaching a free cell ends the probe, because an inserted code would have taken it or an
        // earlier cell.
        if (cell == 0) return -1;
        if ((cell >> 16) == ch) return static_cast<int>(cell & 0xFFFF);
    }
    return -1;
}

// Returns -1 only when neither the character nor a space has a glyph.
int BitmapFont::glyphOrSpace(char32_t ch) const {
    const int glyph = glyphOf(ch);
    return glyph != -1 ? glyph : glyphOf(U' ');
}

int BitmapFont::height() const {
    if (image_) return ascent_ + descent_;
    // The outline adds one pixel above and one below.
    return font_->getHeight() + (outlined() ? 2 : 0);
}

int BitmapFont::charWidth(char32_t ch) const {
    if (!image_) return font_->charWidth(ch);
    const int glyph = glyphOrSpace(ch);
    // A character with no glyph and no space glyph adds nothing to the width.
    return glyph < 0 ? 0 : advance_[static_cast<std::size_t>(glyph)] + spacing_;
}

int BitmapFont::stringWidth(std::string_view text) const {
    if (!image_) return font_->stringWidth(text) + (outlined() ? 2 : 0);
    int width = 0;
    for (const auto& c : CodePoints::of(text)) width += charWidth(c.code);
    // The last glyph's negative spacing does not shrink the text.
    if (spacing_ < 0 && !text.empty()) width -= spacing_;
    return width;
}

void BitmapFont::drawString(Graphics& g, std::string_view text, int x, int y, int anchor) const {
    if (!image_) {
        g.setFont(font_);
        const int colour = g.getColor();
        if (outlined()) {
            // Each anchored edge moves one pixel inward, so the outline copies drawn one pixel
            // further out still stay inside the anchored box.
            if (anchor & Graphics::LEFT) x += 1;
            if (anchor & Graphics::RIGHT) x -= 1;
            if (anchor & Graphics::TOP) y += 1;
            if (anchor & Graphics::BOTTOM) y -= 1;
            // Four copies offset up, left, right and down form the outline; the text then goes on
            // top in textColour_, and the caller's colour is put back.
            g.setColor(outlineColour_);
            g.drawString(text, x, y - 1, anchor);
            g.drawString(text, x - 1, y, anchor);
            g.drawString(text, x + 1, y, anchor);
            g.drawString(text, x, y + 1, anchor);
        }
        g.setColor(textColour_);
        g.drawString(text, x, y, anchor);
        g.setColor(colour);
        return;
    }
    // The bitmap path has no vertical centring, so such an anchor draws nothing.
    if (anchor & Graphics::VCENTER) return;
    int pen = x;
    if (anchor & Graphics::HCENTER)
        pen = x - (stringWidth(text) >> 1);
    else if (anchor & Graphics::RIGHT)
        pen = x - stringWidth(text);
    int baseline = y;
    // Without TOP or BOTTOM, y is taken as the baseline.
    if (anchor & Graphics::TOP)
        baseline = y + ascent_;
    else if (anchor & Graphics::BOTTOM)
        baseline = y - descent_;

    const int clipX = g.getClipX(), clipY = g.getClipY();
    const int clipRight = clipX + g.getClipWidth(), clipBottom = clipY + g.getClipHeight();
    for (const auto& c : CodePoints::of(text)) {
        const int glyph = glyphOrSpace(c.code);
        if (glyph < 0) continue;
        const auto i = static_cast<std::size_t>(glyph);
        const int advance = advance_[i];
        // A space only moves the pen on.
        if (c.code != U' ') {
            const int top = baseline - glyphTop_[i];
            const int left = std::max(pen, clipX), upper = std::max(top, clipY);
            const int right = std::min(pen + advance, clipRight), lower = std::min(top + glyphHeight_[i], clipBottom);
            // The clip is the glyph's box cut down to the caller's clip, and the whole picture is
            // drawn shifted so the glyph's source corner srcX,srcY lands at pen,top; only that
            // glyph shows, and an empty overlap gives a zero-size clip.
            g.setClip(left, upper, std::max(right - left, 0), std::max(lower - upper, 0));
            g.drawImage(image_, pen - srcX_[i], top - srcY_[i], Graphics::TOP | Graphics::LEFT);
        }
        pen += advance + spacing_;
    }
    // Puts back the clip saved before the loop, which the per-glyph clips replaced.
    g.setClip(clipX, clipY, clipRight - clipX, clipBottom - clipY);
}

}  // namespace game
