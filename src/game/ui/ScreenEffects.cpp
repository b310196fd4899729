/*
 * Holds screen effects whose state lives in game.effects. shake arms a timed shake, and
 * drawShaken, called for each frame, picks pseudo-random offsets from the current time and paints
 * the frame translated by them. fadedImage and scaledImage each cache one result keyed by source
 * and parameters until the release calls drop it. highlightBar renders a gradient selection bar
 * once per distinct key and then draws the cached picture.
 */
#include "game/ui/ScreenEffects.h"

#include <algorithm>
#include <cstdint>

#include "game/Game.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Clock.h"

namespace game {

using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

namespace {
// The handset platform's 48-bit linear congruential generator, so that a
// shake's offsets follow from the time it is drawn at.
class TimeSeededRandom {
public:
    // The seed is mixed with the multiplier and masked to 48 bits, so the same time always yields
    // the same offsets.
    explicit TimeSeededRandom(std::int64_t seed)
        : seed_((static_cast<std::uint64_t>(seed) ^ kMultiplier) & kMask) {}

    // 0..n-1 for n > 0.
    int nextInt(int n) {
        // For a power of two n, the top bits are scaled directly. For example, n = 8 maps next(31)
        // to 0..7 as (8 * bits) >> 31.
        if ((n & -n) == n) return static_cast<int>((static_cast<std::int64_t>(n) * next(31)) >> 31);
        std::int64_t bits, value;
        // Draws that fall into the last partial block of the 31-bit range are rejected, so every
        // remainder stays equally likely.
        do {
            bits = next(31);
            value = bits % n;
        } while (bits - value + (n - 1) > INT32_MAX);
        return static_cast<int>(value);
    }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;

    // Advances the 48-bit state and returns its top `bits` bits.
    std::int64_t next(int bits) {
        seed_ = (seed_ * kMultiplier + 0xB) & kMask;
        return static_cast<std::int64_t>(seed_ >> (48 - bits));
    }

    std::uint64_t seed_;
};

// Reads the whole picture as row-major ARGB. An empty picture gives an empty vector, and getRGB is
// skipped for it.
std::vector<std::int32_t> pixelsOf(const Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<std::int32_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!rgb.empty()) image.getRGB(rgb, 0, w, 0, 0, w, h);
    return rgb;
}

// Blends each of the three colour channels linearly; alpha bits are dropped. With i = 0 the result
// is from, and with i = n it is to. For example, a channel from 0x00 to 0xFF at i = 1, n = 2 gives
// 0x7F.
int lerpColour(int from, int to, int i, int n) {
    if (n <= 0) return to;
    int out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        out |= (a + (b - a) * i / n) << shift;
    }
    return out;
}

// Rounds toward negative infinity: floorDiv(-3, 2) is -2, whereas -3 / 2 is -1. Destination pixels
// just left of the source therefore map to -1 and stay empty instead of copying column 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

void ScreenEffects::setVibration(Game& game, bool on) { game.effects.vibration = on; }

bool ScreenEffects::vibration(const Game& game) { return game.effects.vibration; }

bool ScreenEffects::shaking(Game& game) { return game.effects.active; }

// ---- shake ---------------------------------------------------------------

void ScreenEffects::shake(Game& game, int, int tenths, int) {
    State& s = game.effects;
    // With vibration off, shake does nothing.
    if (!s.vibration) return;
    // Tenths are turned into ms; for example, 5 gives 500. The result is clamped to
    // 0..kMaxShakeMs, and 64-bit arithmetic keeps huge inputs from overflowing.
    s.duration = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{tenths} * 100, 0, kMaxShakeMs));
    s.amplitude = kShakeAmplitude;
    s.interval = kShakeInterval;
    // Countdown 0 makes the first drawShaken pick offsets at once.
    s.countdown = 0;
    s.startTime = platform::Clock::current().nowMillis();
    s.active = true;
}

void ScreenEffects::drawShaken(Game& game, GameMidlet& listener, Graphics& g) {
    State& s = game.effects;
    // The offsets are cleared on every call, so only the frame where the countdown runs out is
    // shifted; the frames between draw unshifted.
    s.offsetX = s.offsetY = 0;
    if (s.active) {
        const std::int64_t now = platform::Clock::current().nowMillis();
        // The frame that ends the shake is drawn unshifted.
        if (now > s.startTime + s.duration) {
            s.active = false;
        } else if (--s.countdown <= 0) {
            TimeSeededRandom random(now);
            // nextInt(2a) - a gives -a..a-1 on each axis.
            s.offsetX = random.nextInt(2 * s.amplitude) - s.amplitude;
            s.offsetY = random.nextInt(2 * s.amplitude) - s.amplitude;
            // The screen is cleared in kBackgroundColour before translating, so the strip a
            // shifted frame uncovers shows that colour. The caller's colour is then restored for
            // paintFrame.
            const int colour = g.getColor();
            g.setColor(kBackgroundColour);
            g.fillRect(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
            g.setColor(colour);
            s.countdown = s.interval;
        }
    }
    // The offset is taken back even when the frame fails.
    struct Shift {
        Graphics& g;
        int dx, dy;
        Shift(Graphics& graphics, int x, int y) : g(graphics), dx(x), dy(y) { g.translate(dx, dy); }
        ~Shift() { g.translate(-dx, -dy); }
    } shift(g, s.offsetX, s.offsetY);
    listener.paintFrame(g);
}

// ---- fades and scaling ---------------------------------------------------

int ScreenEffects::fadeValue(bool rising, int value, int, int t) {
    // Wide arithmetic: t and value are data of the caller's clock.
    const std::int64_t share = ((std::int64_t{t} << 16) / 1000) * value >> 16;
    // t is a fraction of 1000 in 16.16 fixed point. For example, t = 250 and value = 200 give
    // 16384 * 200 >> 16 = 50, so rising returns 50 and falling returns 150.
    const std::int64_t result = rising ? share : value - share;
    return static_cast<int>(std::clamp<std::int64_t>(result, INT32_MIN, INT32_MAX));
}

std::shared_ptr<Image> ScreenEffects::fadedImage(Game& game, int alpha, const std::shared_ptr<Image>& source) {
    if (!source) return nullptr;
    State& s = game.effects;
    // Alpha outside 0..255 is clamped before the cache comparison.
    alpha = std::clamp(alpha, 0, 255);
    // Compared before the cache takes the new source, so that a new picture
    // at the same alpha is composed anew.
    if (source == s.fadeSource && alpha == s.fadeAlpha && s.fadeResult) return s.fadeResult;
    // Colours and alphas are split only when the source changes; a new alpha for the same source
    // reuses them.
    if (source != s.fadeSource) {
        auto pixels = pixelsOf(*source);
        s.fadeColours.resize(pixels.size());
        s.fadeAlphas.resize(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const auto p = static_cast<std::uint32_t>(pixels[i]);
            s.fadeColours[i] = static_cast<std::int32_t>(p & 0xFFFFFF);
            s.fadeAlphas[i] = static_cast<std::uint8_t>(p >> 24);
        }
        s.fadeSource = source;
    }
    std::vector<std::int32_t> out(s.fadeColours.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Each pixel's own alpha is scaled by alpha / 255. For example, 200 at alpha 128 becomes
        // 100.
        const std::uint32_t a = static_cast<std::uint32_t>(s.fadeAlphas[i]) * static_cast<std::uint32_t>(alpha) / 255;
        out[i] = static_cast<std::int32_t>(a << 24 | static_cast<std::uint32_t>(s.fadeColours[i]));
    }
    s.fadeAlpha = alpha;
    s.fadeResult = Image::createRGBImage(out, source->getWidth(), source->getHeight(), true);
    return s.fadeResult;
}

std::shared_ptr<Image> ScreenEffects::scaledImage(Game& game, int flag, int percent, const std::shared_ptr<Image>& source) {
    // At 100 percent, or with no source, the source itself is returned and the cache is left
    // untouched.
    if (percent == 100 || !source) return source;
    State& s = game.effects;
    if (source == s.scaleSource && flag == s.scaleFlag && percent == s.scalePercent && s.scaleResult)
        return s.scaleResult;
    const int w = source->getWidth(), h = source->getHeight();
    const auto pixels = pixelsOf(*source);
    std::vector<std::int32_t> out(pixels.size(), 0);
    // A percent of 0 or less yields a fully transparent picture of the same size.
    if (percent > 0) {
        // Nearest source pixel of each destination pixel's centre, the
        // scaling centred on the picture's centre.
        auto sourceIndex = [percent](int d, int size) {
            // Computes floor(((d + 0.5 - size / 2) * 100 / percent) + size / 2) in integers. For
            // example, size 100 at 200 percent maps d = 0 to 25 and d = 99 to 74, so the middle
            // half is doubled.
            return floorDiv((std::int64_t{2} * d + 1 - size) * 100 + std::int64_t{size} * percent,
                            std::int64_t{2} * percent);
        };
        std::vector<std::int64_t> columns(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x) columns[static_cast<std::size_t>(x)] = sourceIndex(x, w);
        for (int y = 0; y < h; ++y) {
            const std::int64_t sy = sourceIndex(y, h);
            // Destination rows or columns that map outside the source stay transparent, which
            // leaves an empty border when shrinking.
            if (sy < 0 || sy >= h) continue;
            for (int x = 0; x < w; ++x) {
                const std::int64_t sx = columns[static_cast<std::size_t>(x)];
                if (sx < 0 || sx >= w) continue;
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    pixels[static_cast<std::size_t>(sy * w + sx)];
            }
        }
    }
    s.scaleSource = source;
    s.scaleFlag = flag;
    s.scalePercent = percent;
    s.scaleResult = Image::createRGBImage(out, w, h, true);
    return s.scaleResult;
}

void ScreenEffects::releaseScaled(Game& game) {
    State& s = game.effects;
    s.scaleSource.reset();
    s.scaleResult.reset();
    // Percent -1 together with the null result keeps the next call from matching the cache.
    s.scalePercent = -1;
}

void ScreenEffects::releaseFaded(Game& game) {
    State& s = game.effects;
    s.fadeSource.reset();
    s.fadeResult.reset();
    // Releasing the fade also frees the split colour and alpha arrays.
    s.fadeColours = {};
    s.fadeAlphas = {};
    s.fadeAlpha = -1;
}

// ---- the selection bar ---------------------------------------------------

void ScreenEffects::highlightBar(Game& game, Graphics& g, int x, int y, int w, int h, int edgeColour, int centreColour,
                                 int step, int keyColour, bool capped) {
    // A bar with no width or height draws nothing.
    if (w <= 0 || h <= 0) return;
    State& s = game.effects;
    // Colours are masked to 24 bits and step is raised to at least 1, so equivalent requests share
    // the cached bar.
    const BarKey key{w, h, edgeColour & 0xFFFFFF, centreColour & 0xFFFFFF, std::max(step, 1), keyColour & 0xFFFFFF,
                     capped};
    // Only one bar is cached; any change of key renders a new one.
    if (!s.bar || !(key == s.barKey)) {
        s.bar.reset();
        s.bar = renderBar(key);
        s.barKey = key;
    }
    if (s.bar) g.drawImage(s.bar, x, y, Graphics::TOP | Graphics::LEFT);
}

// Paints the bar on a picture made in keyColour. Every pixel still in keyColour at the end becomes
// fully transparent.
std::shared_ptr<Image> ScreenEffects::renderBar(const BarKey& k) {
    const int w = k.w, h = k.h, half = h / 2;
    auto picture = Image::createImage(w, h, k.keyColour);
    Graphics& g = *picture->getGraphics();
    // When the edge and centre colours match, no gradient is needed and the bar is one solid fill.
    if (k.edgeColour == k.centreColour) {
        g.setColor(k.edgeColour);
        g.fillRect(0, 0, w, h);
    } else {
        // Caps: the left one takes half columns, the right one the rest of
        // h, the straight part w - h between them.
        const int rightCap = h - half;
        // Bands run from both edges inward, step rows each, shading from edgeColour at i = 0 to
        // centreColour at i = half - 1. For example, h = 20 and step 3 give bands at i = 0, 3, 6,
        // 9, and the last is one row.
        for (int i = 0; i < half; i += k.step) {
            const int band = std::min(k.step, half - i);
            g.setColor(lerpColour(k.edgeColour, k.centreColour, i, half - 1));
            if (k.capped) {
                // Each band draws a disc 2 px smaller than the last. The left disc is clipped to
                // the left cap's columns and the right disc to the right cap's, which makes
                // rounded ends. For example, h = 20 and w = 100 give caps at columns 0..9 and
                // 90..99, with a straight part 80 wide.
                const int d = h - 2 * i;
                g.setClip(0, 0, half, h);
                g.fillArc(i, i, d, d, 0, 360);
                g.setClip(w - rightCap, 0, rightCap, h);
                g.fillArc(w - h + i, i, d, d, 0, 360);
                g.setClip(0, 0, w, h);
                if (w > h) {
                    g.fillRect(half, i, w - h, band);
                    g.fillRect(half, h - i - band, w - h, band);
                }
            } else {
                g.fillRect(0, i, w, band);
                g.fillRect(0, h - i - band, w, band);
            }
        }
        // The loop covers rows 0..half-1 and their mirrors only. For example, h = 21 leaves row
        // 10, which gets the centre colour.
        if (h % 2 == 1) {  // the middle row of an odd height
            g.setColor(k.centreColour);
            if (k.capped) {
                // In a capped bar, the caps' discs already cover the middle row, so only the
                // straight part is filled.
                if (w > h) g.fillRect(half, half, w - h, 1);
            } else {
                g.fillRect(0, half, w, 1);
            }
        }
    }
    auto pixels = pixelsOf(*picture);
    for (auto& p : pixels)
        if ((static_cast<std::uint32_t>(p) & 0xFFFFFF) == static_cast<std::uint32_t>(k.keyColour)) p = 0;
    return Image::createRGBImage(pixels, w, h, true);
}

}  // namespace game
