/*
 * Checks that QtSoundPlayer loads only real WAV data, including the four shipped chimes, and that
 * its sounds play, stop and survive stopAll on machines with or without an audio output. Helpers
 * build a minimal PCM WAV byte by byte and write it into the fixture's QTemporaryDir. The last
 * test fixes how FakeSoundPlayer records play and stop calls by file name.
 */
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeSounds.h"
#include "Platform/PrivateBus.h"
#include "Platform/Sounds.h"
#include "WidgetCore/Resources.h"

namespace qv {
namespace {

// Appends v in little-endian byte order, as RIFF requires; put32 writes its low half first for the
// same reason.
void put16(std::string& s, std::uint16_t v) { s += char(v & 0xff), s += char(v >> 8); }
void put32(std::string& s, std::uint32_t v) { put16(s, std::uint16_t(v & 0xffff)), put16(s, std::uint16_t(v >> 16)); }

// A short 16-bit mono PCM tone as a WAV file.
std::string wav() {
    const std::uint32_t rate = 8000, samples = 400;
    std::string data;
    // A square wave: each 16-sample period holds 8 samples at +8000 and 8 at -8000, so 500 Hz at
    // 8000 Hz, and 400 samples last 50 ms. The negative value wraps to its 16-bit two's-complement
    // pattern.
    for (std::uint32_t i = 0; i < samples; ++i) put16(data, std::uint16_t((i % 16) < 8 ? 8000 : -8000));
    std::string s = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data header make 36, plus the samples.
    put32(s, 36 + std::uint32_t(data.size()));
    s += "WAVEfmt ";
    // fmt chunk: size 16, PCM format 1, one channel, the sample rate, a byte rate of rate times 2
    // bytes per frame, block align 2 and 16 bits per sample.
    put32(s, 16), put16(s, 1), put16(s, 1), put32(s, rate), put32(s, rate * 2), put16(s, 2), put16(s, 16);
    s += "data";
    put32(s, std::uint32_t(data.size()));
    return s + data;
}

class QtSounds : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name, const std::string& contents) {
        std::filesystem::path p = std::filesystem::path(dir.path().toStdString()) / name;
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before load reads it.
        std::ofstream(p, std::ios::binary) << contents;
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(QtSounds, OnlyWavFilesLoad) {
    // A directory whose name ends in .wav shows that the extension alone is not enough for a load
    // to succeed.
    std::filesystem::create_directory(std::filesystem::path(dir.path().toStdString()) / "folder.wav");
    struct Case {
        std::filesystem::path path;
        bool loads;
    };
    const Case cases[] = {
        {file(chime::rate, wav()), true},
        {file("text.wav", "just some text, long enough"), false},
        {file("short.wav", "RIFF"), false},
        {file("empty.wav", ""), false},
        {std::filesystem::path(dir.path().toStdString()) / "missing.wav", false},
        {std::filesystem::path(dir.path().toStdString()) / "folder.wav", false},
    };
    QtSoundPlayer player;
    for (const auto& c : cases) EXPECT_EQ(player.load(c.path) != nullptr, c.loads) << c.path;
}

TEST_F(QtSounds, PlayingIsSilentWithoutAnAudioDeviceAndStopsCleanly) {
    QtSoundPlayer player;
    auto news = player.load(file(chime::news, wav()));
    auto prayer = player.load(file(chime::prayer, wav()));
    ASSERT_TRUE(news && prayer);
    // play is expected to return true only when a default output exists; without one it must fail
    // quietly rather than throw or hang.
    const bool device = !QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(news->play(), device);
    test::spin(50);
    news->stop();
    EXPECT_FALSE(news->isPlaying());
    EXPECT_EQ(prayer->play(), device);
    player.stopAll();
    test::spin(20);
    EXPECT_FALSE(prayer->isPlaying());
    // Dropping this handle before stopAll makes that call meet a sound it can no longer reach.
    prayer.reset();
    player.stopAll();  // a released sound is skipped
}

TEST(ShippedChimes, AllFourLoad) {
    QtSoundPlayer player;
    for (const char* name : {chime::rate, chime::rateBatch, chime::news, chime::prayer})
        EXPECT_NE(player.load(Resources::url(name)), nullptr) << name;
}

TEST(FakeSoundsTest, LogsPlaysAndStopsInOrder) {
    FakeSoundPlayer player;
    player.missing = {chime::news};
    auto rate = player.load(chime::rate);
    auto batch = player.load(std::filesystem::path("/somewhere") / chime::rateBatch);
    EXPECT_EQ(player.load(chime::news), nullptr);

    EXPECT_TRUE(rate->play());
    EXPECT_TRUE(rate->play());  // already playing: goes on, no restart
    EXPECT_TRUE(batch->play());
    player.stopAll();
    // From here play reports failure and logs nothing, so the log ends with the two stops and rate
    // still counts one play.
    player.sound(chime::rateBatch)->startSucceeds = false;
    EXPECT_FALSE(batch->play());
    EXPECT_EQ(player.log, (std::vector<std::string>{"play rate_chime.wav", "play rate_batch_chime.wav",
                                                    "stop rate_chime.wav", "stop rate_batch_chime.wav"}));
    EXPECT_EQ(player.plays(chime::rate), 1);
}

}  // namespace
}  // namespace qv
