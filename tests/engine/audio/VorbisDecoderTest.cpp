/*
 * Checks Ogg Vorbis decoding against one small stereo recording, first intact and then damaged.
 * The intact file must come back with the right length, pitch and loudness on each side. Chosen
 * cuts and bit flips must each be refused with a message that points at the broken page. A last
 * test applies 300 rounds of pseudo-random damage and accepts either a well-formed sound or an
 * error text. All of them work on copies of the bytes that ToneFixture reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>

#include "SoundBytes.h"
#include "engine/audio/detail/SoundDecoders.h"

using audiotest::Bytes;
using engine::detail::DecodeSound;
using engine::detail::DecodeVorbis;
using engine::detail::PcmSound;

namespace {

// 0.25 s at 48 kHz: 440 Hz on the left, 880 Hz on the right (see fixtures/README.md). Its
// three Ogg pages start at bytes 0 (58 bytes of identification header), 58 and 3932.
Bytes ToneFixture() {
    // The path is built from this source file's own location. A file that cannot be opened yields
    // no bytes, which is why each test first asserts that the fixture is not empty.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures/tone-440-880.ogg";
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(VorbisDecoderTest, TheFixtureDecodesWithItsChannelsInOrder) {
    const Bytes ogg = ToneFixture();
    ASSERT_FALSE(ogg.empty()) << "fixture missing";
    std::string error;
    const std::optional<PcmSound> sound = DecodeSound(ogg, &error);
    ASSERT_TRUE(sound.has_value()) << error;
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->frequency, 48000);
    EXPECT_NEAR(static_cast<double>(sound->frames()), 12000.0, 64.0);

    // ChannelOf can deduce its sample type from a span, but not from a container that would first
    // have to be converted to one.
    const std::span<const std::int16_t> samples(sound->samples);
    const auto left = audiotest::ChannelOf(samples, 2, 0);
    const auto right = audiotest::ChannelOf(samples, 2, 1);
    EXPECT_NEAR(audiotest::ToneHertz(left, 48000), 440.0, 10.0);
    EXPECT_NEAR(audiotest::ToneHertz(right, 48000), 880.0, 15.0);
    // Half of full scale: a sine's RMS is its peak / sqrt(2).
    EXPECT_NEAR(audiotest::Rms(left) / 32768.0, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(audiotest::Rms(right) / 32768.0, 0.5 / std::sqrt(2.0), 0.03);
}

TEST(VorbisDecoderTest, DamagedOrIncompleteStreamsFailBeforeDecoding) {
    const Bytes ogg = ToneFixture();
    ASSERT_FALSE(ogg.empty());
    // Flips one bit in a fresh copy, so the cases do not add to each other's damage.
    const auto flipped = [&](std::size_t at) {
        Bytes b = ogg;
        b[at] ^= 0x10;
        return b;
    };
    // The offsets follow the page layout: 1000 lies in page 2 (58 to 3931), ten bytes from the end
    // lies in page 3, and 60 is the third byte of page 2's "OggS" signature. The 58-byte cut
    // leaves a whole first page, so that case gets past the page checks and fails for want of the
    // other headers.
    const std::vector<std::tuple<const char*, Bytes, const char*>> cases = {
        {"no bytes", {}, "no Ogg pages"},
        {"the signature alone", {'O', 'g', 'g', 'S'}, "Ogg page 1 is cut short"},
        {"the first page only", Bytes(ogg.begin(), ogg.begin() + 58),
         "not a readable Ogg Vorbis stream"},
        {"a bit flipped in the setup header", flipped(1000), "Ogg page 2 fails its checksum"},
        {"a bit flipped in the sound", flipped(ogg.size() - 10), "Ogg page 3 fails its checksum"},
        {"a bit flipped in a page header", flipped(60), "Ogg page 2 has no page signature"},
        {"cut inside a page", Bytes(ogg.begin(), ogg.end() - 1), "(truncated)"},
        {"junk after the last page",
         [&] {
             Bytes b = ogg;
             b.insert(b.end(), {'j', 'u', 'n', 'k'});
             return b;
         }(),
         "Ogg page 4 is cut short"},
    };
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(DecodeVorbis(bytes, &error).has_value());
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

// Whatever damage is done, decoding ends with a sound or a reason, inside the clip limits.
TEST(VorbisDecoderTest, DamagedStreamsNeverCrashTheDecoder) {
    const Bytes ogg = ToneFixture();
    ASSERT_FALSE(ogg.empty());
    // A fixed seed repeats the same damage on every run with the same standard library.
    std::mt19937 random(7);
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = ogg;
        // A third of the rounds cut the file, always by at least one byte. The rest flip 1 to 8
        // bits, for example 1 + 7 % 8 = 8 in round 7. Flips may hit the same bit twice and undo
        // each other, so a successful decode is a valid outcome.
        if (round % 3 == 0) {
            damaged.resize(std::uniform_int_distribution<std::size_t>(0, ogg.size() - 1)(random));
        } else {
            const int flips = 1 + round % 8;
            for (int i = 0; i < flips; ++i) {
                const auto at =
                    std::uniform_int_distribution<std::size_t>(0, ogg.size() - 1)(random);
                damaged[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            }
        }
        std::string error;
        const std::optional<PcmSound> sound = DecodeSound(damaged, &error);
        if (sound) {
            EXPECT_TRUE(sound->channels == 1 || sound->channels == 2);
            EXPECT_LE(sound->frames(), engine::detail::kMaxSoundFrames);
            EXPECT_FALSE(sound->samples.empty());
        } else {
            EXPECT_FALSE(error.empty());
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);  // the damage did reach the decoder's checks
}

}  // namespace
