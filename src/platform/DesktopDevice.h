#pragma once

#include "platform/Device.h"

#include <functional>
#include <string_view>

namespace chainly {

// Device facts from the process locale, uname and sysconf; hand-offs through the desktop's
// opener (xdg-open), started with an argument list by the ProcessLauncher seam.
class DesktopDevice final : public Device {
public:
    using EnvLookup = std::function<const char*(const char*)>;

    DesktopDevice();
    explicit DesktopDevice(EnvLookup env, std::string opener = "xdg-open");

    std::string CountryCode() override;
    std::string SystemLanguage() override;
    std::optional<std::string> OsVersion() override;
    std::optional<std::uint64_t> TotalMemoryBytes() override;
    bool ShareText(const std::string& text) override;
    bool ShareFile(const std::string& text, const std::string& path) override;
    bool ComposeMail(const std::string& recipient, const std::string& subject, const std::string& body) override;
    bool OpenUrl(const std::string& url) override;
    // No package manager of phone apps on the desktop.
    bool IsAppInstalled(const std::string&) override { return false; }

    // The locale that decides messages: LC_ALL, then LC_MESSAGES, then LANG, the first set and non-empty.
    static std::string MessagesLocale(const EnvLookup& env);

private:
    bool RunOpener(const std::string& target);

    EnvLookup m_env;
    std::string m_opener;
};

}
