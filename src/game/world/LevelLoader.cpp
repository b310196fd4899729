/*
 * Reads one map of the level file into the game's world. loadLevel copies the whole world State
 * first, runs a Loader, and puts the copy back if anything throws, so a failed load leaves the
 * previous world as it was. The Loader finds the map's block through an offset table, reads the
 * tile grid (padding a small map out to a screen's worth of cells when asked), derives the
 * decoration layer from the tiles, then applies the map's records in order. The header record sets
 * the level parameters and the cell size; the other records place objects or fill the camera,
 * swing and finale fields. Out-of-range values are clamped or skipped with a console note, not
 * rejected.
 */
#include "game/world/LevelLoader.h"

#include <algorithm>
#include <cstdlib>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/format/LevelFile.h"
#include "game/world/FixedMath.h"
#include "game/world/FrameBoxes.h"
#include "game/world/GameWorld.h"
#include "game/world/TileRules.h"
#include "java/io/DataReader.h"
#include "java/lang/Exceptions.h"
#include "platform/Console.h"

namespace game::world {

namespace {

using format::LevelFile;
using format::LevelRecord;

constexpr int kFinaleSprite = 0x50055, kFinaleOpened = 0x50059;
// Pairs of (target, travel) sprite ids for the roaming target, chosen by the finale record's form;
// a form above 2 uses the last pair.
constexpr std::array<std::array<std::int32_t, 2>, 3> kRoamingSprites = {{{0x50035, 0x50037}, {0x50044, 0x50048}, {0x5003F, 0x50046}}};
// Tiles that always carry a decoration: (tile code, decoration code).
constexpr std::array<std::array<int, 2>, 14> kDecorPairs = {{{64, 53}, {65, 53}, {62, 53}, {63, 53}, {60, 52}, {61, 52}, {2, 69},
                                                             {3, 69}, {9, 70}, {10, 71}, {15, 70}, {16, 71}, {40, 68}, {39, 68}}};
// The tuning values that are friction or restitution (1/256).
constexpr int kFirstSurfaceParam = PARAM_FREE_FRICTION, kLastSurfaceParam = PARAM_LAST_SURFACE;

// Used once per load. It writes straight into game.world through s_, and record_ names the record
// being applied in notes.
class Loader {
public:
    Loader(Game& game, int map) : game(game), s_(game.world), map_(map) {}

    // The finale and the barrier flag are reset here because only data found later in this map
    // sets them again.
    void run(std::span<const std::uint8_t> file, bool headerOnly, int padMode) {
        s_.finale = GameWorld::Finale{};
        s_.hasBarriers = false;
        const int maps = LevelFile::mapCount(file);
        if (map_ < 0 || map_ >= maps)
            throw java::io::IOException(name() + " is not in the level file, which holds " + std::to_string(maps) + " maps");
        java::io::DataReader in(file);
        try {
            // The file starts with one byte and then a 4-byte offset per map. The offset counts
            // from the byte after the map's own entry: for map 2 with offset 100 the block starts
            // at 5 + 8 + 100 = 113.
            in.readUnsignedByte();
            in.readFully(4 * static_cast<std::size_t>(map_));
            const std::int64_t at = 5 + 4 * std::int64_t{map_} + in.readInt();
            if (at < 0 || at > static_cast<std::int64_t>(file.size()))
                throw java::io::IOException(name() + " starts at byte " + std::to_string(at) + ", outside the level file");
            java::io::DataReader block(file.subspan(static_cast<std::size_t>(at)));
            readGrid(block, padMode);
            buildDecorations();
            readRecords(block, headerOnly);
        } catch (const java::io::EOFException& e) {
            throw java::io::EOFException(name() + " ends early: " + e.getMessage());
        }
    }

private:
    std::string name() const { return "map " + std::to_string(map_); }
    void note(const std::string& what) { platform::Console::println(name() + ": " + what); }
    std::size_t index(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(s_.mapCols) + static_cast<std::size_t>(col);
    }
    std::uint8_t& cell(int col, int row) { return s_.tileMap[index(col, row)]; }

    // Width and height are one byte each, so 0..255 cells as stored.
    void readGrid(java::io::DataReader& in, int padMode) {
        int cols = in.readUnsignedByte(), rows = in.readUnsignedByte();
        s_.storedCols = cols;
        s_.storedRows = rows;
        s_.padMode = padMode;
        int padLeft = 0, padTop = 0, padBottom = 0;
        // Only the two pad modes grow a map to one cell more than a screen in each direction. For
        // example, 4 stored columns against a minimum of 7 gives padLeft 3, with the stored
        // columns at 3..6.
        if (padMode == LevelLoader::PAD_BELOW || padMode == LevelLoader::PAD_ABOVE) {
            const int minCols = MainCanvas::kScreenWidth / GameWorld::kCellWidth + 1;
            const int minRows = MainCanvas::kScreenHeight / GameWorld::kCellHeight + 1;
            if (cols < minCols) {
                padLeft = minCols - cols;
                cols = minCols;
            }
            if (rows < minRows) {
                (padMode == LevelLoader::PAD_BELOW ? padBottom : padTop) = minRows - rows;
                rows = minRows;
            }
        }
        s_.mapCols = cols;
        s_.mapRows = rows;
        s_.padLeft = padLeft;
        s_.padTop = padTop;
        // Every cell starts as the pad marker, so fillPadding can tell padding from stored cells
        // by that value.
        s_.tileMap.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), TileRules::kPadMarker);
        const int storedEnd = rows - padBottom;
        const auto stored = in.readFully(static_cast<std::size_t>(s_.storedCols) * static_cast<std::size_t>(s_.storedRows));
        int unknown = 0, firstUnknown = 0;
        // Walks the stored area of the padded grid and maps each cell back to its stored index (r
        // - padTop, c - padLeft).
        for (int r = padTop; r < storedEnd; ++r) {
            for (int c = padLeft; c < cols; ++c) {
                int code = stored[static_cast<std::size_t>(r - padTop) * static_cast<std::size_t>(s_.storedCols) + static_cast<std::size_t>(c - padLeft)];
                // An unknown code becomes empty (0). Only the count and the first such code are
                // reported.
                if (!TileRules::isKnownCode(code)) {
                    if (unknown++ == 0) firstUnknown = code;
                    code = 0;
                }
                // A barrier in kTableMap does not count toward hasBarriers.
                if (code == TileRules::kBarrier && map_ != LevelLoader::kTableMap) s_.hasBarriers = true;
                cell(c, r) = static_cast<std::uint8_t>(code);
            }
        }
        if (unknown > 0)
            note(std::to_string(unknown) + " cells hold codes outside the tile table (first " + std::to_string(firstUnknown) + "); they are left empty");
        // Padding runs only when the grid grew.
        if (padLeft + padTop + padBottom > 0) fillPadding(padMode, padTop, storedEnd);
    }

    // Padding continues the map's edges: the first stored row upwards, the
    // last one downwards and the first stored column to the left (slopes
    // there become plain walls); the corners are walls, except above the
    // map in pad mode 2, which is open sky.
    void fillPadding(int padMode, int padTop, int storedEnd) {
        const int padLeft = s_.padLeft;
        for (int r = 0; r < s_.mapRows; ++r) {
            const bool inStoredRows = r >= padTop && r < storedEnd;
            for (int c = 0; c < s_.mapCols; ++c) {
                if (cell(c, r) != TileRules::kPadMarker) continue;
                // Corner cells, outside both the stored rows and the stored columns.
                if (c < padLeft && !inStoredRows) {
                    cell(c, r) = (padMode == LevelLoader::PAD_ABOVE && r < padTop) ? 0 : TileRules::kPadCorner;
                } else if (c < padLeft) {
                    // Left padding repeats the first stored column of the same row.
                    const int code = padLeft < s_.mapCols ? cell(padLeft, r) : TileRules::kPadCorner;
                    cell(c, r) = static_cast<std::uint8_t>(TileRules::isSlopeCode(code) ? TileRules::kPadSlope : code);
                } else if (storedEnd > padTop) {
                    cell(c, r) = cell(c, r < padTop ? padTop : storedEnd - 1);
                } else {
                    cell(c, r) = TileRules::kPadCorner;  // nothing stored to continue
                }
            }
        }
    }

    // Rebuilt on every load from the finished grid, padding included. A cell whose tile matches no
    // pair gets decoration 0.
    void buildDecorations() {
        s_.decorLayer.assign(s_.tileMap.size(), 0);
        for (std::size_t i = 0; i < s_.tileMap.size(); ++i)
            for (const auto& [tile, decor] : kDecorPairs)
                if (s_.tileMap[i] == tile) s_.decorLayer[i] = static_cast<std::uint8_t>(decor);
    }

    void readRecords(java::io::DataReader& in, bool headerOnly) {
        // A negative count is rejected before anything else changes.
        const int count = in.readShort();
        if (count < 0) throw java::io::IOException(name() + ": record count " + std::to_string(count));
        // Objects are cleared before the records place new ones.
        GameWorld::clearObjects(game);
        s_.mapNumber = map_;
        // Recomputes the pixel size and camera zone for the new grid with the current cell size;
        // the header may change the size again.
        setCellSize(s_.tileWidth, s_.tileHeight);
        for (record_ = 0; record_ < count; ++record_) {
            const LevelRecord r = LevelFile::readRecord(in);
            if (r.code == LevelFile::Header) {
                header(r.values, headerOnly);
                // In header-only mode the later records, and the finale.present update below, are
                // skipped.
                if (headerOnly) return;
            } else {
                apply(r.code, r.values);
            }
        }
        // The finale counts as present only when a finale record was applied.
        s_.finale.present = s_.finale.roaming;
    }

    std::string where() const { return "record " + std::to_string(record_); }

    // Pixel size is cells times cell size: 10 x 8 cells of 40 x 32 gives 400 x 256. The camera
    // zone resets to the whole map until a CameraZone record narrows it.
    void setCellSize(int w, int h) {
        s_.tileWidth = w;
        s_.tileHeight = h;
        s_.speedScaleX = w * 0x1800;
        s_.speedScaleY = h * 0x1800;
        s_.mapPixelWidth = s_.mapCols * w;
        s_.mapPixelHeight = s_.mapRows * h;
        s_.cameraZone = {0, 0, s_.mapPixelWidth, s_.mapPixelHeight};
    }

    void header(const std::vector<int>& v, bool headerOnly) {
        // Header layout: values 0 and 1 are the start cell, 2 the flags, 3 the level kind, 4 the
        // target count, and 7 onward the level parameters.
        const int flags = v[2], kind = v[3];
        s_.targetCount = v[4];
        std::vector<int> params(v.begin() + 7, v.end());
        if (static_cast<int>(params.size()) < GameWorld::kMinParams) {
            note(where() + ": " + std::to_string(params.size()) + " level parameters, " + std::to_string(GameWorld::kMinParams) + " expected; the rest are 0");
            // Short parameter lists are padded with zeros so every index below kMinParams exists.
            params.resize(GameWorld::kMinParams, 0);
        }
        clampParam(params, LevelLoader::kParamDrag, 1, 32767, "the air drag divisor");
        clampParam(params, LevelLoader::kParamBounceKeep, 0, 100, "the bounce percent");
        clampParam(params, LevelLoader::kParamSpeedLimit, 0, 32767, "the speed limit");
        for (int i = kFirstSurfaceParam; i <= kLastSurfaceParam; ++i) clampParam(params, i, 0, 256, "a friction or restitution");
        s_.levelParams = std::move(params);
        // overlay needs flags exactly 1, while airStart tests bit 1, so flags 3 gives airStart
        // without the overlay.
        s_.overlay = flags == 1;
        s_.airStart = (flags & 2) != 0;
        s_.bonusLevel = kind == 3;
        if (headerOnly) return;
        // Level kind 2 keeps the current cell size. Every other kind resets it to the default
        // cell.
        if (kind != 2) setCellSize(GameWorld::kCellWidth, GameWorld::kCellHeight);
        s_.startX = FixedMath::shl(v[0] * s_.tileWidth, 16);
        // The start point is the cell's top-left corner in 16.16. The row is shifted by the top
        // padding.
        s_.startY = FixedMath::shl((v[1] + s_.padTop) * s_.tileHeight, 16);
    }

    // A tuning value of the swing records brought into its range.
    int clampValue(int v, int low, int high, const char* what) {
        // A value already in range passes through without a note.
        if (v >= low && v <= high) return v;
        const int c = std::clamp(v, low, high);
        note(where() + ": " + what + " " + std::to_string(v) + " becomes " + std::to_string(c));
        return c;
    }

    void clampParam(std::vector<int>& p, int i, int low, int high, const char* what) {
        const int v = p[static_cast<std::size_t>(i)];
        if (v >= low && v <= high) return;
        p[static_cast<std::size_t>(i)] = std::clamp(v, low, high);
        note(where() + ": level parameter " + std::to_string(i) + " (" + what + ") " + std::to_string(v) + " becomes " +
             std::to_string(p[static_cast<std::size_t>(i)]));
    }

    // A stored cell to the map-pixel top-left corner of its padded cell.
    int px(int col) const { return (col + s_.padLeft) * s_.tileWidth; }
    int py(int row) const { return (row + s_.padTop) * s_.tileHeight; }
    // The object placed at a stored cell, or null when no slot is free.
    SpriteSheet* place(int col, int row, int kind) {
        // spawnObject takes padded cell coordinates, hence the offsets.
        const int slot = GameWorld::spawnObject(game, col + s_.padLeft, row + s_.padTop, kind);
        if (slot >= 0) return &*s_.objects[static_cast<std::size_t>(slot)];
        note(where() + ": no free object slot; the object is dropped");
        return nullptr;
    }

    void apply(int code, const std::vector<int>& v) {
        switch (code) {
            case LevelFile::Bumper:
                if (SpriteSheet* o = place(v[0], v[1], GameWorld::BUMPER)) {
                    // The bumper is moved from its spawn position by v[2], v[3] pixels, converted
                    // to 16.16.
                    o->x = FixedMath::add(o->x, FixedMath::shl(v[2], 16));
                    o->y = FixedMath::add(o->y, FixedMath::shl(v[3], 16));
                }
                break;
            case LevelFile::Object:
                if (v[0] > 10) note(where() + ": object sub-kind " + std::to_string(v[0]) + " is not 0..10; skipped");
                else place(v[1], v[2], GameWorld::FIRST_TARGET + v[0]);
                break;
            case LevelFile::Decoration: place(v[0], v[1], GameWorld::DECORATION); break;
            case LevelFile::Camera:
                // Centres the screen on the cell's corner, clamped to the map. When the map is
                // narrower than the screen the upper bound wins and the result is negative.
                s_.initialCameraX = std::min(std::max(px(v[0]) - MainCanvas::kScreenWidth / 2, 0), s_.mapPixelWidth - MainCanvas::kScreenWidth);
                s_.initialCameraY = std::min(std::max(py(v[1]) - MainCanvas::kScreenHeight / 2, 0), s_.mapPixelHeight - MainCanvas::kScreenHeight);
                break;
            case LevelFile::Switch:
                // The rectangle it toggles: cell in the high half, size in the low byte.
                if (SpriteSheet* o = place(v[0], v[1], GameWorld::SWITCH)) {
                    // For example, column 3 with padLeft 1 and width 2 gives (4 << 16) | 2.
                    o->vx = ((v[2] + s_.padLeft) << 16) | v[4];
                    o->vy = ((v[3] + s_.padTop) << 16) | v[5];
                }
                break;
            case LevelFile::Finale: finale(v); break;
            case LevelFile::Bat: {
                auto& b = s_.swing;
                // The pivot is the cell's corner plus the pixel offsets v[6], v[7], in 16.16.
                b.batPivotX = FixedMath::shl(px(v[0]) + v[6], 16);
                b.batPivotY = FixedMath::shl(py(v[1]) + v[7], 16);
                b.batRestAngle = clampValue(v[2], 0, 255, "the bat's rest angle");
                b.batLength = v[3];
                b.batKick = clampValue(v[4], 1, LevelLoader::kMaxBatKick, "the bat's swing speed");
                // The brake's lower bound depends on the kick, so the kick must be clamped first.
                b.batBrake = clampValue(v[5], LevelLoader::minBatBrake(b.batKick), 32767, "the bat's brake");
                b.batPower = clampValue(v[8], 0, LevelLoader::kMaxBatPower, "the bat's power");
                break;
            }
            case LevelFile::Drop:
                s_.swing.dropX = px(v[0]);
                // The drop point is the cell's bottom edge.
                s_.swing.dropY = py(v[1]) + s_.tileHeight;
                s_.swing.dropSpread = v[2];
                s_.swing.dropSpeed = v[3];
                // A drop mode outside 0..kMaxDropMode becomes 0.
                s_.swing.dropMode = v[4] >= 0 && v[4] <= LevelLoader::kMaxDropMode ? v[4] : 0;
                if (s_.swing.dropMode != v[4]) note(where() + ": drop mode " + std::to_string(v[4]) + " is not 0..3; the character falls");
                break;
            case LevelFile::SmashTarget:
            case LevelFile::AimTarget: {
                // Both targets sit at the cell's vertical middle, shifted right by v[2] pixels.
                const int x = px(v[0]) + v[2], y = py(v[1]) + s_.tileHeight / 2;
                (code == LevelFile::SmashTarget ? s_.swing.smashTargetX : s_.swing.aimTargetX) = x;
                (code == LevelFile::SmashTarget ? s_.swing.smashTargetY : s_.swing.aimTargetY) = y;
                break;
            }
            case LevelFile::CameraZone:
                // Position from the cell corner and size from a count of cells, all in pixels.
                s_.cameraZone = {px(v[0]), py(v[1]), s_.tileWidth * v[2], v[3] * s_.tileHeight};
                break;
            case LevelFile::LevelRow:
                if (v[0] >= GameWorld::kLevelRows) {
                    note(where() + ": level table slot " + std::to_string(v[0]) + " is not 0.." + std::to_string(GameWorld::kLevelRows - 1) + "; skipped");
                } else {
                    // The row is stored as {v[3], v[4], v[1], v[2]}.
                    s_.levelTable[static_cast<std::size_t>(v[0])] = {v[3], v[4], v[1], v[2]};
                    s_.levelTableLoaded = true;
                }
                break;
            default: break;
        }
    }

    // The form picks the roaming sprites; one is counted under HIDDEN_TARGET with which 0. Target,
    // waypoints and rope are whole pixels.
    void finale(const std::vector<int>& v) {
        auto& f = s_.finale;
        const int form = v[0];
        const auto& pair = kRoamingSprites[static_cast<std::size_t>(std::min(form, 2))];
        f.form = form + 1;
        GameWorld::countStat(game, GameWorld::HIDDEN_TARGET, 0);
        f.target = GameWorld::makeSprite(game, pair[0], true);
        f.travel = GameWorld::makeSprite(game, pair[1], true);
        f.roaming = true;
        // An empty waypoint has a zero coordinate in the file, whatever the
        // padding adds.
        int set = 0;
        for (int i = 0; i < 6; ++i) {
            const int col = v[static_cast<std::size_t>(1 + 2 * i)], row = v[static_cast<std::size_t>(2 + 2 * i)];
            const bool empty = col == 0 || row == 0;
            f.waypoints[static_cast<std::size_t>(2 * i)] = empty ? 0 : px(col);
            f.waypoints[static_cast<std::size_t>(2 * i + 1)] = empty ? 0 : py(row);
            if (!empty) ++set;
        }
        // One hit for the target plus one per used waypoint: three waypoints give 4 hits.
        f.hitsLeft = f.hitsAtStart = 1 + set;
        const int x = px(v[13]), y = py(v[14]), n = std::abs(v[15]);
        f.target.x = x;
        f.target.y = y;
        f.sprite = GameWorld::makeSprite(game, kFinaleSprite, false);
        f.opened = GameWorld::makeSprite(game, kFinaleOpened, false);
        f.isOpen = false;
        f.sprite.x = x;
        f.sprite.y = y;
        // The rope hangs from the first hit box of frame 0 of the finale sprite, or from the
        // sprite's own position when that frame has no box.
        const FrameBoxes anchor(f.sprite, 0);
        const FrameBoxes::Box b = anchor.count() > 0 ? anchor.at(0) : FrameBoxes::Box{};
        f.ropeX = x + b.x;
        f.ropeBottomY = y + b.y;
        f.revealX = f.ropeX;
        // The reveal point is two cells below the rope's bottom. It is copied into the sprite's
        // vx, vy.
        f.revealY = f.ropeBottomY + 2 * s_.tileHeight;
        f.sprite.vx = f.revealX;
        f.sprite.vy = f.revealY;
        // The rope top is the top of the rope bottom's cell, raised n - 1 cells. With 32-pixel
        // cells, bottom 200 and n 3: 6 * 32 - 64 = 128. The sign of v[15] is ignored.
        f.ropeTopY = n == 0 ? f.ropeBottomY
                            : FixedMath::floorDiv(f.ropeBottomY, s_.tileHeight) * s_.tileHeight - (n - 1) * s_.tileHeight;
    }

    Game& game;
    GameWorld::State& s_;
    int map_;
    int record_ = 0;
};

}  // namespace

int LevelLoader::minBatBrake(int kick) {
    // Computed in 64 bits because kick * kick * 512 can pass the int range. The result is never
    // below 1.
    return std::max<int>(1, static_cast<int>(std::int64_t{kick} * kick * 512 / kMaxBatTurn + 1));
}

void LevelLoader::loadLevel(Game& game, std::span<const std::uint8_t> file, int map, bool headerOnly, int padMode) {
    GameWorld::State& s = game.world;
    // A full copy of the world, taken before the Loader starts writing into it.
    GameWorld::State before = s;
    try {
        Loader(game, map).run(file, headerOnly, padMode);
    } catch (...) {
        // Restores the world on any exception, then rethrows it unchanged.
        s = std::move(before);
        throw;
    }
}

void LevelLoader::loadLevel(Game& game, int map, bool headerOnly, int padMode) {
    const auto bytes = game.resources->bytes(kLevelFile);
    // The pack cache is dropped before the missing-file check, so it is dropped even when the load
    // fails.
    game.resources->dropPackCache();
    if (!bytes) throw java::io::IOException("the level file is missing");
    loadLevel(game, *bytes, map, headerOnly, padMode);
}

}  // namespace game::world
