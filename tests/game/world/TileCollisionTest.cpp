// Tile rules and the swept collision: slopes pixel by pixel, breakable
// chains by code and mover, the sweep's guarantees on random maps, edges.
#include "game/world/TileCollision.h"

#include <random>

#include "WorldFixture.h"
#include "game/world/FixedMath.h"
#include "game/world/TileRules.h"

namespace game::world {
namespace {

using testing::WorldTest;

// Each slope's solid half holds its solid corner, never the opposite one,
// about half the cell, and stays solid moving towards the solid corner.
TEST(TileRules, SlopesAreHalfCellsTowardsTheirSolidCorner) {
    constexpr int W = 40, H = 32;
    const struct {
        // Kind 2 is solid at the top right, 3 at the bottom right, 4 at the bottom left and 5 at
        // the top left.
        int kind, cornerX, cornerY;  // the solid corner
    } slopes[] = {{2, W - 1, 0}, {3, W - 1, H - 1}, {4, 0, H - 1}, {5, 0, 0}};
    for (const auto& s : slopes) {
        SCOPED_TRACE(s.kind);
        EXPECT_TRUE(TileRules::inTriangle(s.kind, s.cornerX, s.cornerY, W, H));
        // The mirrored pixel is the opposite corner; for kind 3, (39,31) mirrors to (0,0), which
        // must be open.
        EXPECT_FALSE(TileRules::inTriangle(s.kind, W - 1 - s.cornerX, H - 1 - s.cornerY, W, H));
        int inside = 0;
        // A corner at 0 is reached by stepping -1, otherwise +1. Every solid pixel's neighbour one
        // step nearer the corner must be solid too, so the solid part has no holes.
        const int stepX = s.cornerX == 0 ? -1 : 1, stepY = s.cornerY == 0 ? -1 : 1;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (!TileRules::inTriangle(s.kind, x, y, W, H)) continue;
                ++inside;
                const int nx = x + stepX, ny = y + stepY;
                if (nx >= 0 && nx < W) {
                    EXPECT_TRUE(TileRules::inTriangle(s.kind, nx, y, W, H)) << x << "," << y;
                }
                if (ny >= 0 && ny < H) {
                    EXPECT_TRUE(TileRules::inTriangle(s.kind, x, ny, W, H)) << x << "," << y;
                }
            }
        }
        // 40 * 32 / 2 = 640 solid pixels, give or take W + H = 72 for diagonal pixels falling
        // either way.
        EXPECT_NEAR(inside, W * H / 2, W + H);
        // The normal points away from the solid corner: a corner on the left edge gives a positive
        // x, a corner on the top edge a positive y.
        EXPECT_EQ(TileRules::slopeNormal(s.kind).x > 0, s.cornerX == 0);
        EXPECT_EQ(TileRules::slopeNormal(s.kind).y > 0, s.cornerY == 0);
    }
    // inTriangle is false for kind 1, the kind that barriers and code 200 map to.
    EXPECT_FALSE(TileRules::inTriangle(1, 5, 5, W, H));
}

TEST(TileRules, EveryBreakableChainEndsInAPassableCell) {
    // Follows each breakable code's replacement chain. The assert stops the test after three
    // steps, so a cycle cannot hang it.
    for (int code = 0; code < 256; ++code) {
        int c = code, steps = 0;
        while (auto b = TileRules::breakable(c)) {
            c = b->replacement;
            ASSERT_LT(++steps, 4) << code;
        }
        // Codes that never break are not checked; only the ends of chains must be passable.
        if (steps > 0) {
            EXPECT_TRUE(TileRules::isEmptyCode(c)) << code;
        }
    }
    EXPECT_EQ(TileRules::tileKind(TileRules::kBarrier), 1);
    EXPECT_EQ(TileRules::tileKind(200), 1);
    // 67 is what breakable 1 turns into after a crash, as the case table below shows.
    EXPECT_TRUE(TileRules::isEmptyCode(67));
}

TEST_F(WorldTest, OutsideTheMapAboveIsEmptyTheOtherEdgesSolid) {
    setMap({"...", "..."});
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 1, -1), 0);
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 1, -100), 0);
    // Left, right, below and above-left all read as solid; only cells straight above an existing
    // column are open.
    for (const auto& [c, r] : {std::pair{-1, 0}, {3, 0}, {1, 2}, {-1, -1}}) EXPECT_NE(TileRules::tileKind(TileCollision::tileAt(gametest::testGame(), c, r)), 0);
    EXPECT_FALSE(TileCollision::isSolidAt(gametest::testGame(), 60, -1));
    EXPECT_FALSE(TileCollision::isSolidAt(gametest::testGame(), 60, -31));  // not truncated into row 0
    // x = -1 lies left of column 0, x = 120 (3 * 40) is the first pixel right of the map, and y =
    // 64 (2 * 32) is the first pixel below it.
    EXPECT_TRUE(TileCollision::isSolidAt(gametest::testGame(), -1, 10));
    EXPECT_TRUE(TileCollision::isSolidAt(gametest::testGame(), 120, 10));
    EXPECT_TRUE(TileCollision::isSolidAt(gametest::testGame(), 10, 64));
    // A crash above the map finds nothing to break.
    EXPECT_EQ(TileCollision::touchTile(gametest::testGame(), 60, -5, TileCollision::CRASH), TileCollision::FREE);
    TileCollision::setTile(gametest::testGame(), -1, 0, 21);  // ignored
    // Also outside the 3x2 map; cell (0,0) is still 0 afterwards, so neither write landed in the
    // map's storage.
    TileCollision::setTile(gametest::testGame(), 5, 5, 21);
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 0, 0), 0);
}

// What a contact does to a breakable cell, by mover.
TEST_F(WorldTest, BreakablesByCodeAndMover) {
    // Each case sets one cell, touches it, and expects the cell's code afterwards, the result and
    // the destroyed count. For example, code 2 under CRASH becomes 3 and still stops the mover,
    // code 3 then becomes 0 and counts as destroyed, and superSmash goes straight to 0.
    const struct {
        int code, mode;
        bool superSmash;
        int after, result, destroyed;
    } cases[] = {
        {1, TileCollision::PROBE, false, 1, TileCollision::WALL, 0},
        {1, TileCollision::CRASH, false, 67, TileCollision::FREE, 0},
        {2, TileCollision::CRASH, false, 3, TileCollision::WALL, 0},
        {3, TileCollision::CRASH, false, 0, TileCollision::FREE, 1},
        {2, TileCollision::CRASH, true, 0, TileCollision::FREE, 1},
        {7, TileCollision::CRASH, true, 0, TileCollision::FREE, 1},
        {14, TileCollision::CRASH, false, 17, TileCollision::WALL, 0},
        {2, TileCollision::SWING, false, 3, TileCollision::WALL, 0},
        {20, TileCollision::SWING, false, 0, TileCollision::FREE, 0},
        {21, TileCollision::CRASH, true, 21, TileCollision::WALL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " mode " + std::to_string(c.mode));
        // A new map for each case, so that a break in one case cannot carry into the next.
        setMap({"..", ".."});
        auto& s = gametest::testGame().world;
        TileCollision::setTile(gametest::testGame(), 1, 1, c.code);
        s.destroyedTiles = 0;
        s.tileSmashed = false;
        s.character.superSmash = c.superSmash;
        // Pixel (45,35) lies in cell (1,1): 45 / 40 = 1 and 35 / 32 = 1.
        EXPECT_EQ(TileCollision::touchTile(gametest::testGame(), 45, 35, c.mode), c.result);
        EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 1, 1), c.after);
        EXPECT_EQ(s.destroyedTiles, c.destroyed);
        // lastTile holds the code met at the contact, before any replacement.
        EXPECT_EQ(s.lastTile, c.code);
        // Only a crash that changed the cell sets tileSmashed; the swing that clears code 20 does
        // not.
        EXPECT_EQ(s.tileSmashed, c.mode == TileCollision::CRASH && c.after != c.code);
        GameWorld::clearEffects(gametest::testGame());
    }
}

// On random maps, a box that starts free ends free, and a free move is
// taken whole.
TEST_F(WorldTest, SweepNeverEndsInsideASolidCell) {
    // A fixed seed gives the same maps and boxes on every run, so a failure's map/i pair can be
    // replayed.
    std::mt19937 rng(7);
    // The four dots weight the draw towards empty cells; sizeof - 1 leaves out the string's
    // terminating null.
    const char pieces[] = "....#b/\\c";
    auto& s = gametest::testGame().world;
    int swept = 0;
    for (int map = 0; map < 40; ++map) {
        std::vector<std::string> rows(12, std::string(16, '.'));
        for (auto& r : rows)
            for (auto& c : r) c = pieces[rng() % (sizeof pieces - 1)];
        setMap(rows);
        // Alternate maps allow the crash stage, which may leave through the top.
        s.crashStage = map % 2 == 0;
        // PROBE leaves breakable cells as they are (code 1 stays 1 in the case table above), so
        // checking corners changes nothing.
        auto cornersFree = [&](int x, int y, int w, int h) {
            for (const auto& [cx, cy] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}})
                if (TileCollision::touchTile(gametest::testGame(), cx, cy, TileCollision::PROBE) != TileCollision::FREE) return false;
            return true;
        };
        for (int i = 0; i < 300; ++i) {
            const int w = 2 + static_cast<int>(rng() % 12), h = 2 + static_cast<int>(rng() % 12);
            // Drawn so that x + w stays inside the map width.
            const int x = static_cast<int>(rng() % static_cast<unsigned>(s.mapPixelWidth - w - 1));
            const int y = static_cast<int>(rng() % static_cast<unsigned>(s.mapPixelHeight - h - 1));
            // The guarantee only covers boxes that start free, so blocked starts are skipped.
            if (!cornersFree(x, y, w, h)) continue;
            // Moves are 16.16 fixed point, from -200 pixels up to just under +200.
            const int dx = static_cast<int>(rng() % (400u << 16)) - (200 << 16), dy = static_cast<int>(rng() % (400u << 16)) - (200 << 16);
            const int mode = static_cast<int>(rng() % 3);
            // Adds a random sub-pixel fraction to the starting position.
            const int x16 = (x << 16) + static_cast<int>(rng() % 65536), y16 = (y << 16) + static_cast<int>(rng() % 65536);
            const int result = TileCollision::sweep(gametest::testGame(), x16, y16, w, h, dx, dy, mode);
            ++swept;
            ASSERT_GE(result, 0);
            ASSERT_LE(result, 3);
            if (result == TileCollision::FREE) {
                EXPECT_EQ(s.allowedMoveX, dx);
                EXPECT_EQ(s.allowedMoveY, dy);
            } else {
                EXPECT_TRUE(s.contactNormalX != 0 || s.contactNormalY != 0);
            }
            // On a free move the two fractions can carry one more pixel: 0xC000 + 0x8000 = 0x14000
            // adds 1. A blocked move counts only the whole pixels of the allowed move.
            const int ex = x + (s.allowedMoveX >> 16) + (result == TileCollision::FREE ? ((x16 & 0xFFFF) + (dx & 0xFFFF)) >> 16 : 0);
            const int ey = y + (s.allowedMoveY >> 16) + (result == TileCollision::FREE ? ((y16 & 0xFFFF) + (dy & 0xFFFF)) >> 16 : 0);
            EXPECT_TRUE(cornersFree(ex, ey, w, h)) << map << "/" << i << " at " << ex << "," << ey;
        }
    }
    // Of the 40 * 300 = 12,000 tries, at least 4000 must reach the sweep, so that the check is not
    // met by skipping almost everything.
    EXPECT_GT(swept, 4000);
}

TEST_F(WorldTest, SweepStepsEdgesAndNeighbours) {
    setMap({"......", "......", "..c...", "######"});
    auto& s = gametest::testGame().world;
    // Less than a pixel still tests one step; a box inside a wall stays.
    EXPECT_EQ(TileCollision::sweep(gametest::testGame(), 80 << 16, 60 << 16, 10, 10, 0x8000, 0, TileCollision::PROBE), TileCollision::WALL);
    // The box spans x 80 to 90 and y 60 to 70, overlapping cell (2,2), the 'c'.
    EXPECT_EQ(s.allowedMoveX, 0);
    // Falling onto the floor: stopped above it with an upward normal.
    EXPECT_EQ(TileCollision::sweep(gametest::testGame(), 5 << 16, 40 << 16, 10, 10, 0, 100 << 16, TileCollision::PROBE), TileCollision::WALL);
    EXPECT_EQ(s.allowedMoveY >> 16, 45);  // bottom at 95, the row above the floor
    // Normals have a unit length of 256, so -256 is straight up.
    EXPECT_EQ(s.contactNormalY, -256);
    EXPECT_EQ(s.friction, 0);  // probes read no surface
    // Leaving the map: edge surface; above the map only the crash stage may go.
    EXPECT_EQ(TileCollision::sweep(gametest::testGame(), 5 << 16, 5 << 16, 10, 10, 0, -20 << 16, TileCollision::SWING), TileCollision::EDGE);
    EXPECT_EQ(s.friction, TileCollision::kEdgeSurface);
    // The normal points down, back into the map.
    EXPECT_EQ(s.contactNormalY, 256);
    s.crashStage = true;
    EXPECT_EQ(TileCollision::sweep(gametest::testGame(), 5 << 16, 5 << 16, 10, 10, 0, -20 << 16, TileCollision::CRASH), TileCollision::FREE);
    // Even with the crash stage, the left edge still stops the move, with a normal pointing right.
    EXPECT_EQ(TileCollision::sweep(gametest::testGame(), 5 << 16, 5 << 16, 10, 10, -20 << 16, 0, TileCollision::CRASH), TileCollision::EDGE);
    EXPECT_EQ(s.contactNormalX, 256);
    // With the neighbour unlock a crash contact smashes around it.
    s.unlocks = TileCollision::kUnlockSmashNeighbours;
    // Breakable 1 goes left of the 'c' and code 17 to its right; the box, at x 85 to 95, falls
    // onto cell (2,2).
    TileCollision::setTile(gametest::testGame(), 1, 2, 1);
    TileCollision::setTile(gametest::testGame(), 3, 2, 17);
    EXPECT_EQ(TileCollision::sweep(gametest::testGame(), 85 << 16, 40 << 16, 10, 10, 0, 40 << 16, TileCollision::CRASH), TileCollision::WALL);
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 2, 2), 0);  // 2 -> 3 by the contact, then 3 -> 0
    // A neighbour breaks as if crashed into directly (1 becomes 67); the wall below stays 21.
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 1, 2), 67);
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 3, 2), 0);
    EXPECT_EQ(TileCollision::tileAt(gametest::testGame(), 2, 3), 21);
}

TEST_F(WorldTest, SlopesGiveTheirNormalAndBounceAlongIt) {
    // The '/' at cell (1,1) covers pixels 40 to 79 and 32 to 63. The 8x8 box at x = 60 falls onto
    // its open upper-left face.
    setMap({"....", "./..", "####"});
    auto& s = gametest::testGame().world;
    // A box dropping onto the slope's open face (kind 3, lower right).
    const int result = TileCollision::sweep(gametest::testGame(), 60 << 16, 10 << 16, 8, 8, 0, 60 << 16, TileCollision::CRASH);
    ASSERT_EQ(result, TileCollision::SLOPE);
    // (-160, -200) points up and left, away from the lower-right solid corner; its length is
    // sqrt(65600), about 256.
    EXPECT_EQ(s.contactNormalX, -160);
    EXPECT_EQ(s.contactNormalY, -200);
    EXPECT_EQ(s.lastTile, 25);
    int vx = 0, vy = 5000;
    TileCollision::bounce(gametest::testGame(), vx, vy);
    EXPECT_LT(vx, 0);  // thrown towards the open side
    EXPECT_LT(std::abs(vy), 5000);
    // A flat floor: full friction keeps the horizontal speed, half
    // restitution halves the vertical one (less a little: the normal's
    // length is taken odd, 257).
    s.contactNormalX = 0, s.contactNormalY = -256, s.friction = 256, s.restitution = 128;
    vx = 1000, vy = 4000;
    TileCollision::bounce(gametest::testGame(), vx, vy);
    EXPECT_EQ(vx, 992);
    EXPECT_EQ(vy, -1985);
}

}  // namespace
}  // namespace game::world
