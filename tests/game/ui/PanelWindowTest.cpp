// The panel window, the loading reveal and the pop-up band.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/Brindle.h"
#include "game/SpriteSheet.h"
#include "game/format/AnimationData.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/Popup.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"

namespace {

using game::PanelWindow;
using game::Popup;
using game::TextPanel;
using game::world::GameWorld;
using javax::microedition::lcdui::Image;

// Eight 16 x 16 frame pieces, piece f filled with colour 0x100 + f.
game::SpriteSheet frameSprite() {
    // Each of the eight frames holds one 16 x 16 filled box in its own colour, so a probed pixel
    // tells which frame piece the window drew there.
    game::format::Animation a;
    a.extentX = a.extentY = 16;
    for (int f = 0; f < 8; ++f) {
        game::format::AnimFrame frame;
        frame.duration = 1000;
        frame.boxes.push_back({0, 0, 0, 16, 16});
        game::format::AnimElement e;
        e.type = game::format::AnimElement::FillRect;
        e.setRgb(0x100 + f);
        e.coords = {0, 0, 16, 16, 0, 0};
        frame.elements.push_back(e);
        a.frames.push_back(frame);
    }
    game::SpriteSheet s;
    s.create(gametest::testGame(), game::SpriteSheet::decodeAnimation(game::format::AnimationData::encode(a), 1,
                                                [](std::int32_t, int, int, int) { return 0; }),
             false);
    return s;
}

class PanelWindowTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The test font fills font slot 1 and all three default panel fonts, and frameSprite
        // becomes the panel frame, so every panel and pop-up below is drawn with these pieces.
        font_ = gametest::testFont();
        gametest::testGame().fonts[1] = font_;
        TextPanel::setDefaultFonts(gametest::testGame(), font_, font_, font_);
        gametest::testGame().panelFrame = frameSprite();
    }
    void TearDown() override {
        GameTest::TearDown();
    }
    // Alpha is masked off so results compare directly with plain RGB values such as the 0x123456
    // background.
    int pixel(int x, int y) {
        std::vector<std::int32_t> p(1);
        screen_->getRGB(p, 0, 1, x, y, 1, 1);
        return p[0] & 0xFFFFFF;
    }
    std::shared_ptr<game::BitmapFont> font_;
    // The 0x123456 fill marks pixels nothing has drawn on; the probes below compare against it.
    std::shared_ptr<Image> screen_ = Image::createImage(800, 600, 0x123456);
    // These members initialise in declaration order, each from the one above, so screen_ must stay
    // declared first.
    std::shared_ptr<javax::microedition::lcdui::Graphics> graphics_ = screen_->getGraphics();
    javax::microedition::lcdui::Graphics& g_ = *graphics_;
};

TEST_F(PanelWindowTest, WindowGrowsFromTheCentreThenStandsAtThePanel) {
    TextPanel p;
    p.setup(gametest::testGame(), TextPanel::MODE_TEXT, 1, 0);
    p.setBounds(gametest::testGame(), 5, 150, 790, 400);
    const int inner = p.height() - 150;
    struct Case {
        int t;
        PanelWindow::Rect r;
    };
    // Growth is traced at 0, 256 and 512 ms: at t = 256 the window is half size, 790 / 2 = 395
    // wide, with x = 400 - 395 / 2 = 203, still centred; from 513 ms on it stands at the panel's
    // own place, x 5 and y 250.
    for (const Case& c : {Case{0, {400, 327, 0, 0}},
                          Case{256, {400 - 395 / 2, 300 - (inner / 2) / 2 + 27, 395, inner / 2}},
                          Case{512, {400 - 790 / 2, 300 - inner / 2 + 27, 790, inner}},
                          Case{513, {5, 250, 790, inner}}, Case{90000, {5, 250, 790, inner}}})
        EXPECT_EQ(PanelWindow::windowRect(p, c.t), c.r) << c.t;
    // Drawing does not move the window: the panel keeps its origin.
    PanelWindow::drawPanelWindow(gametest::testGame(), g_, p, 600, false);
    // Drawing twice at the same time shows that repeated painting leaves the window rectangle
    // unchanged.
    PanelWindow::drawPanelWindow(gametest::testGame(), g_, p, 600, false);
    EXPECT_EQ(PanelWindow::windowRect(p, 600), (PanelWindow::Rect{5, 250, 790, inner}));
}

TEST_F(PanelWindowTest, FramePiecesSitAtCornersAndEdgesAroundTheInside) {
    // For a 200 x 120 window at (100, 100), the probes expect piece 0 on the top edge and pieces 1
    // to 7 clockwise from the top-right corner; the inside is kInsideColour and pixels one step
    // outside stay background.
    PanelWindow::drawWindow(gametest::testGame(), g_, {100, 100, 200, 120}, false);
    struct Probe {
        int x, y, colour;
    };
    for (const Probe& p : {Probe{100, 100, 0x107}, Probe{299, 100, 0x101}, Probe{299, 219, 0x103},
                           Probe{100, 219, 0x105}, Probe{200, 100, 0x100}, Probe{200, 219, 0x104},
                           Probe{100, 160, 0x106}, Probe{299, 160, 0x102},
                           Probe{200, 160, PanelWindow::kInsideColour}, Probe{99, 160, 0x123456},
                           Probe{300, 160, 0x123456}, Probe{200, 220, 0x123456}})
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // A window smaller than its pieces stays inside its rectangle.
    PanelWindow::drawWindow(gametest::testGame(), g_, {500, 400, 10, 6}, true);
    // This 10 x 6 window is smaller than the 16-pixel pieces: x = 510 and y = 406 lie just past
    // its right and bottom edges and must stay untouched, while (505, 403) inside it is drawn.
    EXPECT_EQ(pixel(510, 403), 0x123456);
    EXPECT_EQ(pixel(505, 406), 0x123456);
    EXPECT_NE(pixel(505, 403), 0x123456);
}

TEST_F(PanelWindowTest, LoadingColourRecedesWithProgress) {
    // The screen is cleared to black each time, so only the reveal itself can produce
    // kLoadingColour pixels.
    auto covered = [&](int progress, int style) {
        g_.setColor(0);
        g_.fillRect(0, 0, 800, 600);
        PanelWindow::revealLoading(g_, progress, style);
        std::vector<std::int32_t> px(800 * 600);
        screen_->getRGB(px, 0, 800, 0, 0, 800, 600);
        return std::count_if(px.begin(), px.end(),
                             [](std::int32_t c) { return (c & 0xFFFFFF) == PanelWindow::kLoadingColour; });
    };
    // For every style, progress 0 covers all 480000 pixels, each larger progress covers strictly
    // fewer, and 300 covers none.
    for (int style : {1, 2, 3, 4, 7}) {
        EXPECT_EQ(covered(0, style), 800 * 600) << style;
        long last = 800 * 600;
        for (int progress : {64, 128, 200, 300}) {
            const long now = covered(progress, style);
            EXPECT_LT(now, last) << style << " " << progress;
            last = now;
        }
        EXPECT_EQ(last, 0) << style;
    }
    // Style 3 recedes downwards: the top row goes first.
    covered(128, 3);
    EXPECT_NE(pixel(400, 0), PanelWindow::kLoadingColour);
    EXPECT_EQ(pixel(400, 599), PanelWindow::kLoadingColour);
}

TEST_F(PanelWindowTest, PopupSlidesInStaysAndLeaves) {
    // show only stores the text; the band is not visible until open is called.
    Popup::show(gametest::testGame(), "Hello");
    EXPECT_FALSE(Popup::visible(gametest::testGame()));
    Popup::open(gametest::testGame());
    Popup::update(gametest::testGame(), 512);
    EXPECT_EQ(Popup::offset(gametest::testGame()), 400);
    // 512 + 508 = 1020 ms is still OPENING, and one more millisecond reaches SHOWN with offset 0.
    Popup::update(gametest::testGame(), 508);
    EXPECT_EQ(gametest::testGame().popup.phase, Popup::OPENING);
    Popup::update(gametest::testGame(), 1);
    EXPECT_EQ(gametest::testGame().popup.phase, Popup::SHOWN);
    EXPECT_EQ(Popup::offset(gametest::testGame()), 0);

    Popup::draw(gametest::testGame(), g_);
    const int top = Popup::bandTop(gametest::testGame());
    // The band height is the font height plus 22, and the band sits directly on the softkey bar.
    EXPECT_EQ(top, 600 - gametest::testGame().canvas.softkeyBarHeight - (font_->height() + 22));
    // The band's first row is frame piece 0, its last row piece 4, its middle the band colour, and
    // the row above it untouched.
    EXPECT_EQ(pixel(5, top), 0x100) << "top edge piece";
    EXPECT_EQ(pixel(5, top + gametest::testGame().popup.extra - 1), 0x104) << "bottom edge piece";
    EXPECT_EQ(pixel(5, top + gametest::testGame().popup.extra / 2), Popup::kBandColour);
    EXPECT_EQ(pixel(5, top - 1), 0x123456);

    // Shown, it goes at the next update; while opening it slides back out.
    Popup::close(gametest::testGame());
    // Closing a band that is fully shown hides it at the next update.
    Popup::update(gametest::testGame(), 20);
    EXPECT_FALSE(Popup::visible(gametest::testGame()));
    Popup::open(gametest::testGame());
    // Closing mid-opening slides the band back: after 400 ms the offset is 100 * 800 / 256 - 800 =
    // 312 - 800 = -488 in integer maths, and 401 ms more hides it.
    Popup::update(gametest::testGame(), 800);
    Popup::close(gametest::testGame());
    Popup::update(gametest::testGame(), 400);
    EXPECT_EQ(gametest::testGame().popup.phase, Popup::CLOSING);
    EXPECT_EQ(Popup::offset(gametest::testGame()), 100 * 800 / 256 - 800);
    Popup::update(gametest::testGame(), 401);
    EXPECT_FALSE(Popup::visible(gametest::testGame()));
    // The background is refilled so that any pixel a hidden pop-up drew would show.
    g_.setColor(0x123456);
    g_.fillRect(0, 0, 800, 600);
    Popup::draw(gametest::testGame(), g_);
    EXPECT_EQ(pixel(5, top + gametest::testGame().popup.extra / 2), 0x123456) << "hidden draws nothing";
}

}  // namespace
