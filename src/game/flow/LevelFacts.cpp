/*
 * Works out, from the level file and without building a world, what each level asks of the player
 * and what it shows for the first time, for the screens that describe a level before it is played.
 * The first call to of() reads the level table, then for each table row the level's swing map and,
 * unless the level is a bonus level, its second map, into one Level record per level. novelties()
 * compares a level with every earlier one to find what is new. goalLine() and newLine() turn those
 * facts into display text.
 */
#include "game/flow/LevelFacts.h"

#include <algorithm>
#include <exception>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/flow/Assets.h"
#include "game/format/LevelFile.h"

namespace game::flow {

using format::LevelFile;
using format::LevelMap;

namespace {
constexpr std::int32_t kLevelFile = 0x10002;

// Fills {goal} and {all}.
std::string fill(std::string text, int goal, int all) {
    for (const auto& [key, value] : {std::pair<std::string, int>{"{goal}", goal}, {"{all}", all}}) {
        const std::size_t at = text.find(key);
        if (at != std::string::npos) text.replace(at, key.size(), std::to_string(value));
    }
    return text;
}

// Objects, drop mode, finale and the header's goal of one map.
void readMap(const LevelMap& map, LevelFacts::Level& l, bool swing) {
    for (const auto& r : map.records) {
        const auto& v = r.values;
        switch (r.code) {
        case LevelFile::Header:
            if (v.size() > 4) {
                // A level's bonus flag is settled by the swing map's header before its objects are
                // counted, because the count test below depends on it.
                if (swing) l.bonus = v[3] == LevelFacts::kBonusKind;
                if (swing == l.bonus) l.goal = v[4];
            }
            break;
        case LevelFile::Object:
            if (!v.empty() && v[0] >= 0 && v[0] <= LevelFacts::kBubbleKind) {
                l.kinds |= 1u << v[0];
                // On a bonus level only bubbles are counted; on a normal level every object except
                // bubbles is counted.
                if ((v[0] == LevelFacts::kBubbleKind) == l.bonus && swing == l.bonus) l.all++;
            }
            break;
        case LevelFile::Bumper: l.kinds |= 1u << LevelFacts::kBumperKind; break;
        case LevelFile::Switch: l.kinds |= 1u << LevelFacts::kSwitchKind; break;
        case LevelFile::Finale: l.finale = true; break;
        case LevelFile::Drop:
            // Out-of-range drop modes leave the default 0 in place, so kFirstDropText + dropMode
            // stays within the four drop texts.
            if (v.size() > 4 && v[4] >= 0 && v[4] < LevelFacts::kDropModes) l.dropMode = v[4];
            break;
        default: break;
        }
    }
}
}  // namespace

void LevelFacts::readFile(Game& game, std::span<const std::uint8_t> file) {
    State& s = game.levelFacts;
    // read is set before parsing, so a table that fails to parse is never tried again and every
    // level stays unknown.
    s.read = true;
    s.levels = {};
    LevelMap table;
    try {
        table = LevelFile::read(file, kTableMap);
    } catch (const std::exception&) {
        return;
    }
    for (const auto& r : table.records) {
        const auto& v = r.values;
        // Rows with too few values or a level outside 1..27 are skipped. A second row for the same
        // level overwrites the first.
        if (r.code != LevelFile::LevelRow || v.size() < 5 || v[0] < 1 || v[0] > kLevels) continue;
        Level l;
        l.theme = std::clamp(v[2], 0, kThemes - 1);
        try {
            readMap(LevelFile::read(file, v[3]), l, true);
            // A bonus level is its swing map alone.
            if (!l.bonus) readMap(LevelFile::read(file, v[4]), l, false);
        } catch (const std::exception&) {
            // The partly filled record is dropped, so a level whose map does not parse stays
            // unknown rather than half known.
            continue;
        }
        l.known = true;
        s.levels[static_cast<std::size_t>(v[0])] = l;
    }
}

const LevelFacts::Level& LevelFacts::of(Game& game, int level) {
    State& s = game.levelFacts;
    if (!s.read) {
        const auto bytes = game.resources->bytes(kLevelFile);
        game.resources->dropPackCache();
        if (bytes) readFile(game, *bytes);
        // read is also set when the file is missing, so a failed load is not retried each frame.
        s.read = true;
    }
    // Index 0 is never filled, so a level of 0 or less yields an unknown record.
    return s.levels[static_cast<std::size_t>(std::clamp(level, 0, kLevels))];
}

std::vector<int> LevelFacts::novelties(Game& game, int level) {
    const Level& l = of(game, level);
    std::vector<int> texts;
    if (!l.known) return texts;
    bool bonusSeen = false, finaleSeen = false, themeSeen = false, dropSeen = false;
    std::uint32_t kindsSeen = 0;
    for (int earlier = 1; earlier < level; ++earlier) {
        const Level& e = of(game, earlier);
        bonusSeen |= e.bonus;
        finaleSeen |= e.finale;
        // An unknown earlier level keeps its default theme 0 and drop mode 0, so it counts as
        // having shown those.
        themeSeen |= e.theme == l.theme;
        dropSeen |= e.dropMode == l.dropMode;
        kindsSeen |= e.kinds;
    }
    if (l.bonus && !bonusSeen) texts.push_back(kBonusLevelText);
    if (l.finale && !finaleSeen) texts.push_back(kFinaleText);
    // Level 1's theme is never announced.
    if (!themeSeen && level > 1) texts.push_back(kFirstThemeText + l.theme);
    if (!dropSeen) texts.push_back(kFirstDropText + l.dropMode);
    // Bubbles come with the first bonus level, which says so already.
    const std::uint32_t fresh = l.kinds & ~kindsSeen & ~(l.bonus ? 1u << kBubbleKind : 0u);
    for (int k = 0; k < kKinds; ++k) {
        // Hidden targets show as one kind.
        const int text = k >= 6 && k < kTargetKinds ? kFirstKindText + 6 : kFirstKindText + k;
        if ((fresh >> k & 1u) && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    }
    // For example, a first level with drop mode 0 and kinds 0, 1 and 2 yields 219, 223 and 224,
    // and kind 2 is cut off.
    if (texts.size() > kMaxNovelties) texts.resize(kMaxNovelties);
    return texts;
}

std::string LevelFacts::goalLine(Game& game, int level) {
    const Level& l = of(game, level);
    if (!l.known) return "";
    return fill(Assets::text(game, l.bonus ? kGoalBubblesText : kGoalTargetsText), l.goal, l.all);
}

std::string LevelFacts::newLine(Game& game, int level) {
    std::string line;
    for (const int text : novelties(game, level)) {
        const std::string t = Assets::text(game, text);
        if (t.empty()) continue;
        // Only the first non-empty text is prefixed with the "New here:" text. The others are
        // joined with single spaces.
        line += (line.empty() ? Assets::text(game, kNewText) + " " : " ") + t;
    }
    return line;
}

}  // namespace game::flow
