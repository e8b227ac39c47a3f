#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace chainly {

// A small additive synthesizer: the game's sounds are rendered from code at start-up into
// mono float buffers and handed to the audio backend as 16-bit PCM WAVE images.
class SoundSynth {
public:
    static constexpr int SAMPLE_RATE { 44100 };

    using Buffer = std::vector<float>;

    // One sine partial of a tone: frequency ratio to the fundamental, level and decay time
    // constant in seconds (0 = no decay).
    struct Partial {
        double ratio { 1.0 };
        double level { 1.0 };
        double decay { 0.0 };
    };

    struct Voice {
        std::vector<Partial> partials;
        double attack { 0.002 };  // seconds to full level
        double release { 0.02 };  // seconds to silence at the end of the note
    };

    // Soft mallet on wood: strong fundamental, a quick fourth-harmonic knock.
    static const Voice& Marimba();
    // Small bell: inharmonic partials that ring longer than the marimba's.
    static const Voice& Bell();
    // Warm sustained chord tone for the music bed.
    static const Voice& Pad();
    // Round low note under the chords.
    static const Voice& Bass();

    static Buffer Silence(double seconds);
    static double Seconds(const Buffer& buffer) { return static_cast<double>(buffer.size()) / SAMPLE_RATE; }
    static double MidiToFrequency(int note);

    // Adds a note of `length` seconds starting at `start`. With `wrap`, what runs past the end
    // of the buffer continues at its start, so a loop has no seam.
    static void AddNote(Buffer& out, const Voice& voice, double start, double frequency, double length, double gain,
        bool wrap = false);
    // A sine whose pitch glides exponentially from `from` to `to` Hz with a fast decay: a pop.
    static void AddGlide(Buffer& out, double start, double from, double to, double length, double gain);
    // Low-passed noise burst with a fast decay: the tick of a button.
    static void AddNoiseBurst(Buffer& out, double start, double length, double gain, double smoothing,
        std::uint32_t seed);

    // Scales so the loudest sample is `peak` (below 1: no clipping). Silence stays silence.
    static void Normalize(Buffer& buffer, float peak);
    static float Peak(const Buffer& buffer);
    static double Rms(const Buffer& buffer);

    // 16-bit mono PCM RIFF/WAVE image.
    static std::vector<std::uint8_t> EncodeWav(const Buffer& buffer, int sampleRate = SAMPLE_RATE);
    // Reads back a 16-bit mono PCM image as written by EncodeWav.
    static std::optional<Buffer> DecodeWav(const std::vector<std::uint8_t>& wav);
};

}
