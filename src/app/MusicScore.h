#pragma once

#include "app/SoundSynth.h"
#include "app/StopFlag.h"

#include <vector>

namespace chainly {

// The game's two music loops, written as chord progressions with arpeggio, bass and melody
// parts and rendered seamlessly: whatever rings past the end continues at the start.
class MusicScore {
public:
    struct Note {
        double beat;   // from the start of the bar
        int midi;
        double beats;  // length
    };
    struct Bar {
        std::vector<int> chord;   // MIDI notes of the pad, lowest first
        std::vector<Note> melody; // may be empty
    };
    struct Track {
        double bpm { 80.0 };
        int beatsPerBar { 4 };
        std::vector<Bar> bars;
        std::vector<int> arpeggio; // chord-tone indices, one per eighth note
        double padGain { 0.12 };
        double arpeggioGain { 0.2 };
        double bassGain { 0.32 };
        double melodyGain { 0.2 };
    };

    // Calm loop for the main panel.
    static const Track& Main();
    // Lighter, a little quicker loop under play; no melody, so the link notes stay in front.
    static const Track& Game();

    static double LengthSeconds(const Track& track);
    // A stop request ends the render between steps; what it hands back then is unfinished.
    static SoundSynth::Buffer Render(const Track& track, float peak = 0.8f, StopFlag stop = {});

    // The same render a few notes a call, so a build without threads can spread it over frames.
    class Rendering {
    public:
        Rendering(const Track& track, float peak);
        // Adds the next notes; true once every note is in and the loop is normalised.
        bool Step();
        SoundSynth::Buffer Take() { return std::move(m_out); }

    private:
        static constexpr double STEP_SECONDS { 3.0 };
        struct Planned {
            const SoundSynth::Voice* voice;
            double start, frequency, length, gain;
        };
        float m_peak;
        std::vector<Planned> m_notes; // in the order they are mixed, so every run sums alike
        std::size_t m_next { 0 };
        bool m_done { false };
        SoundSynth::Buffer m_out;
    };
};

}
