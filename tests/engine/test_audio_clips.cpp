// Clips by asset path: decoded once while held, refused clearly when the file is not a playable
// WAV (compressed, truncated, absurdly large), and loaded by a source from its template name.
#include <gtest/gtest.h>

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
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string data(frames * 2, '\x10');
    std::string fmt = u16(format) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(data.size()) + data;
    return "RIFF" + u32(body.size()) + body;
}

class Clips : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rd_clips_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Sound");
        Assets::SetRoot(root_.string());
        Put("Sound/ok.wav", Wav(800));
        Put("Sound/float.wav", Wav(8, 3));
        std::string cut = Wav(800);
        Put("Sound/cut.wav", cut.substr(0, cut.size() / 2));
        // A sparse file past the size limit: refused before anything is read.
        std::ofstream(root_ / "Sound/huge.wav").close();
        fs::resize_file(root_ / "Sound/huge.wav", AudioClips::kMaxClipFileBytes + 1);
    }
    void TearDown() override {
        Assets::UnloadUnused();
        AudioClips::ForgetUnused();
        fs::remove_all(root_);
    }
    void Put(const std::string& path, const std::string& bytes) {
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

TEST_F(Clips, AHeldClipIsSharedAndAForgottenOneIsDecodedAgain) {
    AudioClipHandle a = AudioClips::Load("Sound/ok");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->length(), 0.1f);
    EXPECT_EQ(AudioClips::Load("Sound/ok"), a);
    a.reset();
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
        World world;
        SceneObject* go = world.CreateObject("music");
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
