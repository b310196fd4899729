/*
 * Runs the game's music and effects channels over media players kept in the game's sound state.
 * Every sound goes through createPlayer, which builds, prefetches, sets the volume on and starts a
 * player, and closes it again if any of that throws. The public calls catch those errors and leave
 * the channel's pointer empty. closeQuietly is how a channel is emptied, so a channel pointer is
 * either a started player or null. The volume setters clamp the step and clear any step kept by
 * silenceForThisRun.
 */
#include "game/audio/SoundPlayer.h"

#include <algorithm>
#include <sstream>

#include "game/Game.h"
#include "javax/microedition/media/Manager.h"
#include "javax/microedition/media/MediaException.h"
#include "javax/microedition/media/Player.h"
#include "javax/microedition/media/PlayerListener.h"
#include "javax/microedition/media/control/VolumeControl.h"

namespace game {

using javax::microedition::media::Player;

namespace {
// Player events are not used by the game.
class IgnoredEvents final : public javax::microedition::media::PlayerListener {
public:
    // Every event is dropped; one instance, made on first use in createPlayer, is attached to all
    // players.
    void playerUpdate(Player*, const std::string&, const std::any&) override {}
};
}  // namespace

int SoundPlayer::getMusicVolume(const Game& game) { return game.sound.musicVolume; }

int SoundPlayer::getEffectsVolume(const Game& game) { return game.sound.effectsVolume; }

// For example, 7 becomes 5 and -2 becomes 0; createPlayer multiplies the result by 20 for the
// player's level, so levels run 0..100.
int SoundPlayer::clampVolume(int step) { return std::clamp(step, 0, kMaxVolume); }

const char* SoundPlayer::contentTypeOf(int id) {
    switch (id) {
    case kMenuMusic:
    case kLevelSelectMusic:
    case kSwingMusic:
    case kCrashMusic: return contentTypes[3];
    default: return contentTypes[1];
    }
}

// The pointer is taken by reference so the channel field itself is cleared. An exception from
// close is swallowed and the reset still runs, so the channel ends up empty either way.
void SoundPlayer::closeQuietly(std::shared_ptr<Player>& player) {
    if (!player) return;
    try {
        player->close();
    } catch (const std::exception&) {
    }
    player.reset();
}

std::shared_ptr<Player> SoundPlayer::createPlayer(Game& game, int id, int loops, int step) {
    State& s = game.sound;
    // Id -1 throws like any unplayable sound, so each caller's catch turns it into an empty
    // channel.
    if (id == -1) throw javax::microedition::media::MediaException("no sound");
    const auto file = game.resources->bytes(id);
    const std::string type = contentTypeOf(id);
    std::shared_ptr<Player> player;
    // An installed factory replaces the runtime's Manager; without one, the whole file is copied
    // into a string stream for it.
    if (s.factory) {
        player = s.factory(*file, type);
    } else {
        std::istringstream in(std::string(file->begin(), file->end()));
        player = javax::microedition::media::Manager::createPlayer(in, type);
    }
    // The runtime answers null, not an error, for what it cannot play.
    if (!player) throw javax::microedition::media::MediaException("no player for " + type);
    // Any failure after the player exists closes it before rethrowing, so a half-set-up player is
    // not left open.
    try {
        if (!s.listener) s.listener = std::make_shared<IgnoredEvents>();
        player->addPlayerListener(s.listener);
        // Prefetch is skipped when the player already comes back prefetched.
        if (player->getState() != Player::PREFETCHED) player->prefetch();
        // Music passes -1, which the media API treats as looping without end; effects pass 1.
        player->setLoopCount(loops);
        // A player without a volume control still starts, at its own level; step 3 sets level 60.
        if (auto control = std::dynamic_pointer_cast<javax::microedition::media::control::VolumeControl>(
                player->getControl("VolumeControl")))
            control->setLevel(clampVolume(step) * 20);
        player->start();
    } catch (...) {
        closeQuietly(player);
        throw;
    }
    return player;
}

bool SoundPlayer::playMusic(Game& game, int id, int, int) {
    State& s = game.sound;
    if (s.musicVolume != 0 && id != -1) {
        // The old tune is closed before the new one is built, so a failed start leaves the music
        // channel silent rather than still playing the previous tune.
        closeQuietly(s.musicPlayer);
        s.currentMusic = -1;
        try {
            s.musicPlayer = createPlayer(game, id, -1, s.musicVolume);
        } catch (const std::exception&) {
        }
        // Remembered even when it failed, so that a volume change tries again.
        s.currentMusic = id;
    }
    // Runs whether or not a tune was started.
    game.resources->dropPackCache();
    return true;
}

void SoundPlayer::stopMusic(Game& game) {
    State& s = game.sound;
    closeQuietly(s.musicPlayer);
    s.currentMusic = -1;
}

void SoundPlayer::silenceForThisRun(Game& game) {
    // The chosen steps are read before the setters below, because those setters reset the kept
    // steps to -1. Reading the chosen step also keeps the player's own step across a second
    // silence: music at 4, silenced twice, still keeps 4 rather than 0.
    const int music = chosenMusicVolume(game), effects = chosenEffectsVolume(game);
    setMusicVolume(game, 0);
    setEffectsVolume(game, 0);
    State& s = game.sound;
    s.keptMusicVolume = music;
    s.keptEffectsVolume = effects;
}

int SoundPlayer::chosenMusicVolume(const Game& game) {
    const State& s = game.sound;
    return s.keptMusicVolume >= 0 ? s.keptMusicVolume : s.musicVolume;
}

int SoundPlayer::chosenEffectsVolume(const Game& game) {
    const State& s = game.sound;
    return s.keptEffectsVolume >= 0 ? s.keptEffectsVolume : s.effectsVolume;
}

void SoundPlayer::setMusicVolume(Game& game, int step) {
    State& s = game.sound;
    // Any explicit step ends a silence set by silenceForThisRun.
    s.keptMusicVolume = -1;
    step = clampVolume(step);
    if (step == 0) {
        s.musicVolume = 0;
        stopMusic(game);
        return;
    }
    s.musicVolume = step;
    // With no player, only the step is stored and nothing starts here.
    if (!s.musicPlayer) return;
    // A closed player never starts again: the tune restarts on a new one.
    closeQuietly(s.musicPlayer);
    if (s.currentMusic == -1) return;
    try {
        s.musicPlayer = createPlayer(game, s.currentMusic, -1, step);
    } catch (const std::exception&) {
    }
}

void SoundPlayer::playEffect(Game& game, int id) {
    State& s = game.sound;
    if (id == -1) {
        closeQuietly(s.effectsPlayer);
        return;
    }
    // A zero volume refuses new effects and leaves the current effects player as it is.
    if (s.effectsVolume == 0) return;
    // Only one effect plays at a time, so the previous one is cut off.
    closeQuietly(s.effectsPlayer);
    try {
        s.effectsPlayer = createPlayer(game, id, 1, s.effectsVolume);
    } catch (const std::exception&) {
    }
}

void SoundPlayer::playSound(Game& game, int id, int) {
    if (id != -1) playEffect(game, id);
}

void SoundPlayer::stopEffects(Game& game) { closeQuietly(game.sound.effectsPlayer); }

void SoundPlayer::setEffectsVolume(Game& game, int step) {
    State& s = game.sound;
    s.keptEffectsVolume = -1;
    s.effectsVolume = clampVolume(step);
    if (s.effectsVolume == 0) stopEffects(game);
}

// The returned player is not stored in either channel, so closing it is up to the caller.
std::shared_ptr<Player> SoundPlayer::startSound(Game& game, int id, int loops, int step) {
    if (id == -1) return nullptr;
    try {
        return createPlayer(game, id, loops, step);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void SoundPlayer::pause(Game& game) {
    State& s = game.sound;
    if (s.musicPlayer) {
        try {
            // The player is stopped, not closed, so it stays in the state; stopMusic, closeAll or
            // a new tune close it.
            s.musicPlayer->stop();
        } catch (const std::exception&) {
        }
    }
    stopEffects(game);
}

void SoundPlayer::closeAll(Game& game) {
    stopMusic(game);
    stopEffects(game);
}

}  // namespace game
