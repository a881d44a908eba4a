// WAV decoding, sources on the silent backend, pausing, and starting without a sound device.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/shared/app_pause.h"
#include "platform/shared/openal_audio.h"

namespace rd {
namespace {

void Put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
// Writes the low half first, so the four bytes come out little-endian as RIFF wants: 8000 (0x1F40)
// becomes 40 1F 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminating zero, so the tag must have at least four. That
// is why the format chunk is spelled "fmt " with its trailing space.
void Tag(std::vector<uint8_t>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// The defaults describe a valid 16-bit mono PCM clip with no samples, so a test changes just the
// fields it is about.
struct WavSpec {
    unsigned format = 1, channels = 1, rate = 8000, bits = 16;
    std::vector<uint8_t> data;
    bool dataFirst = false;
    bool extraChunk = false;  // an odd-sized chunk before the data (tests padding)
    unsigned blockAlign = 0;  // 0: computed
};

// Builds the chunks first and the RIFF header last, because the header holds the size of
// everything after it.
std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> fmt, body, out;
    Put16(fmt, s.format);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    // Bytes per second: the defaults give 8000 * 1 * 16 / 8 = 16000.
    Put32(fmt, s.rate * s.channels * s.bits / 8);
    // Bytes per frame, 1 * 16 / 8 = 2 by default. A non-zero blockAlign replaces it, so a test can
    // write a value that contradicts the other fields.
    Put16(fmt, s.blockAlign ? s.blockAlign : s.channels * s.bits / 8);
    Put16(fmt, s.bits);
    auto chunk = [&](const char* tag, const std::vector<uint8_t>& bytes) {
        Tag(body, tag);
        Put32(body, static_cast<uint32_t>(bytes.size()));
        body.insert(body.end(), bytes.begin(), bytes.end());
        // RIFF chunks start on even offsets. The pad byte is not counted in the size field, so the
        // three-byte LIST chunk says 3 but takes up 4, and a reader that skips only 3 loses its
        // place.
        if (bytes.size() % 2) body.push_back(0);
    };
    if (s.dataFirst) chunk("data", s.data);
    chunk("fmt ", fmt);
    if (s.extraChunk) chunk("LIST", {1, 2, 3});
    if (!s.dataFirst) chunk("data", s.data);
    Tag(out, "RIFF");
    // The size covers the WAVE tag and the chunks but not the eight bytes before it. With the
    // defaults the body is 8 + 16 + 8 = 32 bytes, so this writes 36 and the whole file is 44.
    Put32(out, static_cast<uint32_t>(body.size() + 4));
    Tag(out, "WAVE");
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(WavDecoding, SixteenBitStereoKeepsItsSamplesAndLength) {
    WavSpec s;
    s.channels = 2;
    // An unusually low rate keeps the sum simple: two frames at 4 per second last 0.5 s.
    s.rate = 4;
    s.extraChunk = true;
    // Four values over two channels make two frames. They cover both ends of the signed range and
    // the sign change: 0xffff must read as -1 and 0x8000 as -32768.
    for (unsigned v : {1u, 0xffffu, 0x7fffu, 0x8000u}) Put16(s.data, v);
    WavResult r = DecodeWav(MakeWav(s), "stereo.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->channels, 2);
    EXPECT_EQ(r.clip->frames(), 2u);
    EXPECT_EQ(r.clip->samples, (std::vector<int16_t>{1, -1, 32767, -32768}));
    EXPECT_FLOAT_EQ(r.clip->length(), 0.5f);
}

TEST(WavDecoding, EightBitMonoIsWidenedAroundTheMiddle) {
    WavSpec s;
    s.bits = 8;
    // Eight-bit WAV samples are unsigned with silence at 128, so each becomes (value - 128) * 256:
    // 255 gives 32512 and 0 gives -32768. Three bytes also make the chunk odd, and its pad byte
    // must not turn up as a fourth sample.
    s.data = {128, 255, 0};
    WavResult r = DecodeWav(MakeWav(s), "mono8.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8}));
}

TEST(WavDecoding, RefusesWhatItCannotPlayWithAMessageNamingTheClip) {
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    WavSpec floats;
    floats.format = 3;
    floats.bits = 32;
    // The data sizes here and below are whole numbers of frames (two 32-bit samples, two 24-bit
    // samples, one six-channel frame), so each clip is refused for its format and not for a ragged
    // end.
    floats.data.resize(8);
    WavSpec deep;
    deep.bits = 24;
    deep.data.resize(6);
    WavSpec surround;
    surround.channels = 6;
    surround.data.resize(12);
    WavSpec early;
    early.dataFirst = true;
    early.data.resize(4);
    WavSpec misaligned;
    // One 16-bit channel needs 2 bytes per frame, so 3 contradicts the other fields.
    misaligned.blockAlign = 3;
    misaligned.data.resize(4);
    std::vector<uint8_t> truncated = MakeWav(WavSpec{});
    // With no samples the file ends in the data chunk's size field. Its lowest byte is fourth from
    // the end, so the chunk now claims 200 bytes with none following.
    truncated[truncated.size() - 4] = 200;  // the data chunk claims more than there is
    std::vector<uint8_t> noData = MakeWav(WavSpec{});
    // 12 bytes of RIFF header plus 8 + 16 of format chunk make 36; the cut drops the 8-byte data
    // header.
    noData.resize(36);  // RIFF header and format chunk only
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"float", MakeWav(floats), "is not PCM"},
        {"24-bit", MakeWav(deep), "24-bit"},
        {"6 channels", MakeWav(surround), "6 channels"},
        {"data first", MakeWav(early), "before the format"},
        {"block size", MakeWav(misaligned), "block size"},
        {"truncated", truncated, "runs past the end"},
        {"no data", noData, "no data chunk"},
    };
    for (const Case& c : cases) {
        WavResult r = DecodeWav(c.bytes, "Sound/hit.wav");
        EXPECT_FALSE(r) << c.label;
        EXPECT_NE(r.error.find("Sound/hit.wav"), std::string::npos) << c.label << ": " << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.label << ": " << r.error;
    }
}

TEST(WavDecoding, AFileThatCannotBeReadIsAnErrorNamingIt) {
    const std::string folder = ::testing::TempDir();
    struct Case {
        const char* what;
        std::string path;
        const char* says;
    } cases[] = {
        {"a folder where the clip should be", folder, "is a folder"},
        {"a read error (EIO)", "/proc/self/mem", "cannot be read"},
    };
    // The two paths fail at different points: the folder is never a file to read, while
    // /proc/self/mem opens normally and fails on the read, since nothing is mapped at address
    // zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavResult r = LoadWavFile(c.path);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.path), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

TEST(WavDecoding, MissingFileIsAnErrorNotACrash) {
    WavResult r = LoadWavFile("/nonexistent/sound.wav");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("/nonexistent/sound.wav"), std::string::npos);
}

// A silent clip at 1000 samples a second, so Clip(5) holds 5000 zero samples. Only its length
// matters to these tests.
AudioClipHandle Clip(float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = 1000;
    c->samples.resize(static_cast<size_t>(seconds * 1000));
    return c;
}

// The active backend is global, so each test installs its own and TearDown takes it out again
// before the member is destroyed.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { SetAudioBackend(&silent); }
    void TearDown() override { SetAudioBackend(nullptr); }
    AudioSource* Source(AudioClipHandle clip) {
        auto* s = world.CreateObject("speaker")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Each frame is 0.1 s, so Run(3) moves sources on by 0.3 s.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(0.1f);
    }
    SilentAudioBackend silent;
    World world;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthUnlessLooping) {
    AudioSource* once = Source(Clip(0.35f));
    AudioSource* looped = Source(Clip(0.2f));
    looped->loop = true;
    EXPECT_FALSE(once->isPlaying());
    once->Play();
    looped->Play();
    // At 0.3 s the 0.35 s clip still has 0.05 s to go, and the next frame takes it to 0.4 s and
    // past its end. By then the 0.2 s looped clip has run through its length twice.
    Run(3);
    EXPECT_TRUE(once->isPlaying());
    Run(1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileDisabledAndDisablingStops) {
    AudioSource* none = Source(nullptr);
    none->Play();
    EXPECT_FALSE(none->isPlaying());
    AudioSource* s = Source(Clip(5));
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    s->Play();
    s->mute = true;
    Run(1);
    EXPECT_TRUE(s->isPlaying()) << "muted sources keep playing";
    // This switches off the object and leaves the component's own enabled flag alone; that must
    // stop the sound too.
    s->sceneObject()->SetActivated(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnWakeStartsWhenEnabledAndAPausedApplicationHoldsTime) {
    auto* s = world.CreateObject("music")->AddComponent<AudioSource>();
    s->clip = Clip(0.25f);
    s->playOnWake = true;
    // The source was added to an active object before its clip and flag were set. Switching it off
    // and on gives it an enable with both in place.
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    // Ten paused frames are 1 s, four times the clip's length, so a backend that kept counting
    // would have finished. After resuming, three frames (0.3 s) are enough to pass 0.25 s.
    ActiveAudioBackend().SetPaused(true);
    Run(10);
    EXPECT_TRUE(s->isPlaying());
    ActiveAudioBackend().SetPaused(false);
    Run(3);
    EXPECT_FALSE(s->isPlaying());
}

// OpenAL Soft reads its driver list once per process: the check runs in a fresh one.
void StartWithoutSoundDevice() {
    // Has to come before Open, which makes OpenAL Soft read the list. The last argument replaces
    // any value already in the environment.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    Log::Capture log;
    std::unique_ptr<OpenAlAudio> audio = OpenAlAudio::Open();
    // Each failed check leaves with its own code, so the exit status tells which one it was. _exit
    // ends the process at once, without running destructors or exit handlers.
    if (audio) _exit(1);
    if (log.Count(LogLevel::Warning) != 1 || !log.Contains(LogLevel::Warning, "runs silent"))
        _exit(2);
    if (log.Count(LogLevel::Error) != 0) _exit(3);
    // The game carries on with the silent backend.
    World world;
    auto* s = world.CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = Clip(1);
    s->Play();
    world.Step(0.1f);
    // Counts the warnings again after playing, so a source that warned on each Play would fail
    // here.
    _exit(s->isPlaying() && log.Count(LogLevel::Warning) == 1 ? 0 : 4);
}

TEST(OpenAl, NoSoundDeviceMeansSilenceAndExactlyOneWarning) {
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // OpenAL Soft cannot already have read its drivers there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The last argument is matched against the child's stderr, so the warning must be printed
    // there as well as captured.
    EXPECT_EXIT(StartWithoutSoundDevice(), ::testing::ExitedWithCode(0), "runs silent");
}

TEST(OpenAl, NullDeviceVoicesPlayStopPauseAndResume) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    Log::Capture log;
    std::unique_ptr<OpenAlAudio> audio = OpenAlAudio::Open();
    if (!audio) GTEST_SKIP() << "OpenAL Soft's null driver is not available";
    AudioBackend::Voice v = audio->CreateVoice();
    ASSERT_NE(v, 0);
    // Ten seconds is far longer than the test takes, so the voice can stop only because of the
    // calls below.
    AudioClipHandle clip = Clip(10);
    audio->Play(v, clip, 0.5f, false);
    EXPECT_TRUE(audio->IsPlaying(v));
    audio->SetPaused(true);
    EXPECT_TRUE(audio->IsPlaying(v)) << "a paused application keeps its voices";
    audio->SetPaused(false);
    EXPECT_TRUE(audio->IsPlaying(v));
    audio->Stop(v);
    EXPECT_FALSE(audio->IsPlaying(v));
    audio->Update(0.1f);
    audio->DestroyVoice(v);
    // Asking about a destroyed voice must answer false quietly; the warning count below covers
    // this call too.
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace rd

namespace rd {
namespace {

// Keeps the reports in order, so one comparison checks both how many came and what they said.
class PauseProbe : public Component {
public:
    std::vector<bool> reports;
    void OnAppPause(bool paused) override { reports.push_back(paused); }
};

TEST(ApplicationPause, FocusAndMinimiseReportOncePerChangeAndHoldTheAudio) {
    SilentAudioBackend silent;
    SetAudioBackend(&silent);
    // Application's pause state is static, so it is cleared before the test relies on it.
    Application::Reset();
    World world;
    auto* probe = world.CreateObject("probe")->AddComponent<PauseProbe>();
    auto* music = world.CreateObject("music")->AddComponent<AudioSource>();
    music->clip = Clip(0.3f);
    music->Play();
    AppPause pause(world);

    pause.Focus(false);
    EXPECT_TRUE(Application::isPaused);
    pause.Minimised(true);  // still paused: no second report
    // 1 s of frames against a 0.3 s clip, so it would have ended long ago if pausing did not hold
    // it.
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_TRUE(music->isPlaying()) << "paused audio does not run out";
    pause.Focus(true);
    EXPECT_TRUE(Application::isPaused) << "minimised windows stay paused";
    pause.Minimised(false);
    EXPECT_FALSE(Application::isPaused);
    // Four window events give two reports: losing focus pauses and restoring the window resumes,
    // while the two in between leave the state as it was.
    EXPECT_EQ(probe->reports, (std::vector<bool>{true, false}));
    for (int i = 0; i < 4; ++i) world.Step(0.1f);
    EXPECT_FALSE(music->isPlaying());
    // The backend is a local, so the global pointer is cleared before it goes out of scope.
    SetAudioBackend(nullptr);
}

}  // namespace
}  // namespace rd
