/*
 * Tests the music and effects channels of SoundPlayer through GameTest's recording players. The
 * fixture fills packs r1 to r3 with one-byte entries, so each log line starts with "#i" for the
 * entry that was played; for example, id 0x20002 is pack 2 entry 2 and logs "#2". sounds() empties
 * the log each time it is read, so every check sees only the calls made since the previous read.
 * Volume steps show up as levels of 20 per step.
 */
#include "game/audio/SoundPlayer.h"

#include "GameTestSupport.h"

namespace {

using game::SoundPlayer;

// Packs 1..3 whose entry i is the one byte i: the recording players name
// the sound they were given by it.
class Sound : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // 0x20 entries make entry 0x14 exist, so the menu music, 0x10014, logs "#20".
        for (int pack = 1; pack <= 3; ++pack) {
            std::vector<std::vector<std::uint8_t>> entries;
            for (int i = 0; i < 0x20; ++i) entries.push_back({static_cast<std::uint8_t>(i)});
            gametest::writePack("r" + std::to_string(pack), entries);
        }
    }
};

TEST_F(Sound, ChannelsLoopsVolumesAndContentTypes) {
    EXPECT_TRUE(SoundPlayer::playMusic(gametest::testGame(), SoundPlayer::kMenuMusic, -1, 0));
    // The default music level is 60, which is step 3 at 20 per step.
    EXPECT_EQ(sounds(), "#20 audio/mpeg start loops=-1 level=60\n");
    EXPECT_EQ(gametest::testGame().sound.currentMusic, 0x10014);
    EXPECT_FALSE(gametest::testGame().resources->packName().has_value());  // music drops the pack cache
    SoundPlayer::setEffectsVolume(gametest::testGame(), 2);
    SoundPlayer::playEffect(gametest::testGame(), 0x20002);
    SoundPlayer::playSound(gametest::testGame(), 0x20001);
    // playSound shares the effects channel: it closes the running effect before starting. Effects
    // step 2 gives level 40.
    EXPECT_EQ(sounds(), "#2 audio/wav start loops=1 level=40\n#2 audio/wav close\n#1 audio/mpeg start loops=1 level=40\n");
    // The same tune again starts over on a new player.
    SoundPlayer::playMusic(gametest::testGame(), SoundPlayer::kMenuMusic);
    EXPECT_EQ(sounds(), "#20 audio/mpeg close\n#20 audio/mpeg start loops=-1 level=60\n");
}

TEST_F(Sound, VolumeStepsRestartSilenceAndClamp) {
    SoundPlayer::playMusic(gametest::testGame(), 0x30000);
    sounds();
    // Step 4 gives level 80, and the tune comes back on a new player rather than the closed one.
    SoundPlayer::setMusicVolume(gametest::testGame(), 4);  // a closed player never restarts: a new one plays
    EXPECT_EQ(sounds(), "#0 audio/mpeg close\n#0 audio/mpeg start loops=-1 level=80\n");
    SoundPlayer::setMusicVolume(gametest::testGame(), 9);
    // 9 is clamped down to 5, and -3 below is clamped up to 0.
    EXPECT_EQ(SoundPlayer::getMusicVolume(gametest::testGame()), 5);
    sounds();
    SoundPlayer::setMusicVolume(gametest::testGame(), 0);
    // At step 0 the tune is closed and no tune is recorded as current.
    EXPECT_EQ(sounds(), "#0 audio/mpeg close\n");
    EXPECT_EQ(gametest::testGame().sound.currentMusic, -1);
    // Step 0 refuses tunes, keeps currentMusic and still drops the pack cache.
    gametest::testGame().resources->loadPack("r2");
    SoundPlayer::playMusic(gametest::testGame(), 0x20000);
    EXPECT_EQ(sounds(), "");
    EXPECT_EQ(gametest::testGame().sound.currentMusic, -1);
    EXPECT_FALSE(gametest::testGame().resources->packName().has_value());
    SoundPlayer::setEffectsVolume(gametest::testGame(), -3);
    EXPECT_EQ(SoundPlayer::getEffectsVolume(gametest::testGame()), 0);
    SoundPlayer::playSound(gametest::testGame(), 0x30001);
    EXPECT_EQ(sounds(), "");
}

TEST_F(Sound, NoneAndFailuresNeverReachTheCaller) {
    SoundPlayer::playEffect(gametest::testGame(), 0x30003);
    // Id -1 leaves the running effect alone here, while playEffect with -1 closes it.
    SoundPlayer::playSound(gametest::testGame(), -1);  // does nothing
    EXPECT_EQ(sounds(), "#3 audio/wav start loops=1 level=60\n");
    SoundPlayer::playEffect(gametest::testGame(), -1);  // silences the channel
    EXPECT_EQ(sounds(), "#3 audio/wav close\n");
    EXPECT_EQ(SoundPlayer::startSound(gametest::testGame(), -1, 1, 3), nullptr);
    // A missing pack gives null instead of an exception.
    EXPECT_EQ(SoundPlayer::startSound(gametest::testGame(), 0x60001, 1, 3), nullptr);  // no pack 6
    // Loop count 2 and volume step 1 give "loops=2 level=20". The player is returned to the caller
    // and is not kept in a channel.
    auto player = SoundPlayer::startSound(gametest::testGame(), 0x30004, 2, 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(gametest::testGame().sound.effectsPlayer, nullptr);  // not installed in a channel
    EXPECT_EQ(sounds(), "#4 audio/wav start loops=2 level=20\n");
    // A runtime that makes no player leaves the channel empty.
    gametest::testGame().sound.factory = [](const std::vector<std::uint8_t>&, const std::string&) { return nullptr; };
    // Even with no player made, the tune is still recorded as current.
    SoundPlayer::playMusic(gametest::testGame(), 0x10014);
    EXPECT_EQ(gametest::testGame().sound.musicPlayer, nullptr);
    EXPECT_EQ(gametest::testGame().sound.currentMusic, 0x10014);
}

TEST_F(Sound, PauseStopsTheTuneAndClosesTheEffect) {
    SoundPlayer::playMusic(gametest::testGame(), 0x20001);
    SoundPlayer::playEffect(gametest::testGame(), 0x30005);
    sounds();
    game::MainCanvas::pausePlayers(gametest::testGame());
    // Pausing stops the tune but keeps its player for later, while the effect player is closed.
    EXPECT_EQ(sounds(), "#1 audio/mpeg stop\n#5 audio/wav close\n");
    EXPECT_NE(gametest::testGame().sound.musicPlayer, nullptr);
    game::MainCanvas::closePlayers(gametest::testGame());
    EXPECT_EQ(sounds(), "#1 audio/mpeg close\n");
    EXPECT_EQ(gametest::testGame().sound.musicPlayer, nullptr);
}

// The real media runtime plays a pack's WAV entry through the channel.
TEST_F(Sound, RealPlayersFromPackEntries) {
    // A null factory leaves player creation to the real media runtime. The WAV is placed at entry
    // 1 of r3, which is id 0x30001.
    gametest::testGame().sound.factory = nullptr;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/media/chime.wav", std::ios::binary);
    std::vector<std::uint8_t> wav((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(wav.empty());
    gametest::writePack("r3", {{0}, wav});
    SoundPlayer::playEffect(gametest::testGame(), 0x30001);
    ASSERT_NE(gametest::testGame().sound.effectsPlayer, nullptr);
    EXPECT_EQ(gametest::testGame().sound.effectsPlayer->getState(), javax::microedition::media::Player::STARTED);
    SoundPlayer::stopEffects(gametest::testGame());
    EXPECT_EQ(gametest::testGame().sound.effectsPlayer, nullptr);
}

}  // namespace
