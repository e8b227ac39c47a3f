/*
 * Builds a map of settings from a text file and lets environment variables override chosen keys.
 * Load parses the file first and applies the environment second, so the environment wins and can
 * also add a key the file lacks. The lookup is passed in as a function, and the shorter Load
 * supplies std::getenv.
 */
#include "platform/DesktopSettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace chainly {

namespace {

    // Carriage returns count as blanks, so files with CRLF line ends parse the same.
    std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    }

}

DesktopSettingsFile::Values DesktopSettingsFile::Parse(std::string_view text)
{
    Values values;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline; the rest then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = Trim(line.substr(0, eq));
        // The split is at the first '=', so "a = b=c" gives key "a" and value "b=c". An empty
        // value is stored, and a repeated key keeps its last value.
        if (!key.empty())
            values[std::string(key)] = std::string(Trim(line.substr(eq + 1)));
    }
    return values;
}

std::string DesktopSettingsFile::EnvironmentName(std::string_view key)
{
    std::string name = "CHAINLY_";
    for (char c : key)
        name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return name;
}

DesktopSettingsFile::Values DesktopSettingsFile::Load(const std::string& path, std::initializer_list<std::string_view> overridable, const Environment& env)
{
    Values values;
    if (std::ifstream in(path); in) {
        std::stringstream text;
        text << in.rdbuf();
        values = Parse(text.str());
    }
    for (std::string_view key : overridable) {
        // Only a null result means unset: a variable set to an empty string replaces the file's
        // value with an empty one.
        if (const char* value = env(EnvironmentName(key).c_str()))
            values[std::string(key)] = value;
    }
    return values;
}

DesktopSettingsFile::Values DesktopSettingsFile::Load(const std::string& path, std::initializer_list<std::string_view> overridable)
{
    return Load(path, overridable, [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

std::string DesktopSettingsFile::DefaultPath()
{
    // Here an empty variable counts as unset.
    if (const char* path = std::getenv("CHAINLY_SETTINGS"); path && *path)
        return path;
#ifdef CHAINLY_SOURCE_DIR
    return std::string(CHAINLY_SOURCE_DIR) + "/config/chainly.settings";
#else
    return "config/chainly.settings";
#endif
}

}
