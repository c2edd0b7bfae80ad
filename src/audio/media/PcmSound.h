#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A decoded sound as the engine plays it: 16-bit stereo at the engine's rate, interleaved.
namespace audio {

struct PcmSound {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    std::vector<std::int16_t> samples; // kChannels per frame

    std::int64_t frames() const { return std::int64_t(samples.size()) / kChannels; }
    std::int64_t durationMs() const { return frames() * 1000 / kRate; }
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};

using PcmPtr = std::shared_ptr<const PcmSound>;

} // namespace audio
