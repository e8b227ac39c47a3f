#include "app/Services.h"

namespace chainly {

std::uint64_t Services::GeneralSeed(std::uint64_t seed)
{
    // One splitmix64 step: a stream unrelated to the board's for any seed, 0 included.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Services::Services(std::uint64_t seed, LumioSettings buildSettings)
    : settings(std::move(buildSettings))
    , boardRandom(seed)
    , random(GeneralSeed(seed))
{
    m_singletons.Register(stores);
    m_singletons.Register(data);
    m_singletons.Register(login);
    m_singletons.Register(www);
    m_singletons.Register(webRequest);
    m_singletons.Register(network);
    m_singletons.Register(sync);
    m_singletons.Register(fx);
    m_singletons.Register(bgm);
    m_singletons.Register(native);
    m_singletons.Register(config);
    m_singletons.Register(account);
    account.settings.cipher = &settings;
    m_configAnswers = network.applyConfig.Connect([this](const ServerAnswer::Json& answer) { config.Apply(answer); });
    m_singletons.Install();
}

Services::~Services()
{
    m_singletons.Uninstall();
    // Pending answers must not reach managers that are about to go.
    www.DropAll();
    www.SetRealTime(nullptr);
}

}
