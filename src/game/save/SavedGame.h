// The player's saved progress (record store "g") and settings (store "s"),
// and what a finished level does to the progress.
//
// Saving never deletes: record 1 is overwritten in place when it exists and
// added otherwise, and the runtime replaces rms.dat whole and atomically,
// so a crash at any point leaves either the old or the new record. A record
// of the wrong length is copied beside rms.dat (rms.dat.g.bad, rms.dat.s.bad)
// when it is loaded, before any save can replace it; a longer one is read
// from its first bytes, a shorter one gives defaults. Every field read is
// clamped to its range. Frame thread only.
#pragma once

#include <optional>
#include <string>

#include "game/format/ProgressRecord.h"

namespace game {

struct Game;

class SavedGame {
public:
    using Progress = format::Progress;
    using Settings = format::Settings;

    static constexpr const char* kProgressStore = "g";
    static constexpr const char* kSettingsStore = "s";
    // Grades 2..4 are one to three pearls; 5, which older saves hold for a
    // finale finished through its ending, is read as three pearls and the
    // ending's flag (the ending no longer hides the pearls).
    static constexpr int kMaxGrade = 4;
    static constexpr int kLegacyEndingGrade = 5;
    // The finale levels and the progress flags that mark their ending seen.
    static constexpr int kFirstFinaleLevel = 25, kFirstEndingFlag = 20;
    // The ending flag of a level, -1 for a level without a finale.
    static int endingFlag(int level);
    static constexpr int kMaxStars = 3 * Progress::kLevels;
    static constexpr int kBonusItems = 9;
    // Where the game goes after a level: the level select.
    static constexpr int kLevelSelectState = 13;

    // Level 1 open, everything else 0, menu world 1, level 1 selected.
    static Progress defaultProgress();
    // Every field in its range: menu world 1..3, stars 0..81, grades 0..5
    // (level 1 at least 1), scores >= 0, selected level 1..27, the unlock
    // mask within the nine items and the count equal to its bits.
    static Progress clamped(Progress progress);

    // The stored progress, or defaults when there is none or it cannot be
    // read (a message names the problem and where its copy was kept).
    static Progress loadProgress();
    // False (with a message) when the record store refused the write.
    static bool saveProgress(Game& game, const Progress& progress);
    // The player's own reset: defaults in memory and the store "g" deleted.
    static void resetProgress(Progress& progress);

    // The stored settings, clamped; none when there is no readable record.
    static std::optional<Settings> loadSettings();
    static bool saveSettings(Game& game, const Settings& settings);
    // The settings in force: the sound channels' volume steps (as the
    // player chose them, also while the sound question silenced the run)
    // and the screen shake's vibration flag.
    static Settings settingsOf(const Game& game);
    static void applySettings(Game& game, const Settings& settings);

    struct LevelEnd {
        bool gradeImproved = false;
        bool nextLevelOpened = false;
        // The state the game loads next.
        int nextState = kLevelSelectState;
    };
    // A level ended through its results (result 0 bonus level, 1 normal, 2
    // with the finale) or the notices confirmed (3: nothing is graded).
    // Stars 0..3 raise the grade and the total only above what was stored;
    // result 2 also marks the ending (the level's ending flag); a higher score
    // replaces the best one; the next level opens when it was locked.
    static LevelEnd levelEnd(Progress& progress, int level, int result, int stars, int score);

    // Copies of unreadable records kept per store (rms.dat.g.bad, then .2 ...).
    static constexpr int kMaxSetAsideCopies = 20;

private:
    // Keeps the record's bytes in a file of their own beside rms.dat; its
    // path, or empty (with a message) when none could be written.
    static std::string setAside(const char* store, const std::vector<std::uint8_t>& record);
    static std::optional<std::vector<std::uint8_t>> readRecord(const char* store);
    static bool writeRecord(Game& game, const char* store, const std::vector<std::uint8_t>& record);
};

}  // namespace game
