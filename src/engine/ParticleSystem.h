#pragma once

#include "engine/Color.h"
#include "engine/TweenRef.h"
#include "engine/Vec2.h"
#include "engine/View.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace chainly {

class TweenManager;

// A spray of small squares drawn around the view's pivot: each flies out with its own velocity, falls
// with gravity and shifts from the start to the end colour (an end alpha of 0 fades it out) over its
// lifetime. The view's own colour tints them all, so one system serves every block colour.
//
// Play draws the particles and runs them on a tween that targets the view, so they die with it.
// Particles move in the view's local space (y up).
class ParticleSystem : public View {
public:
    struct Settings {
        int count { 12 };
        // Seconds over which the particles leave, evenly spaced; 0 sends them all at once.
        float emitDuration { 0.0f };
        float minLifetime { 0.5f };
        float maxLifetime { 0.8f };
        float minSpeed { 150.0f };
        float maxSpeed { 350.0f };
        // Degrees counter-clockwise from +x, and the width of the cone around it.
        float direction { 90.0f };
        float spread { 360.0f };
        Vec2 gravity { 0.0f, -900.0f };
        float startSize { 18.0f };
        float endSize { 4.0f };
        Color startColor { Color::White() };
        Color endColor { Color::White().WithAlpha(0.0f) };
    };

    explicit ParticleSystem(TweenManager& tweens, std::string name = {});
    ~ParticleSystem() override;

    const Settings& GetSettings() const { return m_settings; }
    // Takes effect at the next Play.
    void SetSettings(const Settings& settings) { m_settings = settings; }
    void Seed(std::uint32_t seed) { m_random.seed(seed); }

    // Starts again from nothing.
    void Play();
    // No more particles leave; those in flight live out their lifetime.
    void Stop();
    // Every particle gone at once.
    void Clear();

    // Particles are in flight or still to leave, in this system or (with `withChildren`) in any system
    // among its descendants.
    bool IsAlive(bool withChildren = true) const;
    int LiveCount() const;
    // Seconds since Play.
    float Time() const { return m_time; }

    void Paint(Painter& painter, float alpha) const override;

private:
    struct Particle {
        float spawn { 0.0f };
        float lifetime { 0.0f };
        Vec2 velocity;
    };
    bool IsLive(const Particle& particle) const;
    bool HasLiveParticles() const;

    TweenManager& m_tweens;
    Settings m_settings;
    std::minstd_rand m_random { 1 };
    std::vector<Particle> m_particles;
    TweenRef m_clock;
    float m_time { 0.0f };
    // Particles due after this time never leave (Stop).
    float m_emitUntil { 0.0f };
};

}
