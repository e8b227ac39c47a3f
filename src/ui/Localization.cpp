/*
 * Loads one term table per language from JSON and answers text lookups from them. AddLanguage
 * checks and stores a table, and StartWith or SetCurrentLanguage picks the one in use. Term and
 * HasTerm both go through Lookup, which tries the current language and then English; Format passes
 * the result of Term to FormatText. A switch made by SetCurrentLanguage is announced through
 * languageChanged, after the new name is stored.
 */
#include "ui/Localization.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace chainly {

bool Localization::AddLanguage(std::string_view json, std::string* error)
{
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check catches.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return fail("not a JSON object");
    auto name = doc.find("language");
    auto terms = doc.find("terms");
    if (name == doc.end() || !name->is_string() || name->get<std::string>().empty())
        return fail("no \"language\" name");
    if (terms == doc.end() || !terms->is_object())
        return fail("no \"terms\" object");

    // The table is filled apart from m_tables, so a bad term found halfway leaves a loaded
    // language of the same name unchanged.
    Table table;
    table.name = name->get<std::string>();
    if (auto code = doc.find("code"); code != doc.end() && code->is_string())
        table.code = code->get<std::string>();
    if (auto enabled = doc.find("enabled"); enabled != doc.end() && enabled->is_boolean())
        table.enabled = enabled->get<bool>();
    for (const auto& [key, value] : terms->items()) {
        if (!value.is_string())
            return fail("term \"" + key + "\" is not a text");
        table.terms.emplace(key, value.get<std::string>());
    }

    auto same = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.name == table.name; });
    if (same != m_tables.end())
        *same = std::move(table);
    else
        m_tables.push_back(std::move(table));
    // Keeps the current language valid from the first table on. Korean loaded first becomes
    // current, and English added later does not take over. No signal is sent here.
    if (m_current.empty() || !Find(m_current))
        m_current = Find(ENGLISH) ? ENGLISH : m_tables.front().name;
    return true;
}

// The pointer leads into m_tables, so adding a language can invalidate it; use it at once.
const Localization::Table* Localization::Find(std::string_view language) const
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.name == language; });
    return it == m_tables.end() ? nullptr : &*it;
}

const std::string* Localization::Lookup(std::string_view name) const
{
    for (const Table* table : { Find(m_current), Find(ENGLISH) }) {
        if (!table)
            continue;
        if (auto it = table->terms.find(name); it != table->terms.end())
            return &it->second;
    }
    return nullptr;
}

std::string Localization::Term(std::string_view name) const
{
    if (const std::string* text = Lookup(name))
        return *text;
    // The insert succeeds only for a new name, so a missing term is logged once, whichever
    // language is current.
    if (m_reportedMissing.insert(std::string(name)).second)
        Log::Warning("Missing term: " + std::string(name));
    return std::string(name);
}

bool Localization::HasTerm(std::string_view name) const { return Lookup(name) != nullptr; }

std::string Localization::Format(std::string_view name, const std::vector<std::string>& args) const
{
    return FormatText(Term(name), args);
}

std::string Localization::FormatText(std::string_view text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t close = text.find('}', i + 1);
            // One to three characters may stand between the braces, which keeps stoul within
            // range; {} and {1234} stay as text.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::string_view digits = text.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    std::size_t index = std::stoul(std::string(digits));
                    if (index < args.size()) {
                        // The argument goes straight to the output and is not scanned again:
                        // {0}/{1} with the single argument 5 gives 5/{1}.
                        out += args[index];
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::vector<std::string> Localization::EnabledLanguages() const
{
    std::vector<std::string> names;
    for (const Table& table : m_tables) {
        if (table.enabled)
            names.push_back(table.name);
    }
    return names;
}

std::string Localization::CodeOf(std::string_view language) const
{
    const Table* table = Find(language);
    return table ? table->code : std::string();
}

void Localization::StartWith(std::string_view stored, std::string_view system)
{
    for (std::string_view language : { stored, system, std::string_view(ENGLISH) }) {
        // A language that is already current counts as accepted; if none is accepted, the current
        // one stays.
        if (!language.empty() && SetCurrentLanguage(language))
            return;
    }
}

bool Localization::SetCurrentLanguage(std::string_view language)
{
    const Table* table = Find(language);
    if (!table || !table->enabled)
        return false;
    if (m_current == language)
        return true;
    m_current = std::string(language);
    languageChanged.Emit();
    return true;
}

}
