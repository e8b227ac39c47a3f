/*
 * Simulates a burst without stepping it: Play fixes each particle's spawn time, lifetime and
 * velocity in advance, and a linear tween then moves m_time. Liveness, position, size and colour
 * are worked out from m_time on demand, so painting and the queries change no state. Stop lowers
 * m_emitUntil, which the liveness tests read, while Clear drops the particles and the clock
 * together.
 */
#include "engine/ParticleSystem.h"

#include "engine/Painter.h"
#include "engine/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chainly {

namespace {

    // Systems anywhere under `view`, plain views between them included.
    bool AnyAliveBelow(const View& view)
    {
        for (const auto& child : view.Children()) {
            // Asks for the system's own particles; the recursion below covers its subtree, which
            // would otherwise be walked twice.
            if (auto* system = dynamic_cast<const ParticleSystem*>(child.get()); system && system->IsAlive(false))
                return true;
            if (AnyAliveBelow(*child))
                return true;
        }
        return false;
    }

}

ParticleSystem::ParticleSystem(TweenManager& tweens, std::string name)
    : View(std::move(name))
    , m_tweens(tweens)
{
}

ParticleSystem::~ParticleSystem()
{
    // The clock's setter captures this, so the tween has to go before the members do.
    Clear();
}

void ParticleSystem::Play()
{
    Clear();
    const Settings& s = m_settings;
    int count = std::max(0, s.count);
    auto uniform = [this](float a, float b) {
        // An equal or reversed range gives its first bound, because the distribution requires a <=
        // b.
        return a < b ? std::uniform_real_distribution<float>(a, b)(m_random) : a;
    };
    float end = 0.0f;
    m_particles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        // Four particles over 1 second leave at 0, 0.25, 0.5 and 0.75.
        p.spawn = count > 1 ? s.emitDuration * static_cast<float>(i) / static_cast<float>(count) : 0.0f;
        p.lifetime = uniform(std::max(0.0f, s.minLifetime), std::max(0.0f, s.maxLifetime));
        float degrees = s.direction + uniform(-0.5f * s.spread, 0.5f * s.spread);
        float radians = degrees * 3.14159265f / 180.0f;
        float speed = uniform(s.minSpeed, s.maxSpeed);
        p.velocity = { std::cos(radians) * speed, std::sin(radians) * speed };
        end = std::max(end, p.spawn + p.lifetime);
        m_particles.push_back(p);
    }
    m_emitUntil = std::numeric_limits<float>::infinity();
    // Going from 0 to end in end seconds on a linear ease makes the value elapsed seconds; end is
    // the latest moment a particle dies.
    m_clock = m_tweens.Value(0.0f, end, end, [this](float t) { Assign(m_time, t); });
    m_clock.SetEase(Ease::Linear).SetTarget(*this);
}

void ParticleSystem::Stop()
{
    m_emitUntil = std::min(m_emitUntil, m_time);
}

void ParticleSystem::Clear()
{
    // Callbacks are cleared before the kill so that ending the clock runs none of them.
    if (Tween* clock = m_clock.Get())
        clock->ClearCallbacks();
    m_clock.Kill();
    m_clock = {};
    m_particles.clear();
    m_time = 0.0f;
    m_emitUntil = 0.0f;
    MarkChanged();
}

bool ParticleSystem::IsLive(const Particle& p) const
{
    // The end of the interval is excluded, so a particle with lifetime 0 is never live.
    return p.spawn <= m_emitUntil && m_time >= p.spawn && m_time < p.spawn + p.lifetime;
}

bool ParticleSystem::HasLiveParticles() const
{
    // Still to leave counts as alive: an emission in progress has gaps between its particles.
    return std::any_of(m_particles.begin(), m_particles.end(),
        [this](const Particle& p) { return p.spawn <= m_emitUntil && m_time < p.spawn + p.lifetime; });
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (HasLiveParticles())
        return true;
    return withChildren && AnyAliveBelow(*this);
}

int ParticleSystem::LiveCount() const
{
    return static_cast<int>(std::count_if(m_particles.begin(), m_particles.end(), [this](const Particle& p) { return IsLive(p); }));
}

void ParticleSystem::Paint(Painter& painter, float alpha) const
{
    const Settings& s = m_settings;
    Color tint = GetColor();
    for (const Particle& p : m_particles) {
        if (!IsLive(p))
            continue;
        float age = m_time - p.spawn;
        float t = p.lifetime > 0.0f ? age / p.lifetime : 1.0f;
        // Position comes straight from age, whatever the frame rate: at 0.5 s, 300 up under
        // gravity -900 gives 150 - 112.5 = 37.5.
        Vec2 at = p.velocity * age + s.gravity * (0.5f * age * age);
        float size = s.startSize + (s.endSize - s.startSize) * t;
        Color c = Color::Lerp(s.startColor, s.endColor, t) * tint;
        c.a *= alpha;
        if (size <= 0.0f || c.a <= 0.0f)
            continue;
        painter.FillRoundedRect(Rect::Centered(at, { size, size }), size * 0.3f, c);
    }
}

}
