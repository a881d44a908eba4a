// Clips by asset path: decoded once while held, refused clearly when the file is not a playable
// WAV (compressed, truncated, absurdly large) or Ogg Vorbis stream, and loaded by a source from
// its template name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"

namespace rd {
namespace {

namespace fs = std::filesystem;

// A minimal PCM WAV: 16-bit mono, `frames` samples at 8 kHz.
std::string Wav(uint32_t frames, uint16_t format = 1) {
    // Copies the integer's bytes as they lie in memory, which matches WAV's order on a
    // little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string data(frames * 2, '\x10');
    // In order: format, one channel, rate, bytes per second (8000 * 2), bytes per frame, bits per
    // sample. That is 16 bytes, the size written before it below.
    std::string fmt = u16(format) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(data.size()) + data;
    return "RIFF" + u32(body.size()) + body;
}

// A 440 Hz sine at half scale: 16-bit mono at 22050 Hz, `frames` long.
std::string SineWav(uint32_t frames) {
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string data;
    // The peak of 16384 fits a signed 16-bit sample, and the cast to unsigned keeps the bit
    // pattern, so negative samples survive being written by u16.
    for (uint32_t i = 0; i < frames; ++i)
        data += u16(static_cast<uint16_t>(
            static_cast<int16_t>(16384 * std::sin(2 * 3.14159265 * 440 * i / 22050.0))));
    std::string fmt = u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(data.size()) + data;
    return "RIFF" + u32(body.size()) + body;
}

// The root mean square, a measure of loudness that does not depend on matching samples one by one.
// A half-scale sine gives about 16384 / 1.414 = 11585; an empty list gives 0 instead of dividing
// by zero.
double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// Gives each test a real asset folder with one good clip and several bad ones. The process id in
// its name keeps test processes running side by side out of each other's files.
class Clips : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rd_clips_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Sound");
        Assets::SetRoot(root_.string());
        Put("Sound/ok.wav", Wav(800));
        Put("Sound/float.wav", Wav(8, 3));
        // 800 frames make 1600 data bytes and a 1644-byte file. Half of that is 822 bytes, so the
        // header still promises 1600 while only 778 follow.
        std::string cut = Wav(800);
        Put("Sound/cut.wav", cut.substr(0, cut.size() / 2));
        // A sparse file past the size limit: refused before anything is read.
        std::ofstream(root_ / "Sound/huge.wav").close();
        // Growing the file this way writes no data, so the test stays quick and takes little disk
        // space. One byte over is the smallest size that must be refused.
        fs::resize_file(root_ / "Sound/huge.wav", AudioClips::kMaxClipFileBytes + 1);
    }
    void TearDown() override {
        // Held clips outlive a test, and the next one uses the same names. They are dropped here
        // so that it decodes its own files.
        Assets::UnloadUnused();
        AudioClips::ForgetUnused();
        fs::remove_all(root_);
    }
    void Put(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // when Put returns.
        std::ofstream(root_ / path, std::ios::binary) << bytes;
    }
    fs::path root_;
};

TEST_F(Clips, BadFilesAreRefusedNamingThePathAndWhatIsWrong) {
    struct Case {
        const char* path;
        const char* says;
    };
    const Case cases[] = {
        {"Sound/float", "is not PCM"},
        {"Sound/cut", "runs past the end"},
        {"Sound/huge", "too large"},
        {"Sound/missing", "not found"},
        {"../escape", ""},  // refused by the asset root
    };
    Log::Capture log;
    // Paths carry no extension, as callers give them, and the message has to repeat the path in
    // that form.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(AudioClips::Load(c.path, &error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "with an error string nothing is logged";
    EXPECT_FALSE(AudioClips::Load("Sound/float"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "without one the reason is logged";
}

// The page's download carries its clips as Ogg Vorbis made by oggenc (platform/web/pack_assets.py).
TEST_F(Clips, AnOggClipDecodesToItsWavsLengthAndLevelAndADamagedOneIsRefused) {
    // 11025 frames at 22050 Hz last half a second. The WAV has a different name from the Ogg file,
    // so loading "Sound/tone" can find only the encoded clip.
    Put("Sound/tone_source.wav", SineWav(11025));
    const fs::path ogg = root_ / "Sound/tone.ogg";
    // The quotes keep the shell from splitting paths that contain spaces, and a fixed serial
    // number stops oggenc from picking a random one on each run.
    const std::string encode = "oggenc --quiet -q 2 --serial 1 -o '" + ogg.string() + "' '" +
                               (root_ / "Sound/tone_source.wav").string() + "'";
    ASSERT_EQ(std::system(encode.c_str()), 0) << "oggenc (Debian's vorbis-tools) is needed";
    std::ifstream in(ogg, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the encoder wrote a real stream, so the 60-byte piece below is truly cut short.
    ASSERT_GT(bytes.size(), 200u);
    Put("Sound/head_only.ogg", bytes.substr(0, 60));
    // Starts with the right four letters and nothing valid after them, so checking only the
    // signature would let it through.
    Put("Sound/noise.ogg", "OggS" + std::string(400, '\x5a'));

    AudioClipHandle clip = AudioClips::Load("Sound/tone");
    AudioClipHandle wav = AudioClips::Load("Sound/tone_source");
    ASSERT_TRUE(clip);
    ASSERT_TRUE(wav);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->frames(), wav->frames()) << "Vorbis keeps a clip's exact length";
    // Vorbis is lossy and the samples differ, so the loudness is compared, within 5 percent.
    EXPECT_NEAR(Rms(clip->samples), Rms(wav->samples), 0.05 * Rms(wav->samples));

    for (const char* path : {"Sound/head_only", "Sound/noise"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(AudioClips::Load(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
    }
}

TEST_F(Clips, AHeldClipIsSharedAndAForgottenOneIsDecodedAgain) {
    AudioClipHandle a = AudioClips::Load("Sound/ok");
    ASSERT_TRUE(a);
    // 800 frames at 8000 Hz.
    EXPECT_FLOAT_EQ(a->length(), 0.1f);
    // Compares handles, so it shows that the second load returned the same clip and not an equal
    // copy.
    EXPECT_EQ(AudioClips::Load("Sound/ok"), a);
    a.reset();
    // Letting go of the last handle does not drop the entry by itself; this call does, and returns
    // how many it dropped.
    EXPECT_EQ(AudioClips::ForgetUnused(), 1);
    AudioClipHandle b = AudioClips::Load("Sound/ok");
    ASSERT_TRUE(b);
    EXPECT_EQ(AudioClips::HeldCount(), 1u);
}

TEST_F(Clips, ASourceLoadsItsNamedClipWhenItWakesAndStaysSilentWithoutOne) {
    SilentAudioBackend silent;
    SetAudioBackend(&silent);
    Log::Capture log;
    {
        // The inner block ends the world while the silent backend is still installed, so its
        // sources are torn down with a live backend.
        World world;
        SceneObject* go = world.CreateObject("music");
        // The object is switched off first so that names and flags are set before anything wakes.
        // SetActivated(true) below then wakes both sources together, and the broken one must not
        // keep its neighbour from playing.
        go->SetActivated(false);
        auto* named = go->AddComponent<AudioSource>();
        named->clipName = "Sound/ok";
        named->playOnWake = true;
        auto* broken = go->AddComponent<AudioSource>();
        broken->clipName = "Sound/float";
        broken->playOnWake = true;
        go->SetActivated(true);
        EXPECT_TRUE(named->isPlaying());
        EXPECT_FALSE(broken->isPlaying());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Sound/float"));
    }
    SetAudioBackend(nullptr);
}

}  // namespace
}  // namespace rd
