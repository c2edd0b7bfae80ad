#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A decoded sound as the engine plays it: 16-bit at the engine's rate, stereo (interleaved) or mono,
// which is heard on both sides and kept so at half the size.
namespace audio {

struct PcmSound {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2; // the device's

    int channels = kChannels;          // 1 or kChannels
    std::vector<std::int16_t> samples; // `channels` per frame

    std::int64_t frames() const { return std::int64_t(samples.size()) / channels; }
    std::int64_t durationMs() const { return frames() * 1000 / kRate; }
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};

using PcmPtr = std::shared_ptr<const PcmSound>;

} // namespace audio
