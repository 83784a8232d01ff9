/*
 * Exercises clip decoding from bytes in memory and loading by resource path, both of which end in
 * an AudioClip handle that tests false on failure. The fixture points the resource root at a
 * scratch directory, tests write sounds there with Put, and a log capture shows whether a call
 * reported an error. Handles are compared by the clip they share, not by their contents.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SoundBytes.h"
#include "engine/files/Resources.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::AudioClip;
using engine::Resources;

namespace {

namespace fs = std::filesystem;

class AudioClipTest : public ::testing::Test {
protected:
    // The root is set through a static call, so it would outlast the fixture. The destructor body
    // changes it while scratch still exists, since members are destroyed only afterwards.
    AudioClipTest() { Resources::SetRoot(scratch.str()); }
    ~AudioClipTest() override { Resources::SetRoot(""); }

    // Binary mode keeps newline bytes in the sound data unchanged. The temporary stream closes at
    // the end of its statement, so the file is complete when Put returns.
    void Put(const std::string& relative, const audiotest::Bytes& bytes) const {
        const fs::path file = scratch.path / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    testsupport::TempDir scratch;
    engine::LogCapture log;
};

TEST_F(AudioClipTest, ADecodedClipTellsItsLayoutAndLength) {
    const auto samples = audiotest::Sine(440.0, 0.5, 22050);
    const AudioClip clip = AudioClip::Decode(audiotest::Wav16(samples, 1, 22050), "beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.name(), "beep");
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.frequency(), 22050);
    EXPECT_EQ(clip.samples(), static_cast<int>(samples.size()));
    EXPECT_FLOAT_EQ(clip.length(), 0.5f);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioClipTest, BadBytesGiveNoClipAndALogLineNamingTheSound) {
    // Starts with the right tag but ends after 7 bytes, short of the 12 that a RIFF/WAVE header
    // takes.
    const audiotest::Bytes junk = {'R', 'I', 'F', 'F', 1, 2, 3};
    const AudioClip clip = AudioClip::Decode(junk, "Audio/Broken");
    EXPECT_FALSE(clip);
    EXPECT_TRUE(log.ContainsError("sound \"Audio/Broken\" does not decode: not a WAV file"));
    EXPECT_EQ(clip.name(), "");
    EXPECT_EQ(clip.samples(), 0);
    EXPECT_EQ(clip.length(), 0.0f);
}

TEST_F(AudioClipTest, CopiesShareOneClipAndSeparateDecodesAreDifferentClips) {
    const audiotest::Bytes wav = audiotest::Wav16(audiotest::Sine(440.0, 0.1, 8000), 1, 8000);
    const AudioClip first = AudioClip::Decode(wav, "a");
    const AudioClip copy = first;
    // Same bytes and same name, yet a separate decode must not compare equal.
    const AudioClip again = AudioClip::Decode(wav, "a");
    EXPECT_TRUE(copy == first);
    EXPECT_EQ(copy.shared().get(), first.shared().get());
    EXPECT_FALSE(again == first);
    EXPECT_TRUE(AudioClip() == AudioClip());
}

TEST_F(AudioClipTest, ResourcesLoadByPathWithOggBeforeWav) {
    const auto fixture = fs::path(__FILE__).parent_path() / "fixtures/tone-440-880.ogg";
    // copy_file does not create directories, so this has to come first.
    fs::create_directories(scratch.path / "Audio");
    fs::copy_file(fixture, scratch.path / "Audio/Both.ogg");
    Put("Audio/Both.wav", audiotest::Wav16(audiotest::Sine(440.0, 0.1, 8000), 1, 8000));
    Put("Audio/Beep.wav", audiotest::Wav16(audiotest::Sine(440.0, 0.1, 8000), 1, 8000));

    const AudioClip both = AudioClip::Load("Audio/Both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both.channels(), 2);  // the Ogg fixture, not the mono WAV
    EXPECT_EQ(both.name(), "Audio/Both");
    const AudioClip beep = AudioClip::Load("Audio/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep.frequency(), 8000);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioClipTest, MissingRefusedOrUndecodableResourcesAreLoggedAndEmpty) {
    Put("Audio/Text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Audio/Missing", "(tried .ogg, .wav)"},
        {"../Audio/Beep", "is refused"},
        {"Audio/Text", "sound \"Audio/Text\" does not decode"},
    };
    for (const auto& [path, logged] : cases) {
        SCOPED_TRACE(path);
        // Without this, an error left by an earlier case could satisfy the check for this one.
        log.Clear();
        EXPECT_FALSE(AudioClip::Load(path));
        EXPECT_TRUE(log.ContainsError(logged));
    }
}

}  // namespace
