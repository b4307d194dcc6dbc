/*
 * Parses the shipped chime WAV files with a small RIFF reader. Each chime must be 16-bit PCM at
 * 44.1 kHz, between 0.2 s and its own limit in length, peak-normalised between -1.5 and -0.5 dBFS,
 * and audible within 20 ms. The four chimes must also differ in sample count. readWave walks the
 * chunks in file order, so the fmt chunk must come before data for any samples to be kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ResourceSupport.h"

using qv::test::readFile;
using qv::test::resourcePath;

namespace {

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Little-endian reads; the top byte is widened to 32 bits before the shift by 24, so it does not
// land in a signed int's sign bit.
std::uint32_t le32(const std::string& d, std::size_t at) {
    return std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8 | std::uint8_t(d[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(d[at + 3])) << 24;
}
std::uint16_t le16(const std::string& d, std::size_t at) { return std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8; }

// Reads a RIFF WAVE file: its format chunk and its 16-bit samples.
Wave readWave(const std::string& name) {
    const std::string d = readFile(resourcePath(name));
    Wave w;
    // Text that is not RIFF/WAVE returns a zeroed Wave, which then fails the format checks instead
    // of being read further.
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return w;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::string id = d.substr(at, 4);
        const std::size_t size = le32(d, at + 4);
        const std::size_t body = at + 8;
        // A chunk whose declared size runs past the end stops the walk.
        if (body + size > d.size()) break;
        if (id == "fmt ") {
            w.format = le16(d, body);
            w.channels = le16(d, body + 2);
            w.rate = static_cast<int>(le32(d, body + 4));
            w.bits = le16(d, body + 14);
        } else if (id == "data" && w.bits == 16) {
            // Two bytes per sample, so an odd trailing byte is dropped.
            w.samples.resize(size / 2);
            std::memcpy(w.samples.data(), d.data() + body, w.samples.size() * 2);  // little-endian host
        }
        // Chunks are padded to even length; a 7-byte chunk at offset 12 moves the cursor to 12 + 8
        // + 7 + 1 = 28.
        at = body + size + (size & 1);
    }
    return w;
}

}  // namespace

TEST(Sounds, ChimesAreShortNormalisedCdQualityPcm) {
    struct Case { const char* file; double maxSeconds; };
    const Case cases[] = {
        {"rate_chime.wav", 2.0}, {"rate_batch_chime.wav", 2.0}, {"news_chime.wav", 2.0}, {"prayer_chime.wav", 5.0},
    };
    std::set<std::size_t> lengths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Wave w = readWave(c.file);
        EXPECT_EQ(w.format, 1) << "PCM";
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        ASSERT_GE(w.channels, 1);
        ASSERT_FALSE(w.samples.empty());
        // Samples interleave the channels; 88200 stereo samples at 44100 Hz make 1 second.
        const double seconds = double(w.samples.size()) / w.channels / w.rate;
        EXPECT_GT(seconds, 0.2);
        EXPECT_LE(seconds, c.maxSeconds);
        lengths.insert(w.samples.size());

        int peak = 0;
        std::size_t firstSound = w.samples.size();
        for (std::size_t i = 0; i < w.samples.size(); ++i) {
            const int v = std::abs(int(w.samples[i]));
            peak = std::max(peak, v);
            // firstSound marks the first sample above 1000 in magnitude; if none exists it stays
            // at size, and the start check fails.
            if (v > 1000 && firstSound == w.samples.size()) firstSound = i;
        }
        // A peak of 29205 gives 20·log10(0.891), about -1.0 dB, which lies inside the allowed
        // range.
        const double peakDb = 20 * std::log10(peak / 32768.0);
        EXPECT_GT(peakDb, -1.5) << "peak-normalised";
        EXPECT_LE(peakDb, -0.5) << "headroom, no clipping";
        EXPECT_LT(double(firstSound) / w.channels / w.rate, 0.02) << "starts at once";
    }
    EXPECT_EQ(lengths.size(), std::size(cases)) << "four different chimes";
}
