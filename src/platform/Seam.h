#pragma once

#include <cstdio>
#include <cstdlib>

namespace chainly {

// A platform seam: one narrow interface with a single installed implementation.
// The desktop game installs the desktop implementations at start; tests install
// their own doubles for the length of a test (ScopedSeam).
template <class Interface>
class Seam {
public:
    static Interface& Get()
    {
        if (!s_current) {
            std::fprintf(stderr, "platform seam used before an implementation was installed\n");
            std::abort();
        }
        return *s_current;
    }
    static bool IsInstalled() { return s_current != nullptr; }
    static Interface* Install(Interface* impl)
    {
        Interface* previous = s_current;
        s_current = impl;
        return previous;
    }

private:
    static inline Interface* s_current { nullptr };
};

// Installs an implementation for the scope's lifetime and puts the previous one back.
template <class Interface>
class ScopedSeam {
public:
    explicit ScopedSeam(Interface& impl)
        : m_previous(Interface::Install(&impl))
    {
    }
    ~ScopedSeam() { Interface::Install(m_previous); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Interface* m_previous { nullptr };
};

}
