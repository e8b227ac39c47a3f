/*
 * Builds the game's sound effects and music loops from synthesizer notes and delivers them to the
 * sound managers. Recipes pairs each clip name with a factory for a render job. StartLoading makes
 * one empty clip per recipe, gives the jobs to a SoundRenderer and points the managers' fields at
 * the clips; LoadReady, called repeatedly, or FinishLoading then fills those same clips in place.
 * The renderer exists only while clips are outstanding, so its absence means loading is over.
 */
#include "app/SoundBank.h"

#include "app/BgmManager.h"
#include "app/FxManager.h"
#include "app/MusicScore.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace chainly {

namespace {

using Buffer = SoundSynth::Buffer;

double Hz(int midi) { return SoundSynth::MidiToFrequency(midi); }

// Marimba with a faint bell on top: wooden attack, a little shimmer in the tail.
void AddMallet(Buffer& out, double start, int midi, double length, double gain)
{
    // Both voices share start, pitch and length; the bell enters at 22% of the mallet's gain, so a
    // gain of 0.9 gives it about 0.2.
    SoundSynth::AddNote(out, SoundSynth::Marimba(), start, Hz(midi), length, gain);
    SoundSynth::AddNote(out, SoundSynth::Bell(), start, Hz(midi), length, gain * 0.22);
}

Buffer LinkNote(int midi)
{
    auto out = SoundSynth::Silence(0.75);
    AddMallet(out, 0.0, midi, 0.75, 1.0);
    // Quiet on purpose: a quick drag rings several notes at once, and the merge chord adds three.
    SoundSynth::Normalize(out, 0.2f);
    return out;
}

Buffer MergePop()
{
    // The gains below only balance the glide, the mallet and the noise against each other; the
    // closing Normalize sets how loud the whole clip is.
    auto out = SoundSynth::Silence(0.3);
    SoundSynth::AddGlide(out, 0.0, 520.0, 170.0, 0.16, 1.0);
    SoundSynth::AddNote(out, SoundSynth::Marimba(), 0.0, Hz(60), 0.3, 0.35);
    SoundSynth::AddNoiseBurst(out, 0.0, 0.012, 0.25, 0.3, 7);
    SoundSynth::Normalize(out, 0.3f);
    return out;
}

Buffer MergeBest()
{
    auto out = SoundSynth::Silence(1.8);
    const int notes[] = { 84, 88, 91, 96 };
    for (int i = 0; i < 4; ++i) {
        // Starts run 0, 0.07, 0.14 and 0.21 s, and each length is cut by its start, so all four
        // bells end together at 1.8 s, the length of the buffer. The top note is the loudest.
        const double start = 0.07 * i;
        SoundSynth::AddNote(out, SoundSynth::Bell(), start, Hz(notes[i]), 1.8 - start, i == 3 ? 1.0 : 0.7);
    }
    SoundSynth::AddNote(out, SoundSynth::Pad(), 0.0, Hz(72), 1.6, 0.25);
    SoundSynth::Normalize(out, 0.45f);
    return out;
}

Buffer TwoNoteChime(int first, int second, double length, float peak)
{
    auto out = SoundSynth::Silence(length);
    SoundSynth::AddNote(out, SoundSynth::Bell(), 0.0, Hz(first), 0.12, 0.8);
    // The second note enters while the first still has 0.05 s to go, and fills the rest of the
    // clip. The length must therefore exceed 0.07 s.
    SoundSynth::AddNote(out, SoundSynth::Bell(), 0.07, Hz(second), length - 0.07, 1.0);
    SoundSynth::Normalize(out, peak);
    return out;
}

Buffer SingleChime(int midi, double length, float peak)
{
    auto out = SoundSynth::Silence(length);
    SoundSynth::AddNote(out, SoundSynth::Bell(), 0.0, Hz(midi), length, 1.0);
    SoundSynth::Normalize(out, peak);
    return out;
}

Buffer Selecting()
{
    auto out = SoundSynth::Silence(0.22);
    SoundSynth::AddNote(out, SoundSynth::Marimba(), 0.0, Hz(88), 0.22, 1.0);
    SoundSynth::Normalize(out, 0.35f);
    return out;
}

Buffer Click()
{
    auto out = SoundSynth::Silence(0.06);
    SoundSynth::AddNoiseBurst(out, 0.0, 0.025, 1.0, 0.35, 3);
    SoundSynth::AddNote(out, SoundSynth::Marimba(), 0.0, 1400.0, 0.06, 0.6);
    SoundSynth::Normalize(out, 0.5f);
    return out;
}

// No move left: a soft phrase falling to the minor, with a low chord under its end.
Buffer NoPlace()
{
    auto out = SoundSynth::Silence(1.7);
    AddMallet(out, 0.0, 76, 0.5, 1.0);
    AddMallet(out, 0.18, 72, 0.5, 0.9);
    // The last mallet and both pad notes start at 0.36 s and last 1.3 s, ending at 1.66 s, just
    // inside the 1.7 s buffer.
    AddMallet(out, 0.36, 69, 1.3, 0.9);
    SoundSynth::AddNote(out, SoundSynth::Pad(), 0.36, Hz(57), 1.3, 0.3);
    SoundSynth::AddNote(out, SoundSynth::Pad(), 0.36, Hz(64), 1.3, 0.2);
    SoundSynth::Normalize(out, 0.55f);
    return out;
}

Buffer Jingle()
{
    auto out = SoundSynth::Silence(1.6);
    const int notes[] = { 72, 76, 79, 84 };
    // The first three notes last 0.6 s each; the fourth starts at 0.33 s and gets the remaining
    // 1.27 s, so it rings to the end of the buffer.
    for (int i = 0; i < 4; ++i)
        AddMallet(out, 0.11 * i, notes[i], i == 3 ? 1.6 - 0.33 : 0.6, 1.0);
    SoundSynth::Normalize(out, 0.55f);
    return out;
}

// A short clip: made whole in one call.
template <typename Make>
std::function<SoundRenderer::Job()> Clip(Make make)
{
    // The outer call makes a new job for each load; the job ignores the stop flag and answers on
    // its first call.
    return [make] { return SoundRenderer::Job([make](StopFlag) { return std::optional<Buffer>(make()); }); };
}

// A music loop: a bar a call.
SoundRenderer::Job Music(const MusicScore::Track& track)
{
    // Shared, because std::function may copy the job and every copy has to continue the same
    // render. A new load calls Music again and so starts from the beginning.
    auto rendering = std::make_shared<MusicScore::Rendering>(track, 0.8f);
    return [rendering](StopFlag) -> std::optional<Buffer> {
        // An empty answer asks the caller to call again. Take moves the buffer out, so the job
        // must not be called once it has answered.
        if (!rendering->Step())
            return std::nullopt;
        return rendering->Take();
    };
}

}

const std::vector<int>& SoundBank::LinkScale()
{
    // The position here is the number in the clip's name: 67 becomes "Link-0" and 93 becomes
    // "Link-11". StartLoading fills linkBlockSound by the same count.
    static const std::vector<int> scale { 67, 69, 72, 74, 76, 79, 81, 84, 86, 88, 91, 93 };
    return scale;
}

const std::vector<SoundBank::Recipe>& SoundBank::Recipes()
{
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> all;
        const auto& scale = LinkScale();
        for (std::size_t i = 0; i < scale.size(); ++i) {
            // Copied into the lambda by value, since the recipes outlive this loop.
            const int midi = scale[i];
            all.push_back({ "Link-" + std::to_string(i), Clip([midi] { return LinkNote(midi); }) });
        }
        all.push_back({ "Merge-Pop", Clip([] { return MergePop(); }) });
        all.push_back({ "Merge-Best", Clip([] { return MergeBest(); }) });
        all.push_back({ FxManager::CLICK_NAME, Clip([] { return Click(); }) });
        all.push_back({ "Free-Coin", Clip([] { return TwoNoteChime(93, 100, 0.7, 0.5f); }) });
        all.push_back({ "Out-Coin", Clip([] { return TwoNoteChime(100, 93, 0.6, 0.45f); }) });
        all.push_back({ "Coin-Dummy", Clip([] { return SingleChime(96, 0.25, 0.35f); }) });
        all.push_back({ "Selecting", Clip([] { return Selecting(); }) });
        all.push_back({ "No-Place", Clip([] { return NoPlace(); }) });
        all.push_back({ POPUP_OPEN_NAME, Clip([] { return TwoNoteChime(84, 91, 0.3, 0.3f); }) });
        all.push_back({ "Boot-Jingle", Clip([] { return Jingle(); }) });
        // The loops last: they take the longest, and a game can start without its music.
        all.push_back({ "Bgm-Main", [] { return Music(MusicScore::Main()); } });
        all.push_back({ "Bgm-Game", [] { return Music(MusicScore::Game()); } });
        return all;
    }();
    return recipes;
}

std::vector<SoundBank::Rendered> SoundBank::RenderAll()
{
    std::vector<Rendered> all;
    for (const auto& recipe : Recipes())
    {
        SoundRenderer::Job job = recipe.render();
        std::optional<SoundSynth::Buffer> pcm;
        // Short clips leave this loop after one call, the music loops after as many as their
        // rendering takes.
        while (!pcm)
            pcm = job({});
        all.push_back({ recipe.name, std::move(*pcm) });
    }
    return all;
}

SoundBank::SoundBank() = default;
SoundBank::~SoundBank() = default;

void SoundBank::StartLoading(FxManager& fx, BgmManager& bgm)
{
    m_renderer.reset(); // before the clips its results would fill
    m_clips.clear();
    m_unloaded = 0;
    std::vector<SoundRenderer::Job> jobs;
    // Clips and jobs are pushed in step, so a job's index is also its clip's index; LoadFinished
    // depends on that.
    for (const auto& recipe : Recipes()) {
        // Clips stay known by name without a backend handle: the click's tap still needs them.
        m_clips.push_back({ recipe.name, -1, 0.0 });
        jobs.push_back(recipe.render());
    }
    m_renderer = std::make_unique<SoundRenderer>(std::move(jobs), RENDER_WORKERS);

    // Clearing m_clips ended the old clips, so a reload has to set every manager field again. The
    // pointers are taken now, before any sound is rendered, and stay valid while the clips are
    // filled.
    fx.linkBlockSound.clear();
    for (std::size_t i = 0; i < LinkScale().size(); ++i)
        fx.linkBlockSound.push_back(Find("Link-" + std::to_string(i)));
    fx.mergeBlockSound = Find("Merge-Pop");
    fx.mergeBestSound = Find("Merge-Best");
    fx.clickButton = Find(FxManager::CLICK_NAME);
    fx.freeCoin = Find("Free-Coin");
    fx.outCoin = Find("Out-Coin");
    fx.coinDummy = Find("Coin-Dummy");
    fx.selectingSound = Find("Selecting");
    fx.noPlace = Find("No-Place");
    bgm.m_bgm1 = Find("Bgm-Main");
    bgm.m_bgm2 = Find("Bgm-Game");
}

// Also true before the first StartLoading, when no renderer has been made yet.
bool SoundBank::IsLoaded() const { return !m_renderer; }

void SoundBank::LoadReady(BgmManager& bgm)
{
    if (m_renderer)
        LoadFinished(m_renderer->TakeReady(), bgm);
}

void SoundBank::FinishLoading(BgmManager& bgm)
{
    if (m_renderer)
        LoadFinished(m_renderer->TakeAll(), bgm);
}

void SoundBank::Load(FxManager& fx, BgmManager& bgm)
{
    StartLoading(fx, bgm);
    FinishLoading(bgm);
}

// Only called while m_renderer is set; it drops the renderer itself after the last clip, which
// turns later LoadReady and FinishLoading calls into no-ops.
void SoundBank::LoadFinished(std::vector<SoundRenderer::Finished> finished, BgmManager& bgm)
{
    for (auto& done : finished) {
        SoundClip& clip = m_clips[done.index];
        clip.seconds = done.seconds;
        if (Audio::IsInstalled()) {
            if (auto id = Audio::Get().LoadClip(done.wav))
                clip.id = *id;
        }
        // Without an audio backend, or when it refuses the clip, the id stays -1 and the clip is
        // counted for the single warning at the end.
        if (clip.id < 0)
            ++m_unloaded;
        // Reported for clips that failed to load too, so bgm has to look at the id.
        bgm.ClipLoaded(&clip);
    }
    if (!m_renderer->AllTaken())
        return;
    m_renderer.reset();
    if (m_unloaded > 0)
        Log::Warning("Sounds not loaded by the audio backend: " + std::to_string(m_unloaded));
}

// Matches the exact name and gives null for an unknown one. The pointer lasts until the next
// StartLoading.
const SoundClip* SoundBank::Find(const std::string& name) const
{
    for (const auto& clip : m_clips) {
        if (clip.name == name)
            return &clip;
    }
    return nullptr;
}

}
