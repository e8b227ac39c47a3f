#pragma once

#include "engine/Signal.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// The localisation table: every text the player reads is a term, looked up by name when it is shown.
//
// One table per language, loaded from a JSON text of the form
//   { "language": "Korean", "code": "ko", "enabled": true, "terms": { "Ui_Ok": "확인", ... } }
// Languages are named as the player record stores them ("English", "Korean"). A term missing from the
// current language falls back to English, then to its own name, so a gap shows as a readable key and is
// logged once instead of leaving an empty label.
class Localization {
public:
    static constexpr const char* ENGLISH = "English";

    // Adds or replaces a language. False, with `error` set, when the text is not a table.
    bool AddLanguage(std::string_view json, std::string* error = nullptr);

    std::string Term(std::string_view name) const;
    // The term with "{0}", "{1}", … replaced by the arguments; a placeholder without one stays as it is.
    std::string Format(std::string_view name, const std::vector<std::string>& args) const;
    bool HasTerm(std::string_view name) const;

    // Enabled languages in the order they were added.
    std::vector<std::string> EnabledLanguages() const;
    const std::string& CurrentLanguage() const { return m_current; }
    // The code ("en", "ko") of a loaded language; empty when unknown.
    std::string CodeOf(std::string_view language) const;
    // False (and nothing changes) for a language that is not loaded and enabled.
    bool SetCurrentLanguage(std::string_view language);
    // The language at start: the player's stored choice when it is available, else the system's, else English.
    void StartWith(std::string_view stored, std::string_view system);

    // Emitted after the current language changed; bound labels re-read their terms.
    Signal<> languageChanged;

    // Substitutes "{n}" in any text; the term tables use it and so can callers with ready texts.
    static std::string FormatText(std::string_view text, const std::vector<std::string>& args);

private:
    struct Table {
        std::string name;
        std::string code;
        bool enabled { true };
        std::map<std::string, std::string, std::less<>> terms;
    };
    const Table* Find(std::string_view language) const;
    const std::string* Lookup(std::string_view name) const;

    std::vector<Table> m_tables;
    std::string m_current;
    mutable std::set<std::string, std::less<>> m_reportedMissing;
};

}
