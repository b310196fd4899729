/*
 * Keeps progress and settings, each as record 1 of its own record store. Loading decodes a record
 * of the expected length and clamps it to valid ranges. A record of any other length is first
 * copied aside so that a later save cannot overwrite it, and a longer record is still read from
 * its first bytes. levelEnd only changes the Progress it is given. Every write drops the held
 * resource pack.
 */
#include "game/save/SavedGame.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <span>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/ui/ScreenEffects.h"
#include "javax/microedition/rms/RecordStore.h"
#include "platform/Console.h"

namespace game {

using javax::microedition::rms::RecordStore;
using javax::microedition::rms::RecordStoreFile;

namespace {
void report(const std::string& message) { platform::Console::println("Saved game: " + message); }
}  // namespace

// Only level 1 is opened; everything else keeps the Progress defaults.
SavedGame::Progress SavedGame::defaultProgress() {
    Progress p;
    p.levelGrade[1] = 1;
    return p;
}

// Levels kFirstFinaleLevel to kLevels map to consecutive flags starting at kFirstEndingFlag; any
// other level gives -1, which callers skip.
int SavedGame::endingFlag(int level) {
    const int index = level - kFirstFinaleLevel;
    return level >= kFirstFinaleLevel && level <= Progress::kLevels ? kFirstEndingFlag + index : -1;
}

SavedGame::Progress SavedGame::clamped(Progress p) {
    p.menuWorld = std::clamp(p.menuWorld, 1, 3);
    p.totalStars = std::clamp(p.totalStars, 0, kMaxStars);
    // Bits beyond kBonusItems are dropped and unlockCount is recounted from the mask, so a stored
    // count that disagrees with the mask is ignored.
    p.unlockMask &= (1 << kBonusItems) - 1;
    p.unlockCount = std::popcount(static_cast<unsigned>(p.unlockMask));
    p.levelGrade[0] = 0;
    p.levelScore[0] = 0;
    for (int level = 1; level <= Progress::kLevels; ++level) {
        int& grade = p.levelGrade[static_cast<std::size_t>(level)];
        // Checked before the clamp below, which would otherwise erase the legacy grade; the level
        // keeps the clamped grade and gains its ending flag.
        if (grade == kLegacyEndingGrade) {
            if (const int flag = endingFlag(level); flag >= 0) p.progressFlags[static_cast<std::size_t>(flag)] = true;
        }
        grade = std::clamp(grade, 0, kMaxGrade);
    }
    // Level 1 always stays open, whatever the record held.
    p.levelGrade[1] = std::max(p.levelGrade[1], 1);
    for (int& score : p.levelScore) score = std::max(score, 0);
    p.selectedLevel = std::clamp(p.selectedLevel, 1, Progress::kLevels);
    return p;
}

std::optional<std::vector<std::uint8_t>> SavedGame::readRecord(const char* store) {
    std::shared_ptr<RecordStore> rs;
    try {
        rs = RecordStore::openRecordStore(store, false);
    } catch (const javax::microedition::rms::RecordStoreNotFoundException&) {
        return std::nullopt;  // nothing saved yet
    } catch (const std::exception& e) {
        report(std::string("store \"") + store + "\" did not open (" + e.what() + ")");
        return std::nullopt;
    }
    try {
        auto record = rs->getRecord(1);
        rs->closeRecordStore();
        return record;
    } catch (const std::exception& e) {
        report(std::string("store \"") + store + "\" holds no record 1 (" + e.what() + ")");
        return std::nullopt;
    }
}

bool SavedGame::writeRecord(Game& game, const char* store, const std::vector<std::uint8_t>& record) {
    bool written = false;
    try {
        auto rs = RecordStore::openRecordStore(store, true);
        const int size = static_cast<int>(record.size());
        // Record 1 is replaced when the store has a record; otherwise the record is added as the
        // store's first.
        if (rs->getNumRecords() >= 1)
            rs->setRecord(1, record, 0, size);
        else
            rs->addRecord(record, 0, size);
        rs->closeRecordStore();
        written = true;
    } catch (const std::exception& e) {
        report(std::string("store \"") + store + "\" was not written (" + e.what() + ")");
    }
    // The pack is dropped whether or not the write succeeded.
    game.resources->dropPackCache();
    return written;
}

std::string SavedGame::setAside(const char* store, const std::vector<std::uint8_t>& record) {
    // Beside rms.dat, never over an earlier copy: each one may be all that
    // is left of some progress.
    const std::string base = std::string(RecordStoreFile::kFileName) + "." + store + ".bad";
    // Tries base, base.2, base.3 and so on up to kMaxSetAsideCopies and writes to the first free
    // name. A failed write stops the search, and an empty result means no copy was kept.
    for (int n = 1; n <= kMaxSetAsideCopies; ++n) {
        const std::string path = n == 1 ? base : base + "." + std::to_string(n);
        if (std::filesystem::exists(path)) continue;
        try {
            RecordStoreFile::writeAtomically(path, record);
            return path;
        } catch (const std::exception& e) {
            report("could not keep a copy as " + path + " (" + e.what() + ")");
            return {};
        }
    }
    report("could not keep a copy: " + std::to_string(kMaxSetAsideCopies) + " copies already kept as " + base);
    return {};
}

SavedGame::Progress SavedGame::loadProgress() {
    const auto record = readRecord(kProgressStore);
    if (!record) return defaultProgress();
    // A record of the exact size is decoded; if decoding throws, the defaults are used and no copy
    // is set aside.
    if (record->size() == format::ProgressRecord::kSize) {
        try {
            return clamped(format::ProgressRecord::decode(*record));
        } catch (const std::exception& e) {
            report(std::string("progress not read (") + e.what() + ")");
            return defaultProgress();
        }
    }
    // A record of another length: the next save would replace it, so a
    // copy is kept first. A longer one still starts with every field.
    const std::string copy = setAside(kProgressStore, *record);
    const std::string kept = copy.empty() ? "" : "; a copy of it is kept as " + copy;
    const std::string size = std::to_string(record->size());
    // A longer record is read as its first kSize bytes; a shorter one is not read at all.
    if (record->size() > format::ProgressRecord::kSize) {
        report("progress record of " + size + " bytes, read as its first " +
               std::to_string(format::ProgressRecord::kSize) + kept);
        return clamped(format::ProgressRecord::decode(
            std::span<const std::uint8_t>(record->data(), format::ProgressRecord::kSize)));
    }
    report("progress record of " + size + " bytes not read, starting from the beginning" + kept);
    return defaultProgress();
}

bool SavedGame::saveProgress(Game& game, const Progress& progress) {
    return writeRecord(game, kProgressStore, format::ProgressRecord::encode(progress));
}

// The progress in memory is reset even when deleting the store fails.
void SavedGame::resetProgress(Progress& progress) {
    progress = defaultProgress();
    try {
        RecordStore::deleteRecordStore(kProgressStore);
    } catch (const std::exception&) {
        // Nothing saved: nothing to delete.
    }
}

std::optional<SavedGame::Settings> SavedGame::loadSettings() {
    auto record = readRecord(kSettingsStore);
    if (!record) return std::nullopt;
    // As with progress, a record of the wrong length is copied aside first; a shorter record is
    // dropped, and a longer one is cut to kSize before decoding.
    if (record->size() != format::SettingsRecord::kSize) {
        const std::string copy = setAside(kSettingsStore, *record);
        const std::string kept = copy.empty() ? "" : "; a copy of it is kept as " + copy;
        const std::string size = std::to_string(record->size());
        if (record->size() < format::SettingsRecord::kSize) {
            report("settings record of " + size + " bytes not read, using the defaults" + kept);
            return std::nullopt;
        }
        report("settings record of " + size + " bytes, read as its first " +
               std::to_string(format::SettingsRecord::kSize) + kept);
        record->resize(format::SettingsRecord::kSize);
    }
    try {
        Settings s = format::SettingsRecord::decode(*record);
        s.musicVolume = SoundPlayer::clampVolume(s.musicVolume);
        s.effectsVolume = SoundPlayer::clampVolume(s.effectsVolume);
        return s;
    } catch (const std::exception& e) {
        report(std::string("settings not read, using the defaults (") + e.what() + ")");
        return std::nullopt;
    }
}

bool SavedGame::saveSettings(Game& game, const Settings& settings) {
    return writeRecord(game, kSettingsStore, format::SettingsRecord::encode(settings));
}

SavedGame::Settings SavedGame::settingsOf(const Game& game) {
    return {SoundPlayer::chosenMusicVolume(game), SoundPlayer::chosenEffectsVolume(game), ScreenEffects::vibration(game)};
}

void SavedGame::applySettings(Game& game, const Settings& settings) {
    SoundPlayer::setMusicVolume(game, settings.musicVolume);
    SoundPlayer::setEffectsVolume(game, settings.effectsVolume);
    ScreenEffects::setVibration(game, settings.vibration);
}

SavedGame::LevelEnd SavedGame::levelEnd(Progress& p, int level, int result, int stars, int score) {
    LevelEnd out;
    // For result 3 or a level outside 1 to kLevels, out is returned untouched and the progress is
    // not changed.
    if (result == 3 || level < 1 || level > Progress::kLevels) return out;
    int& grade = p.levelGrade[static_cast<std::size_t>(level)];
    // A locked level counts no stars, and the alternative ending counts as three.
    const int stored = std::clamp(grade - 1, 0, 3);
    // stored is the number of stars already counted: grade 0 or 1 counts 0, and grade g counts g -
    // 1, capped at 3. Only the surplus is added. For example, grade 2 followed by three stars adds
    // 2 to totalStars and sets grade 4, while a later one-star run changes nothing.
    stars = std::clamp(stars, 0, 3);
    if (stars > stored) {
        p.totalStars = std::min(p.totalStars + stars - stored, kMaxStars);
        grade = std::max(grade, stars + 1);
        out.gradeImproved = true;
    }
    // Result 2 sets the level's ending flag, for levels that endingFlag accepts.
    if (result == 2) {
        if (const int flag = endingFlag(level); flag >= 0) p.progressFlags[static_cast<std::size_t>(flag)] = true;
    }
    // A played level is at least open, even with zero stars.
    grade = std::max(grade, 1);
    // Only the best score is kept.
    p.levelScore[static_cast<std::size_t>(level)] = std::max(p.levelScore[static_cast<std::size_t>(level)], score);
    // The next level opens only from locked (grade 0); an already open level is left as it is, and
    // nextLevelOpened is not set.
    if (level < Progress::kLevels && p.levelGrade[static_cast<std::size_t>(level) + 1] == 0) {
        p.levelGrade[static_cast<std::size_t>(level) + 1] = 1;
        out.nextLevelOpened = true;
    }
    return out;
}

}  // namespace game
