// Ogg Vorbis clips through stb_vorbis (Debian's libstb-dev); this file holds its decoder.
#include <cstdlib>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_vorbis.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace rd {

// Checks the stream's declared layout and length before decoding, then decodes in blocks and
// checks the real total as it grows. Once the decoder is open, each way out has to close it.
WavResult DecodeOgg(const uint8_t* data, size_t size, const std::string& name) {
    auto fail = [&](const std::string& why) {
        return WavResult{nullptr, Str("Ogg Vorbis '", name, "': ", why)};
    };
    if (size > kMaxWavBytes)
        return fail(Str(size, " bytes is too large (over ", kMaxWavBytes >> 20, " MiB)"));
    int error = 0;
    // The size limit above also keeps this cast to int in range. The decoder reads straight from
    // `data`, which must stay valid until it is closed.
    stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr);
    if (!v) return fail(Str("not a readable Vorbis stream (decoder error ", error, ")"));
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // Frames the stream says it holds; 0 when unknown (a damaged end).
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = info.channels;
    clip->sampleRate = static_cast<int>(info.sample_rate);
    // The reason is collected first so that these refusals share one close. The channel test comes
    // before the size product, which depends on it.
    std::string why;
    if (info.channels != 1 && info.channels != 2)
        why = Str(info.channels, " channels (only mono and stereo)");
    else if (info.sample_rate == 0 || info.sample_rate > 384000)
        why = Str("sample rate ", info.sample_rate);
    else if (static_cast<size_t>(frames) * info.channels * sizeof(int16_t) > kMaxWavBytes)
        why = Str(frames, " frames decode to over ", kMaxWavBytes >> 20, " MiB");
    if (!why.empty()) {
        stb_vorbis_close(v);
        return fail(why);
    }
    // With an unknown length of 0 this reserves nothing and the vector grows as blocks arrive.
    clip->samples.reserve(static_cast<size_t>(frames) * info.channels);
    short buffer[4096];
    for (;;) {
        // The last argument counts shorts, while the result counts frames per channel: a stereo
        // call fills at most 2048 frames, or 4096 shorts. Zero means the stream has ended.
        int got = stb_vorbis_get_samples_short_interleaved(v, info.channels, buffer, 4096);
        if (got <= 0) break;
        // The declared length may be 0 or wrong, so the limit is applied again before each append:
        // 64 MiB / 2 = 33554432 samples, or 16777216 stereo frames.
        if (clip->samples.size() + static_cast<size_t>(got) * info.channels >
            kMaxWavBytes / sizeof(int16_t)) {
            stb_vorbis_close(v);
            return fail(Str("decodes to over ", kMaxWavBytes >> 20, " MiB"));
        }
        clip->samples.insert(clip->samples.end(), buffer, buffer + got * info.channels);
    }
    stb_vorbis_close(v);
    if (clip->samples.empty()) return fail("the stream holds no samples");
    return WavResult{std::move(clip), {}};
}

WavResult DecodeClip(const uint8_t* data, size_t size, const std::string& name) {
    // The length test keeps memcmp inside the data. Bytes without this mark go to the WAV decoder,
    // whose error then describes them.
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return DecodeOgg(data, size, name);
    return DecodeWav(data, size, name);
}

}  // namespace rd
