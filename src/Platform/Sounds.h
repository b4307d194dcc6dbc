#pragma once

// Short sound effects (the chimes). A sound that cannot be loaded is simply absent, and
// without an audio device every sound stays silent without an error.

#include <filesystem>
#include <memory>

namespace qv {

namespace chime {
inline constexpr const char* rate = "rate_chime.wav";
inline constexpr const char* rateBatch = "rate_batch_chime.wav";
inline constexpr const char* news = "news_chime.wav";
inline constexpr const char* prayer = "prayer_chime.wav";
}  // namespace chime

class Sound {
public:
    virtual ~Sound() = default;
    // Starts the sound from the beginning, or lets it go on when it is already playing;
    // true when it is (or already was) playing.
    virtual bool play() = 0;
    // Stops and rewinds; nothing when it is not playing.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // The sound of a WAV file, read once; null when the file is missing, unreadable or
    // not a WAV file.
    virtual std::shared_ptr<Sound> load(const std::filesystem::path& file) = 0;
    // Stops every sound this player loaded that still exists.
    virtual void stopAll() = 0;
};

// QSoundEffect on the default audio output.
class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    std::shared_ptr<Sound> load(const std::filesystem::path& file) override;
    void stopAll() override;

    // Whether a file starts like a WAV file ("RIFF", size, "WAVE").
    static bool looksLikeWav(const std::filesystem::path& file);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
