#pragma once

#include "engine/Signal.h"
#include "engine/ViewRef.h"

#include <string>
#include <vector>

namespace chainly {

class Localization;
class TextView;

// Keeps a label showing a term in the current language: written at once and again whenever the
// language changes, until the binding or the label goes.
class TermLabel {
public:
    TermLabel(Localization& localization, TextView& label, std::string term, std::vector<std::string> args = {});
    // Listens with its own address: held in place (a member, an optional, a unique_ptr).
    TermLabel(const TermLabel&) = delete;
    TermLabel& operator=(const TermLabel&) = delete;

    // Shows another term (or the same with new arguments) on the same label.
    void Set(std::string term, std::vector<std::string> args = {});
    const std::string& TermName() const { return m_term; }
    void Refresh();

private:
    Localization* m_localization { nullptr };
    ViewRef m_label;
    std::string m_term;
    std::vector<std::string> m_args;
    ScopedConnection m_connection;
};

}
