#include "Platform/Sounds.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace qv {

namespace {

bool haveAudioOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

// The effect is made on the first play with an audio device present, so a machine without
// one never loads the files (and a device plugged in later still gets the sound).
class QtSound final : public Sound {
public:
    explicit QtSound(const std::filesystem::path& file)
        : url_(QUrl::fromLocalFile(QString::fromStdString(file.string()))) {}

    bool play() override {
        if (effect_ && effect_->isPlaying()) return true;
        if (!haveAudioOutput()) return false;
        if (!effect_) {
            effect_ = std::make_unique<QSoundEffect>();
            effect_->setSource(url_);
        }
        if (effect_->status() == QSoundEffect::Error) return false;
        effect_->play();  // starts once loaded when the file is still being read
        return true;
    }

    void stop() override {
        if (effect_) effect_->stop();
    }

    bool isPlaying() const override { return effect_ && effect_->isPlaying(); }

private:
    QUrl url_;
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace

struct QtSoundPlayer::Impl {
    std::vector<std::weak_ptr<Sound>> sounds;
};

QtSoundPlayer::QtSoundPlayer() : impl_(std::make_unique<Impl>()) {}

QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::looksLikeWav(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::array<char, 12> head{};
    if (!in.read(head.data(), head.size())) return false;
    return std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

std::shared_ptr<Sound> QtSoundPlayer::load(const std::filesystem::path& file) {
    if (!looksLikeWav(file)) return nullptr;
    auto sound = std::make_shared<QtSound>(file);
    std::erase_if(impl_->sounds, [](const auto& w) { return w.expired(); });
    impl_->sounds.push_back(sound);
    return sound;
}

void QtSoundPlayer::stopAll() {
    for (const auto& w : impl_->sounds) {
        if (auto s = w.lock()) s->stop();
    }
}

}  // namespace qv
