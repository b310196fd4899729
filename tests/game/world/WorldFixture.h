// A clean world for each test, maps from text grids, and level files built
// with the format's writer.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/TestGame.h"
#include "TarvokinEmu/Emulator.h"
#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/format/AnimationData.h"
#include "game/format/LevelFile.h"
#include "game/world/GameWorld.h"
#include "platform/Console.h"

namespace game::world::testing {

// '.' empty, '#' wall 21, 'b' breakable 1 (passes), 'c' breakable 2
// (bounces), '/' slope 25 (solid lower right), '\' slope 26 (solid lower
// left), 'x' barrier 157.
inline int codeOf(char c) {
    // Any other character, '.' included, gives code 0.
    switch (c) {
        case '#': return 21;
        case 'b': return 1;
        case 'c': return 2;
        case '/': return 25;
        case '\\': return 26;
        case 'x': return 157;
        default: return 0;
    }
}

// Friction 200 and restitution 100 on every surface.
inline std::vector<int> plainParams() {
    // 24 parameters. Pairs (7,8), (9,10) and so on up to (21,22) set friction and restitution for
    // eight surfaces.
    std::vector<int> p(24, 0);
    p[0] = 4800, p[1] = 2000, p[4] = 7, p[6] = 70, p[23] = 12000;
    for (int i = 7; i <= 22; i += 2) p[static_cast<std::size_t>(i)] = 200, p[static_cast<std::size_t>(i + 1)] = 100;
    return p;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from reset emulator class state, a fresh game and random seed 0, with
        // console output captured in out_ for takeOutput.
        TarvokinEmu::Emulator::resetClassState();
        gametest::freshGame();
        gametest::testGame().world.random.seed = 0;
        platform::Console::redirect(&out_, nullptr);
    }
    void TearDown() override {
        // The console is pointed away from out_ before the fixture, and out_ with it, is
        // destroyed.
        platform::Console::redirect(nullptr, nullptr);
        gametest::freshGame();
    }

    // Puts a map straight into the world (40 x 32 cells).
    static void setMap(const std::vector<std::string>& rows) {
        // Bypasses the loader: no padding, records or header. rows.at(0) throws on an empty grid,
        // and every row is taken to be as wide as the first.
        auto& s = gametest::testGame().world;
        s.mapRows = static_cast<int>(rows.size());
        s.mapCols = static_cast<int>(rows.at(0).size());
        s.tileMap.clear();
        for (const auto& r : rows)
            for (char c : r) s.tileMap.push_back(static_cast<std::uint8_t>(codeOf(c)));
        s.decorLayer.assign(s.tileMap.size(), 0);
        s.mapPixelWidth = s.mapCols * 40;
        s.mapPixelHeight = s.mapRows * 32;
        s.levelParams = plainParams();
    }

    static format::LevelMap mapOf(const std::vector<std::string>& rows, std::vector<format::LevelRecord> records) {
        format::LevelMap m;
        m.rows = static_cast<int>(rows.size());
        m.cols = static_cast<int>(rows.at(0).size());
        for (const auto& r : rows)
            for (char c : r) m.cells.push_back(static_cast<std::int8_t>(codeOf(c)));
        m.records = std::move(records);
        return m;
    }
    static format::LevelRecord header(int startCol, int startRow, int flags = 0, int kind = 0, int target = 0,
                                      std::vector<int> params = plainParams()) {
        // Start column, start row, flags, kind, target, the parameter count taken from
        // params.size(), then a 0, followed by the parameters themselves.
        format::LevelRecord r{0, {startCol, startRow, flags, kind, target, static_cast<int>(params.size()), 0}};
        r.values.insert(r.values.end(), params.begin(), params.end());
        return r;
    }
    static std::vector<std::uint8_t> fileOf(int map, const format::LevelMap& m) {
        // map + 1 slots with only slot map filled, so every lower map number is absent from the
        // file.
        std::vector<std::optional<format::LevelMap>> maps(static_cast<std::size_t>(map) + 1);
        maps[static_cast<std::size_t>(map)] = m;
        return format::LevelFile::write(maps);
    }

    // Standard output since the last call.
    std::string takeOutput() {
        // Clears the buffer, so each call returns only the text written since the last one.
        std::string s = out_.str();
        out_.str("");
        return s;
    }

    // A decoded animation with one box per frame (x, y, w, h).
    static SpriteSheet::Animation boxAnimation(const std::vector<std::array<int, 4>>& frames) {
        format::Animation a;
        a.extentX = 40;
        a.extentY = 32;
        for (const auto& b : frames) {
            format::AnimFrame f;
            f.duration = 100;
            f.boxes.push_back({0, b[0], b[1], b[2], b[3]});
            a.frames.push_back(f);
        }
        // The encode/decode round trip goes through the same decoder as real data; the callback
        // returns 0 for every call.
        return SpriteSheet::decodeAnimation(format::AnimationData::encode(a), 1, [](std::int32_t, int, int, int) { return 0; });
    }

    std::ostringstream out_;
};

}  // namespace game::world::testing
