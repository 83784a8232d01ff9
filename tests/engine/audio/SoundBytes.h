/*
 * Builds WAV files byte by byte and measures decoded sound, so that audio tests can make their
 * input in memory. Chunk bodies come from FmtBody and Pcm16, Chunk puts an id and size in front,
 * and Riff joins the chunks into a file. Sizes can be overridden on the way to produce headers
 * that disagree with their contents. Sine makes test tones, and ChannelOf, Rms and ToneHertz turn
 * samples back into a loudness and a pitch to compare.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF requires: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
inline void PutU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

// A RIFF chunk; `declaredSize` stands in for the true size to make a lying header.
inline Bytes Chunk(const std::string& id, const Bytes& body,
                   std::optional<std::uint32_t> declaredSize = std::nullopt) {
    Bytes out(id.begin(), id.end());
    PutU32(out, declaredSize.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is not counted in the size: a 3-byte body
    // declares 3 but takes 12 bytes with its header.
    if (body.size() % 2 == 1) {
        out.push_back(0);
    }
    return out;
}

inline Bytes FmtBody(unsigned code, unsigned channels, std::uint32_t frequency, unsigned bits,
                     std::optional<unsigned> blockSize = std::nullopt) {
    // Bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4, and 192000 bytes per second at 48000.
    // An overridden block size also changes that byte rate.
    const unsigned block = blockSize.value_or(channels * bits / 8);
    Bytes out;
    PutU16(out, code);
    PutU16(out, channels);
    PutU32(out, frequency);
    PutU32(out, frequency * block);
    PutU16(out, block);
    PutU16(out, bits);
    return out;
}

inline Bytes Riff(const std::vector<Bytes>& chunks,
                  std::optional<std::uint32_t> declaredSize = std::nullopt) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    // The size covers "WAVE" and the chunks but not the 8 bytes before them.
    PutU32(out, declaredSize.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes Pcm16(std::span<const std::int16_t> samples) {
    Bytes out;
    for (const std::int16_t s : samples) {
        PutU16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

// A plain 16-bit PCM WAV of interleaved `samples`.
inline Bytes Wav16(std::span<const std::int16_t> samples, unsigned channels,
                   std::uint32_t frequency) {
    return Riff(
        {Chunk("fmt ", FmtBody(1, channels, frequency, 16)), Chunk("data", Pcm16(samples))});
}

// A mono sine of `amplitude` (of full scale).
inline std::vector<std::int16_t> Sine(double hertz, double seconds, int frequency,
                                      double amplitude = 0.5) {
    // A fraction of a sample is cut off. The amplitude must not exceed 1, or the peaks no longer
    // fit 16 bits.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * frequency));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(std::lround(
            amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * i / frequency)));
    }
    return samples;
}

// One channel of interleaved samples.
template <class T>
std::vector<double> ChannelOf(std::span<const T> interleaved, int channels, int channel) {
    std::vector<double> out;
    // `channels` must be at least 1, since a step of 0 would never end the loop.
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(static_cast<double>(interleaved[i]));
    }
    return out;
}

inline double Rms(std::span<const double> signal) {
    double sum = 0.0;
    for (const double s : signal) {
        sum += s * s;
    }
    return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

// The frequency of a steady tone, from its sign changes.
inline double ToneHertz(std::span<const double> signal, int frequency) {
    int changes = 0;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        // A sine changes sign twice per cycle, and zero counts as positive. About 220 changes in
        // 0.25 s give 220 / 2 / 0.25 = 440 Hz; one change more or less moves that by 2 Hz.
        changes += (signal[i - 1] < 0.0) != (signal[i] < 0.0) ? 1 : 0;
    }
    return signal.size() < 2 ? 0.0
                             : changes / 2.0 / (static_cast<double>(signal.size()) / frequency);
}

}  // namespace audiotest
