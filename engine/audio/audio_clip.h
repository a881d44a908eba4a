#pragma once
// Decoded sound: 16-bit signed PCM, interleaved when stereo. Clips come from WAV or Ogg Vorbis
// bytes (the page's download packs its clips as Ogg Vorbis).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rd {

struct AudioClip {
    std::string name;
    int channels = 1;              // 1 mono, 2 stereo
    int sampleRate = 44100;        // frames per second
    std::vector<int16_t> samples;  // frames * channels

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    // Seconds of audio.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0;
    }
};

using AudioClipHandle = std::shared_ptr<const AudioClip>;

struct WavResult {
    AudioClipHandle clip;  // null on failure
    std::string error;     // names the clip and what is wrong with it
    explicit operator bool() const { return clip != nullptr; }
};

// Larger WAV data is refused (over 5 minutes of 16-bit stereo at 48 kHz).
constexpr size_t kMaxWavBytes = 64u << 20;

// Decodes a RIFF/WAVE file held in memory: PCM, 8 or 16 bits, mono or stereo. Anything else
// (compressed, float, more channels, truncated or malformed) is refused with a message that
// names `name`. 8-bit samples are widened to 16 bits.
WavResult DecodeWav(const uint8_t* data, size_t size, const std::string& name);
inline WavResult DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name) {
    return DecodeWav(bytes.data(), bytes.size(), name);
}

// Decodes an Ogg Vorbis stream held in memory (mono or stereo). A stream that is not Vorbis,
// damaged, empty or longer than kMaxWavBytes of decoded samples is refused with a message that
// names `name`.
WavResult DecodeOgg(const uint8_t* data, size_t size, const std::string& name);
// WAV or Ogg Vorbis, told apart by the first bytes.
WavResult DecodeClip(const uint8_t* data, size_t size, const std::string& name);
inline WavResult DecodeClip(const std::vector<uint8_t>& bytes, const std::string& name) {
    return DecodeClip(bytes.data(), bytes.size(), name);
}

// Reads and decodes a WAV file from disk.
WavResult LoadWavFile(const std::string& path);

}  // namespace rd
