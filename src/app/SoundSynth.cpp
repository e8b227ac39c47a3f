/*
 * Builds sounds by adding sine partials, gliding sines and filtered noise into a float buffer that
 * the caller owns. Start from Silence, since the Add methods mix into the samples already there
 * and never lengthen the buffer. A mix can pass 1.0, so Normalize belongs after the last Add and
 * before EncodeWav, which clamps what is still too loud. The functions share no state apart from
 * the constant voice tables.
 */
#include "app/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace chainly {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t at)
{
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8
        | static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

std::uint16_t GetU16(const std::vector<std::uint8_t>& in, std::size_t at)
{
    return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

// Cuts to whole samples and takes negative times as 0: 0.003 s is 132.3 samples, so 132.
std::size_t ToSample(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * SoundSynth::SAMPLE_RATE); }

}

const SoundSynth::Voice& SoundSynth::Marimba()
{
    static const Voice voice { { { 1.0, 1.0, 0.35 }, { 4.0, 0.28, 0.06 }, { 9.9, 0.06, 0.02 }, { 2.0, 0.08, 0.2 } },
        0.003, 0.03 };
    return voice;
}

const SoundSynth::Voice& SoundSynth::Bell()
{
    static const Voice voice { { { 1.0, 1.0, 0.9 }, { 2.76, 0.35, 0.45 }, { 5.4, 0.14, 0.22 }, { 8.93, 0.05, 0.1 } },
        0.002, 0.05 };
    return voice;
}

const SoundSynth::Voice& SoundSynth::Pad()
{
    // A decay of 0 holds the level until the release. The partial at 1.004 beats slowly against
    // the fundamental: at 220 Hz they are 0.88 Hz apart, a swell of a little over a second.
    static const Voice voice { { { 1.0, 1.0, 0.0 }, { 2.0, 0.32, 0.0 }, { 3.0, 0.1, 0.0 }, { 1.004, 0.7, 0.0 } },
        0.6, 0.7 };
    return voice;
}

const SoundSynth::Voice& SoundSynth::Bass()
{
    static const Voice voice { { { 1.0, 1.0, 1.2 }, { 2.0, 0.25, 0.4 }, { 3.0, 0.08, 0.2 } }, 0.01, 0.08 };
    return voice;
}

SoundSynth::Buffer SoundSynth::Silence(double seconds) { return Buffer(ToSample(seconds), 0.0f); }

double SoundSynth::MidiToFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void SoundSynth::AddNote(Buffer& out, const Voice& voice, double start, double frequency, double length, double gain,
    bool wrap)
{
    if (out.empty() || length <= 0.0)
        return;
    const std::size_t first = ToSample(start);
    const std::size_t count = ToSample(length);
    const std::size_t attack = std::max<std::size_t>(1, ToSample(voice.attack));
    // A release longer than the note shrinks to the note: Pad's 0.7 s on a 0.5 s note fades over
    // all 22050 samples.
    const std::size_t release = std::min(count, std::max<std::size_t>(1, ToSample(voice.release)));
    const double nyquist = SAMPLE_RATE / 2.0;

    // Every partial is a rotating phasor (two multiplies a sample instead of a sine call); they
    // advance side by side so their recurrences overlap in the processor, and the envelope is
    // applied once to their sum.
    constexpr std::size_t MAX_PARTIALS = 8;
    double c[MAX_PARTIALS], s[MAX_PARTIALS], cw[MAX_PARTIALS], sw[MAX_PARTIALS], level[MAX_PARTIALS],
        fall[MAX_PARTIALS];
    std::size_t n = 0;
    for (const auto& p : voice.partials) {
        const double f = frequency * p.ratio;
        // The limit is 19845 Hz: Bell's 8.93 partial of a 2500 Hz note would lie at 22325 Hz and
        // is dropped. The count test keeps a voice with more than eight partials inside the
        // arrays.
        if (f >= nyquist * 0.9 || n == MAX_PARTIALS)
            continue; // would fold back as a harsh alias
        const double w = 2.0 * std::numbers::pi * f / SAMPLE_RATE;
        c[n] = 1.0;
        s[n] = 0.0;
        cw[n] = std::cos(w);
        sw[n] = std::sin(w);
        level[n] = p.level * gain;
        // Factor per sample that brings the level to 1/e, about 37 %, after decay seconds.
        fall[n] = p.decay > 0.0 ? std::exp(-1.0 / (p.decay * SAMPLE_RATE)) : 1.0;
        ++n;
    }
    std::vector<double> note(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            sum += s[k] * level[k];
            // Turns the point (c, s) by the angle w with the sum formulas for cosine and sine. The
            // new cosine waits in nc because the next line still needs the old one.
            const double nc = c[k] * cw[k] - s[k] * sw[k];
            s[k] = s[k] * cw[k] + c[k] * sw[k];
            c[k] = nc;
            level[k] *= fall[k];
        }
        note[i] = sum;
        if ((i & 1023) == 1023) {
            // Keep the phasors on the unit circle over long notes.
            for (std::size_t k = 0; k < n; ++k) {
                const double norm = 1.0 / std::sqrt(c[k] * c[k] + s[k] * s[k]);
                c[k] *= norm;
                s[k] *= norm;
            }
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = first + i;
        if (at >= out.size()) {
            if (!wrap)
                break;
            // A remainder, not one subtraction, so a note longer than the loop can go round more
            // than once.
            at %= out.size();
        }
        double env = 1.0;
        if (i < attack)
            env = static_cast<double>(i) / attack;
        // Multiplies, as attack and release can overlap in a short note. With count 1000 and
        // release 100, sample 900 is still at full level and sample 999 at 0.01.
        if (i + release > count)
            env *= static_cast<double>(count - i) / release;
        out[at] += static_cast<float>(note[i] * env);
    }
}

void SoundSynth::AddGlide(Buffer& out, double start, double from, double to, double length, double gain)
{
    const std::size_t first = ToSample(start);
    const std::size_t count = ToSample(length);
    // The time constant is a quarter of the length, so the level ends near e^-4, about 2 %, and
    // the factor 1 - t below takes the rest to zero.
    const double fall = std::exp(-1.0 / (0.25 * length * SAMPLE_RATE));
    const std::size_t attack = ToSample(0.002) + 1;
    double phase = 0.0, level = gain;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / count;
        // Equal times give equal pitch ratios: from 400 to 900 Hz the middle is 600. Both ends
        // must be above 0.
        const double f = from * std::pow(to / from, t);
        double env = level * std::min(1.0, static_cast<double>(i) / attack) * (1.0 - t);
        out[first + i] += static_cast<float>(std::sin(phase) * env);
        // Summing the phase step by step keeps the wave continuous while f changes.
        phase += 2.0 * std::numbers::pi * f / SAMPLE_RATE;
        level *= fall;
    }
}

void SoundSynth::AddNoiseBurst(Buffer& out, double start, double length, double gain, double smoothing,
    std::uint32_t seed)
{
    const std::size_t first = ToSample(start);
    const std::size_t count = ToSample(length);
    const double fall = std::exp(-1.0 / (0.2 * length * SAMPLE_RATE));
    const std::size_t attack = ToSample(0.001) + 1;
    // Xorshift never leaves a state of 0, so a seed of 0 is replaced.
    std::uint32_t state = seed ? seed : 0x9E3779B9u;
    double low = 0.0, level = gain;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        // xorshift32: a fixed, repeatable noise, so every start renders the same click.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        // One-pole low-pass: smoothing 1 passes the noise unchanged, and smaller values make it
        // duller and quieter.
        low += (white - low) * smoothing;
        const double ramp = std::min(1.0, static_cast<double>(i) / attack);
        out[first + i] += static_cast<float>(low * level * ramp * (1.0 - static_cast<double>(i) / count));
        level *= fall;
    }
}

float SoundSynth::Peak(const Buffer& buffer)
{
    float peak = 0.0f;
    for (float v : buffer)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

double SoundSynth::Rms(const Buffer& buffer)
{
    if (buffer.empty())
        return 0.0;
    double sum = 0.0;
    for (float v : buffer)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / buffer.size());
}

// Works both ways: with peak 0.8, a loudest sample of 1.6 is halved and one of 0.4 is doubled. The
// early return avoids a division by zero.
void SoundSynth::Normalize(Buffer& buffer, float peak)
{
    const float current = Peak(buffer);
    if (current <= 0.0f)
        return;
    const float scale = peak / current;
    for (float& v : buffer)
        v *= scale;
}

std::vector<std::uint8_t> SoundSynth::EncodeWav(const Buffer& buffer, int sampleRate)
{
    const auto dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), { 'R', 'I', 'F', 'F' });
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), { 'd', 'a', 't', 'a' });
    PutU32(out, dataBytes);
    for (float v : buffer) {
        // Clamped first, since a larger value would wrap in 16 bits and flip its sign. 1.0 becomes
        // 32767 and -1.0 becomes -32767.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return out;
}

// Reads fields at fixed offsets, so a file with another chunk before its data is refused. The
// sample rate is neither checked nor returned.
std::optional<SoundSynth::Buffer> SoundSynth::DecodeWav(const std::vector<std::uint8_t>& wav)
{
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    if (GetU16(wav, 20) != 1 || GetU16(wav, 22) != 1 || GetU16(wav, 34) != 16 || std::memcmp(wav.data() + 36, "data", 4) != 0)
        return std::nullopt;
    const std::uint32_t bytes = GetU32(wav, 40);
    if (bytes > wav.size() - 44)
        return std::nullopt;
    Buffer out(bytes / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(GetU16(wav, 44 + 2 * i)) / 32768.0f;
    return out;
}

}
