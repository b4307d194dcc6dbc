#pragma once

// Sounds for tests: every play and stop is written to one shared log ("play x.wav",
// "stop x.wav") so tests can check order; files named in `missing` do not load.

#include <set>
#include <string>
#include <vector>

#include "Platform/Sounds.h"

namespace qv {

class FakeSound final : public Sound {
public:
    FakeSound(std::string name, std::vector<std::string>& log) : name(std::move(name)), log_(log) {}

    std::string name;
    bool startSucceeds = true;  // false: as a sound whose start fails
    int plays = 0;              // successful starts

    bool play() override {
        if (playing_) return true;
        if (!startSucceeds) return false;
        playing_ = true;
        ++plays;
        log_.push_back("play " + name);
        return true;
    }
    void stop() override {
        if (!playing_) return;
        playing_ = false;
        log_.push_back("stop " + name);
    }
    bool isPlaying() const override { return playing_; }
    // The sound reached its end.
    void finish() { playing_ = false; }

private:
    bool playing_ = false;
    std::vector<std::string>& log_;
};

class FakeSoundPlayer final : public SoundPlayer {
public:
    FakeSoundPlayer() = default;
    FakeSoundPlayer(const FakeSoundPlayer&) = delete;  // its sounds write to `log`
    FakeSoundPlayer& operator=(const FakeSoundPlayer&) = delete;

    std::vector<std::string> log;
    std::set<std::string> missing;  // file names that fail to load
    std::vector<std::shared_ptr<FakeSound>> loaded;

    std::shared_ptr<Sound> load(const std::filesystem::path& file) override {
        const std::string name = file.filename().string();
        if (missing.count(name)) return nullptr;
        auto sound = std::make_shared<FakeSound>(name, log);
        loaded.push_back(sound);
        return sound;
    }
    void stopAll() override {
        for (auto& s : loaded) s->stop();
    }
    FakeSound* sound(const std::string& name) const {
        for (auto& s : loaded) {
            if (s->name == name) return s.get();
        }
        return nullptr;
    }
    int plays(const std::string& name) const {
        int n = 0;
        for (const auto& entry : log) n += entry == "play " + name;
        return n;
    }
};

}  // namespace qv
