/*
 * Decodes WAV bytes by walking the file's chunks: a format chunk sets the sample layout, the first
 * data chunk is checked against it and converted to 16-bit samples, and other chunks are skipped.
 * The format chunk has to come first, since the data bytes mean nothing without it. Failures
 * return a null clip with a message.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace rd {
namespace {

// Little-endian: bytes 44 AC 00 00 (hex) give 44100. The top byte is widened to unsigned first,
// because shifting a value of 128 or more by 24 would overflow a signed int.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
bool Tag(const uint8_t* p, const char* tag) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

WavResult DecodeWav(const uint8_t* data, size_t size, const std::string& name) {
    auto fail = [&](const std::string& why) {
        return WavResult{nullptr, Str("WAV '", name, "': ", why)};
    };
    if (size > kMaxWavBytes)
        return fail(Str(size, " bytes is too large (over ", kMaxWavBytes >> 20, " MiB)"));
    if (size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE"))
        return fail("not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t length = U32(chunk + 4);
        size_t body = pos + 8;
        // Compared by subtraction so that a huge length cannot wrap around; the loop condition
        // guarantees body <= size.
        if (length > size - body) return fail(Str("chunk at byte ", pos, " runs past the end"));
        if (Tag(chunk, "fmt ")) {
            if (length < 16) return fail("format chunk too short");
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            blockAlign = U16(data + body + 12);
            bits = U16(data + body + 14);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24, hence the need for 26 bytes.
            if (format == kFormatExtensible && length >= 26) format = U16(data + body + 24);
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) return fail("data chunk before the format chunk");
            if (format != kFormatPcm) return fail(Str("format ", format, " is not PCM"));
            if (channels != 1 && channels != 2)
                return fail(Str(channels, " channels (only mono and stereo)"));
            if (bits != 8 && bits != 16) return fail(Str(bits, "-bit samples (only 8 and 16)"));
            if (rate == 0 || rate > 384000) return fail(Str("sample rate ", rate));
            // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per frame.
            if (blockAlign != channels * bits / 8) return fail("block size does not match format");
            if (length < blockAlign) return fail("the data chunk holds no samples");
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->channels = channels;
            clip->sampleRate = static_cast<int>(rate);
            // Seven bytes of 16-bit stereo make 7 / 2 = 3 samples; 3 % 2 = 1 is then taken off,
            // leaving one whole frame.
            size_t count = length / (bits / 8);
            count -= count % channels;  // a torn last frame is dropped
            clip->samples.resize(count);
            const uint8_t* s = data + body;
            // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512. 16-bit samples are already signed and are just reassembled.
            for (size_t i = 0; i < count; ++i)
                clip->samples[i] = bits == 8 ? static_cast<int16_t>((s[i] - 128) << 8)
                                             : static_cast<int16_t>(U16(s + 2 * i));
            return WavResult{std::move(clip), {}};
        }
        // A chunk of 5 bytes advances by 6. The padding may carry `pos` past the end, which simply
        // ends the loop.
        pos = body + length + (length & 1);  // chunks are padded to even sizes
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

WavResult LoadWavFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFileBytes(path, kMaxWavBytes, bytes, why)) return WavResult{nullptr, Str("WAV ", why)};
    return DecodeWav(bytes, path);
}

}  // namespace rd
