/*
 * Checks WAV decoding with files assembled in memory by the SoundBytes helpers. One table holds
 * layouts that must decode, each with the channels, frequency and 16-bit samples expected from it.
 * A second table holds files that must be refused, each with a piece of the error text it has to
 * produce. The last test covers bytes that belong to no supported format. Good files go through
 * DecodeSound, which has to recognise the format itself, while bad ones go straight to DecodeWav.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundBytes.h"
#include "engine/audio/detail/SoundDecoders.h"

using audiotest::Bytes;
using audiotest::Chunk;
using audiotest::FmtBody;
using audiotest::Pcm16;
using audiotest::Riff;
using engine::detail::DecodeSound;
using engine::detail::DecodeWav;
using engine::detail::PcmSound;

namespace {

// Six values, 12 bytes: three stereo frames, or six mono ones where a case declares one channel.
// Both 16-bit extremes are included to expose clipping or sign errors.
const std::vector<std::int16_t> kStereo = {100, -200, 32767, -32768, 5, 6};

struct GoodCase {
    const char* name;
    Bytes bytes;
    int channels;
    int frequency;
    std::vector<std::int16_t> samples;
};

TEST(WavDecoderTest, PcmOfEveryLayoutDecodesToTheSameSixteenBitSamples) {
    // An 8-bit sample b becomes (b - 128) * 256, so 0 gives -32768, 129 gives 256 and 255 gives
    // 32512, not 32767. The "LIST" chunk declares 3 bytes but occupies 4 after its header; a
    // reader that forgets the pad byte would look for "data" one byte early.
    const std::vector<GoodCase> cases = {
        {"mono 16-bit",
         Riff({Chunk("fmt ", FmtBody(1, 1, 22050, 16)), Chunk("data", Pcm16(kStereo))}), 1, 22050,
         kStereo},
        {"stereo 16-bit keeps left before right",
         Riff({Chunk("fmt ", FmtBody(1, 2, 48000, 16)), Chunk("data", Pcm16(kStereo))}), 2, 48000,
         kStereo},
        {"mono 8-bit is unsigned around 128",
         Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", {0, 128, 255, 129})}),
         1,
         8000,
         {-32768, 0, 32512, 256}},
        {"stereo 8-bit",
         Riff({Chunk("fmt ", FmtBody(1, 2, 11025, 8)), Chunk("data", {0, 255})}),
         2,
         11025,
         {-32768, 32512}},
        {"odd-sized chunk with its pad byte before the data",
         Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("LIST", {1, 2, 3}),
               Chunk("data", {128, 255})}),
         1,
         8000,
         {0, 32512}},
        {"format after the data",
         Riff({Chunk("data", Pcm16(kStereo)), Chunk("fmt ", FmtBody(1, 2, 44100, 16))}), 2, 44100,
         kStereo},
        {"longer fmt chunk (extension bytes)",
         [] {
             Bytes fmt = FmtBody(1, 1, 16000, 16);
             // Makes the chunk 18 bytes long. The decoder has to move on by the declared size
             // rather than by a fixed 16.
             fmt.insert(fmt.end(), {0, 0});
             return Riff({Chunk("fmt ", fmt), Chunk("data", Pcm16(kStereo))});
         }(),
         1, 16000, kStereo},
        {"trailing bytes after the RIFF body are ignored",
         [] {
             Bytes b = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", {200})});
             // Added after Riff has written its size, so these bytes lie outside the declared
             // body.
             b.insert(b.end(), {'j', 'u', 'n', 'k'});
             return b;
         }(),
         1,
         8000,
         {(200 - 128) * 256}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<PcmSound> sound = DecodeSound(c.bytes, &error);
        // The lines below dereference the sound, so a failed decode has to end the test here.
        ASSERT_TRUE(sound.has_value()) << error;
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->frequency, c.frequency);
        EXPECT_EQ(sound->samples, c.samples);
        EXPECT_EQ(sound->frames(), c.samples.size() / c.channels);
    }
}

struct BadCase {
    const char* name;
    Bytes bytes;
    // A part of the expected message, not the whole of it.
    const char* reason;
};

TEST(WavDecoderTest, DamagedOrUnsupportedFilesFailWithTheirReason) {
    const Bytes fmt16 = FmtBody(1, 1, 8000, 16);
    // 56 bytes in all: 12 of RIFF header, 24 for the "fmt " chunk and 20 for "data". The cases
    // below cut or alter copies of it.
    const Bytes good = Riff({Chunk("fmt ", fmt16), Chunk("data", Pcm16(kStereo))});
    // Each file is meant to be wrong in one way only, so that the message can be tied to its
    // cause. The unsupported formats carry whole frames of data, such as 6 bytes for one frame of
    // three 16-bit channels. The "no channels" case passes a block size of 2 because the computed
    // one would be 0. In the last case, 6 bytes make one and a half 4-byte frames.
    const std::vector<BadCase> cases = {
        {"empty", {}, "not a WAV file"},
        {"RIFX (big-endian) header",
         [&] {
             Bytes b = good;
             // Turns "RIFF" into "RIFX".
             b[3] = 'X';
             return b;
         }(),
         "not a WAV file"},
        {"RIFF of another kind",
         [&] {
             Bytes b = good;
             // Offset 8 is the first letter of "WAVE", after the 4-byte id and the 4-byte size.
             b[8] = 'A';
             return b;
         }(),
         "not a WAV file"},
        {"header only", Bytes(good.begin(), good.begin() + 12), "declares"},
        {"truncated inside the samples", Bytes(good.begin(), good.end() - 3), "declares"},
        {"huge declared RIFF size",
         Riff({Chunk("fmt ", fmt16), Chunk("data", Pcm16(kStereo))}, 0xfffffff0u),
         "declares 4294967280 bytes"},
        {"huge declared data size",
         Riff({Chunk("fmt ", fmt16), Chunk("data", Pcm16(kStereo), 0x7ffffff0u)}),
         "chunk \"data\" declares 2147483632 bytes but only 12 follow"},
        {"chunk header cut short",
         [&] {
             Bytes body = Chunk("fmt ", fmt16);
             // Three bytes of an 8-byte chunk header. Riff counts them in its size, so the outer
             // length is still correct.
             body.insert(body.end(), {'d', 'a', 't'});
             return Riff({body});
         }(),
         "cut short"},
        {"fmt chunk too small",
         Riff({Chunk("fmt ", Bytes(fmt16.begin(), fmt16.begin() + 14)),
               Chunk("data", Pcm16(kStereo))}),
         "needs at least 16"},
        {"no data chunk", Riff({Chunk("fmt ", fmt16)}), "no \"data\" chunk"},
        {"no fmt chunk", Riff({Chunk("data", Pcm16(kStereo))}), "no \"fmt \" chunk"},
        {"no samples", Riff({Chunk("fmt ", fmt16), Chunk("data", {})}), "no samples"},
        {"float samples", Riff({Chunk("fmt ", FmtBody(3, 1, 8000, 32)), Chunk("data", Bytes(8))}),
         "format code 3"},
        {"24-bit samples", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 24)), Chunk("data", Bytes(6))}),
         "24-bit"},
        {"three channels", Riff({Chunk("fmt ", FmtBody(1, 3, 8000, 16)), Chunk("data", Bytes(6))}),
         "3 channels"},
        {"no channels", Riff({Chunk("fmt ", FmtBody(1, 0, 8000, 16, 2)), Chunk("data", Bytes(6))}),
         "0 channels"},
        {"zero frequency", Riff({Chunk("fmt ", FmtBody(1, 1, 0, 16)), Chunk("data", Bytes(6))}),
         "at 0 frames per second"},
        {"frame size that does not match",
         Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 16, 2)), Chunk("data", Bytes(8))}),
         "frame size 2"},
        {"data that is not whole frames",
         Riff({Chunk("fmt ", FmtBody(1, 2, 8000, 16)), Chunk("data", Bytes(6))}),
         "not a whole number of 4-byte frames"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Calls the WAV decoder directly: DecodeSound answers empty input with "no bytes" instead
        // of "not a WAV file".
        EXPECT_FALSE(DecodeWav(c.bytes, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(WavDecoderTest, BytesOfNeitherFormatAreNamedSo) {
    std::string error;
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    EXPECT_FALSE(DecodeSound(text, &error).has_value());
    EXPECT_EQ(error, "neither WAV nor Ogg Vorbis");
    // `error` still holds the previous message, so the exact comparison also shows that it is
    // replaced and not appended to.
    EXPECT_FALSE(DecodeSound({}, &error).has_value());
    EXPECT_EQ(error, "no bytes");
}

}  // namespace
