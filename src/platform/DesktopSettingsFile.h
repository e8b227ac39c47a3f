#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace chainly {

// The build's settings on the desktop: a text file of "key = value" lines ('#' starts a comment
// line), then environment variables CHAINLY_<KEY IN UPPER CASE> that override single keys, so a
// secret can stay out of every file. See config/chainly.settings.example.
class DesktopSettingsFile {
public:
    using Values = std::map<std::string, std::string>;
    using Environment = std::function<const char*(const char*)>;

    static Values Parse(std::string_view text);
    // A missing file gives no values; `overridable` names the keys the environment may set.
    static Values Load(const std::string& path, std::initializer_list<std::string_view> overridable, const Environment& env);
    static Values Load(const std::string& path, std::initializer_list<std::string_view> overridable);
    static std::string EnvironmentName(std::string_view key);
    // $CHAINLY_SETTINGS, else config/chainly.settings in the source tree.
    static std::string DefaultPath();
};

}
