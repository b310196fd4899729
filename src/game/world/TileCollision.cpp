/*
 * This code answers where the tile map is solid and moves boxes through it. tileAt and setTile
 * read and write the byte grid, and touchTile classifies one point, breaking breakable cells
 * according to the mode. sweep steps a box pixel by pixel, calling touchTile at its four corners,
 * then derives the allowed move, the contact normal and the surface. bounce turns that normal,
 * friction and restitution into a new velocity. sweep zeroes friction and restitution first, so
 * bounce reflects whatever the latest sweep left.
 */
#include "game/world/TileCollision.h"

#include <cstdlib>

#include "game/Game.h"
#include "game/world/FixedMath.h"
#include "game/world/GameWorld.h"
#include "game/world/TileRules.h"

namespace game::world {

namespace {


int levelParam(Game& game, int i) {
    const auto& p = game.world.levelParams;
    return i >= 0 && static_cast<std::size_t>(i) < p.size() ? p[static_cast<std::size_t>(i)] : 0;
}

void characterEffect(Game& game, int kind) {
    const auto& c = game.world.character.sprite;
    GameWorld::spawnEffect(game, c.x >> 16, c.y >> 16, kind);
}

}  // namespace

int TileCollision::tileAt(Game& game, int col, int row) {
    const auto& s = game.world;
    // Left, right and below the map read as kPadCorner. This test comes before row < 0, so a cell
    // both above and beside the map is a wall.
    if (col < 0 || col >= s.mapCols || row >= s.mapRows) return TileRules::kPadCorner;
    if (row < 0) return 0;
    return s.tileMap[static_cast<std::size_t>(row) * static_cast<std::size_t>(s.mapCols) + static_cast<std::size_t>(col)];
}

void TileCollision::setTile(Game& game, int col, int row, int code) {
    auto& s = game.world;
    if (col < 0 || col >= s.mapCols || row < 0 || row >= s.mapRows) return;
    auto& cell = s.tileMap[static_cast<std::size_t>(row) * static_cast<std::size_t>(s.mapCols) + static_cast<std::size_t>(col)];
    // Codes are compared and stored as bytes, so tilesChanged is set only when the stored byte
    // really changes.
    if (cell != static_cast<std::uint8_t>(code)) s.tilesChanged = true;
    cell = static_cast<std::uint8_t>(code);
}

bool TileCollision::isSolidAt(Game& game, int x, int y) {
    const auto& s = game.world;
    // floorDiv sends a pixel just left of or above the map to cell -1, not 0.
    return TileRules::tileKind(tileAt(game, FixedMath::floorDiv(x, s.tileWidth), FixedMath::floorDiv(y, s.tileHeight))) != 0;
}

void TileCollision::surfaceOf(Game& game, int code) {
    const auto p = TileRules::props(code);
    game.world.friction = levelParam(game, p.frictionIndex);
    game.world.restitution = levelParam(game, p.restitutionIndex);
}

int TileCollision::touchTile(Game& game, int x, int y, int mode) {
    auto& s = game.world;
    const int col = FixedMath::floorDiv(x, s.tileWidth), row = FixedMath::floorDiv(y, s.tileHeight);
    const int code = tileAt(game, col, row);
    const int kind = TileRules::tileKind(code);
    // Empty cells, and points outside a slope's triangle, return before lastTile and the contact
    // point are recorded.
    if (kind == 0) return FREE;
    int result = WALL;
    if (TileRules::isSlopeKind(kind)) {
        if (!TileRules::inTriangle(kind, x - col * s.tileWidth, y - row * s.tileHeight, s.tileWidth, s.tileHeight)) return FREE;
        result = SLOPE;
    }
    const auto breaks = mode == PROBE ? std::nullopt : TileRules::breakable(code);
    if (breaks && mode == CRASH) {
        const bool smash = s.character.superSmash;
        // With superSmash the cell is emptied whatever its replacement, is counted as destroyed,
        // and never stops the move. SWING replaces the cell with no count and no effect.
        const int replacement = smash ? 0 : breaks->replacement;
        setTile(game, col, row, replacement);
        if (replacement == 0) s.destroyedTiles += 1;
        s.tileSmashed = true;
        characterEffect(game, EFFECT_BLOCK_BREAK);
        if (smash || !breaks->bounce) result = FREE;
    } else if (breaks) {
        setTile(game, col, row, breaks->replacement);
        if (!breaks->bounce) result = FREE;
    }
    // The surface comes from the code as it was before any breaking.
    if (result != FREE && mode != PROBE) surfaceOf(game, code);
    s.lastTile = code;
    s.contactX = x;
    s.contactY = y;
    return result;
}

int TileCollision::sweep(Game& game, int x, int y, int w, int h, int dx, int dy, int mode) {
    auto& s = game.world;
    const int x0 = x >> 16, y0 = y >> 16;
    const int mx = (FixedMath::add(x, dx) >> 16) - x0, my = (FixedMath::add(y, dy) >> 16) - y0;
    s.friction = s.restitution = 0;
    s.allowedMoveX = dx;
    s.allowedMoveY = dy;
    // There is one step per pixel of the longer axis. mx = 5 and my = -2 give n = 5, and step 3
    // tests px = x0 + 3 and py = y0 - 1, since the division truncates toward zero.
    const int n = std::max({std::abs(mx), std::abs(my), 1});
    int result = FREE, k = 1, px = x0, py = y0;
    for (; k <= n && result == FREE; ++k) {
        px = x0 + static_cast<int>(std::int64_t{k} * mx / n);
        py = y0 + static_cast<int>(std::int64_t{k} * my / n);
        if (px < 0 || std::int64_t{px} + w > s.mapPixelWidth - 1 || std::int64_t{py} + h > s.mapPixelHeight - 1 ||
            (!s.crashStage && py < 0)) {
            result = EDGE;
            s.friction = s.restitution = kEdgeSurface;
            break;
        }
        // Bottom corners are tried first, so a contact below is recorded ahead of one above.
        for (const auto& [cx, cy] : {std::pair{px, py + h}, {px + w, py + h}, {px, py}, {px + w, py}}) {
            result = touchTile(game, cx, cy, mode);
            if (result != FREE) break;
        }
        if (result != FREE) break;
    }
    if (result == FREE) return FREE;
    // The break skips ++k, so k is the step that hit. The allowed move is therefore the previous
    // step's offset, and 0 when the first step hits.
    s.allowedMoveX = FixedMath::shl(static_cast<int>(std::int64_t{k - 1} * mx / n), 16);
    s.allowedMoveY = FixedMath::shl(static_cast<int>(std::int64_t{k - 1} * my / n), 16);

    int nx = 0, ny = 0;
    if (result == SLOPE) {
        const int kind = TileRules::tileKind(s.lastTile);
        const int cellX = FixedMath::floorDiv(s.contactX, s.tileWidth) * s.tileWidth;
        const int cellY = FixedMath::floorDiv(s.contactY, s.tileHeight) * s.tileHeight;
        if (TileRules::sideTest(kind, x0 + w / 2 - cellX, y0 + h / 2 - cellY, s.tileWidth, s.tileHeight)) {
            const auto normal = TileRules::slopeNormal(kind);
            nx = normal.x;
            ny = normal.y;
        } else {
            s.friction = levelParam(game, PARAM_FREE_FRICTION);
            s.restitution = levelParam(game, PARAM_FREE_RESTITUTION);
        }
    } else {
        // Beyond the sides and bottom isSolidAt sees walls, so edge contacts get a normal here
        // too.
        if (dx > 0 && (isSolidAt(game, px + w, py) || isSolidAt(game, px + w, py + h))) nx = -256;
        if (dx < 0 && (isSolidAt(game, px, py) || isSolidAt(game, px, py + h))) nx = 256;
        if (dy > 0 && (isSolidAt(game, px, py + h) || isSolidAt(game, px + w, py + h))) ny = -256;
        if (dy < 0 && (isSolidAt(game, px, py) || isSolidAt(game, px + w, py))) ny = 256;
    }
    // If no solid corner faces the motion, any vertical movement gives a vertical normal. A move
    // of (0, 0) ends with (256, 0).
    if (nx == 0 && ny == 0) {
        if (dy != 0) ny = dy > 0 ? -256 : 256;
        else nx = dx > 0 ? -256 : 256;
    }
    s.contactNormalX = nx;
    s.contactNormalY = ny;
    if (mode == CRASH && result != EDGE && (s.unlocks & kUnlockSmashNeighbours)) {
        const int col = FixedMath::floorDiv(s.contactX, s.tileWidth), row = FixedMath::floorDiv(s.contactY, s.tileHeight);
        smashTile(game, col, row);
        smashTile(game, col, row - 1);
        smashTile(game, col, row + 1);
        smashTile(game, col - 1, row);
        smashTile(game, col + 1, row);
    }
    return result;
}

void TileCollision::smashTile(Game& game, int col, int row) {
    auto& s = game.world;
    if (col < 0 || col >= s.mapCols || row < 0 || row >= s.mapRows) return;
    if (const auto b = TileRules::breakable(tileAt(game, col, row))) {
        setTile(game, col, row, b->replacement);
        if (b->replacement == 0) s.destroyedTiles += 1;
    }
}

void TileCollision::bounce(Game& game, int& velX, int& velY) {
    const auto& s = game.world;
    const std::int64_t nx = s.contactNormalX, ny = s.contactNormalY;
    const std::int64_t len = FixedMath::isqrt(nx * nx + ny * ny) | 1;
    const std::int64_t ux = (nx << 8) / len, uy = (ny << 8) / len;
    const std::int64_t vx = velX, vy = velY;
    // vt is the speed along the tangent (-uy, ux) and vn the speed along the normal. Since 256 | 1
    // is 257, an axis normal gives a unit of 255. With the floor normal (0, -256), v = (300, 512),
    // restitution 128 and friction 256: vt = 298, vn = -510, and the new velocity is (296, -254).
    const std::int64_t vt = ((vx * -uy) >> 8) + ((vy * ux) >> 8);
    const std::int64_t vn = ((vx * ux) >> 8) + ((vy * uy) >> 8);
    velX = FixedMath::wrap(((-((vn * ux) >> 8) * s.restitution) >> 8) + ((((-uy * vt) >> 8) * s.friction) >> 8));
    velY = FixedMath::wrap(((-((vn * uy) >> 8) * s.restitution) >> 8) + ((((vt * ux) >> 8) * s.friction) >> 8));
}

}  // namespace game::world
