#pragma once

#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace chainly {

// Lookup by type over the running app's services, for the few places the game's design needs a
// scene singleton. The services object owns the registry and installs it for its life; nothing
// here creates or wires a manager. The first instance registered for a type wins, and the
// registration is cleared when the registry goes (the app quits).
class LmSingletonRegistry {
public:
    LmSingletonRegistry() = default;
    ~LmSingletonRegistry() { Uninstall(); }
    LmSingletonRegistry(const LmSingletonRegistry&) = delete;
    LmSingletonRegistry& operator=(const LmSingletonRegistry&) = delete;

    // False, and the registered one kept, when the type already has an instance.
    template <class T>
    bool Register(T& instance) { return m_instances.try_emplace(std::type_index(typeid(T)), &instance).second; }
    template <class T>
    T* Find() const
    {
        auto it = m_instances.find(std::type_index(typeid(T)));
        return it == m_instances.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Answers LmSingleton lookups until Uninstall; the registry installed before comes back then.
    void Install()
    {
        if (m_installed)
            return;
        m_previous = s_installed;
        s_installed = this;
        m_installed = true;
    }
    void Uninstall()
    {
        if (!m_installed)
            return;
        if (s_installed == this)
            s_installed = m_previous;
        m_installed = false;
        m_instances.clear();
    }

    static LmSingletonRegistry* Installed() { return s_installed; }

private:
    std::unordered_map<std::type_index, void*> m_instances;
    LmSingletonRegistry* m_previous { nullptr };
    bool m_installed { false };
    static inline LmSingletonRegistry* s_installed { nullptr };
};

template <class T>
class LmSingleton {
public:
    // The running app's instance, or none.
    static T* Find()
    {
        LmSingletonRegistry* registry = LmSingletonRegistry::Installed();
        return registry ? registry->Find<T>() : nullptr;
    }
    // A lookup with no running app, or for a type it does not hold, is a wiring fault.
    static T& Instance()
    {
        if (T* instance = Find())
            return *instance;
        std::fprintf(stderr, "LmSingleton: no %s registered with the running app\n", typeid(T).name());
        std::abort();
    }
    static void Touch() { (void)Instance(); }
};

}
