/*
 * Holds two tunes as chords, melodies and an arpeggio pattern, and turns a tune into a sample
 * buffer. A Rendering first plans every note with its start, pitch and length, then Step mixes
 * them in a slice at a time, and Take hands the buffer over. The level is set only after the last
 * note, so the steps must run to the end for a finished tune.
 */
#include "app/MusicScore.h"

namespace chainly {

namespace {

// MIDI note numbers, octave 4 holding middle C; a whole scale, whether or not a tune uses each note.
enum Note : int {
    // Twelve numbers make an octave, so the chords below write A3 - 12 for 45, the A under C3.
    C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55, A3 = 57, B3 = 59,
    C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71,
    C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, B5 = 83,
    C6 = 84, D6 = 86, E6 = 88, G6 = 91,
};

}

const MusicScore::Track& MusicScore::Main()
{
    static const Track track {
        80.0,
        4,
        {
            { { C3, G3, B3, E4 }, { { 0.0, E6, 2.0 }, { 2.5, D6, 1.5 } } },
            { { A3 - 12, E3, G3, C4 }, { { 0.0, C6, 2.0 }, { 3.0, A5, 1.0 } } },
            { { F3 - 12, C3, E3, A3 }, { { 0.0, A5, 1.5 }, { 1.5, C6, 1.5 }, { 3.0, D6, 1.0 } } },
            { { G3 - 12, D3, G3, C4 }, { { 0.0, D6, 3.0 } } },
            { { C3, G3, B3, E4 }, { { 0.0, E6, 2.0 }, { 2.0, G6, 2.0 } } },
            { { E3 - 12, B3 - 12, D3, G3 }, { { 0.0, D6, 2.0 }, { 2.5, B5, 1.5 } } },
            { { F3 - 12, C3, E3, A3 }, { { 0.0, C6, 1.5 }, { 1.5, A5, 1.5 }, { 3.0, G5, 1.0 } } },
            { { G3 - 12, D3, F3, B3 }, { { 0.0, G5, 2.0 }, { 2.0, D5, 2.0 } } },
        },
        { 1, 2, 3, 2, 4, 3, 2, 3 },
    };
    return track;
}

const MusicScore::Track& MusicScore::Game()
{
    // With every melody empty, this tune plans no bell notes.
    static const Track track {
        92.0,
        4,
        {
            { { A3 - 12, E3, G3, C4 }, {} },
            { { F3 - 12, C3, E3, A3 }, {} },
            { { C3, G3, C4, E4 }, {} },
            { { G3 - 12, D3, G3, B3 }, {} },
            { { D3, A3, C4, F4 }, {} },
            { { F3 - 12, C3, F3, A3 }, {} },
            { { C3, G3, C4, E4 }, {} },
            { { G3 - 12, D3, G3, C4 }, {} },
        },
        { 1, 3, 2, 4, 1, 3, 4, 2 },
        0.1,
        0.22,
        0.3,
        0.0,
    };
    return track;
}

double MusicScore::LengthSeconds(const Track& track)
{
    // At 80 beats a minute, eight bars of four beats last 0.75 * 4 * 8 = 24 seconds.
    return 60.0 / track.bpm * track.beatsPerBar * static_cast<double>(track.bars.size());
}

SoundSynth::Buffer MusicScore::Render(const Track& track, float peak, StopFlag stop)
{
    Rendering rendering(track, peak);
    // The stop flag is read between steps, so at least one step runs, and a stopped render returns
    // a partial mix whose level was never set.
    while (!rendering.Step()) {
        if (stop.Requested())
            break;
    }
    return rendering.Take();
}

MusicScore::Rendering::Rendering(const Track& track, float peak)
    : m_peak(peak)
    , m_out(SoundSynth::Silence(LengthSeconds(track)))
{
    const double beat = 60.0 / track.bpm;
    const double bar = beat * track.beatsPerBar;
    auto add = [this](const SoundSynth::Voice& voice, double start, int midi, double length, double gain) {
        // Only the voice's address is kept, so the voice has to live until Step has played the
        // note.
        m_notes.push_back({ &voice, start, SoundSynth::MidiToFrequency(midi), length, gain });
    };
    for (std::size_t b = 0; b < track.bars.size(); ++b) {
        const Bar& current = track.bars[b];
        const double start = bar * static_cast<double>(b);
        // A bar without a chord stays silent, its melody included, but still takes up its time, as
        // starts come from the bar's index.
        if (current.chord.empty())
            continue;

        // Pad: the chord held through the bar, overlapping the next one a little.
        for (std::size_t i = 1; i < current.chord.size(); ++i)
            add(SoundSynth::Pad(), start, current.chord[i], bar + 0.5, track.padGain);

        // Bass: the root on the first beat, an octave up on the third.
        const int root = current.chord.front();
        add(SoundSynth::Bass(), start, root, beat * 1.8, track.bassGain);
        add(SoundSynth::Bass(), start + 2 * beat, root + 12, beat * 1.6, track.bassGain * 0.7);

        // Arpeggio: chord tones two octaves up, on the eighth notes; every other note softer.
        const int eighths = track.beatsPerBar * 2;
        // The empty check also keeps the modulo below from dividing by zero.
        for (int e = 0; e < eighths && !track.arpeggio.empty(); ++e) {
            const int index = track.arpeggio[static_cast<std::size_t>(e) % track.arpeggio.size()];
            // Indexes past the chord wrap round: in the first bar of Main, index 4 on a four-note
            // chord gives its root, 48 + 24 = 72, at 1.5 seconds.
            const int tone = current.chord[static_cast<std::size_t>(index) % current.chord.size()] + 24;
            add(SoundSynth::Marimba(), start + e * beat / 2, tone, 0.9, track.arpeggioGain * (e % 2 == 0 ? 1.0 : 0.7));
        }

        for (const Note& n : current.melody)
            add(SoundSynth::Bell(), start + n.beat * beat, n.midi, n.beats * beat + 0.6, track.melodyGain);
    }
}

bool MusicScore::Rendering::Step()
{
    if (m_done)
        return true;
    // About three seconds of notes a step: a few milliseconds, however long the loop.
    double rendered = 0;
    // The budget counts note lengths, not time spent, and is checked before each note, so one long
    // note may overrun it but every step gets further.
    while (m_next < m_notes.size() && rendered < STEP_SECONDS) {
        const Planned& n = m_notes[m_next++];
        SoundSynth::AddNote(m_out, *n.voice, n.start, n.frequency, n.length, n.gain, true);
        rendered += n.length;
    }
    if (m_next < m_notes.size())
        return false;
    // The peak is known only once all notes are mixed; m_done then keeps a further call from
    // scaling the buffer again.
    SoundSynth::Normalize(m_out, m_peak);
    m_done = true;
    return true;
}

}
