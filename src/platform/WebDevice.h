#pragma once

#include "platform/Device.h"

namespace chainly {

// Device facts from the browser (navigator.language, the user agent) and hand-offs through the
// page: a link opens in a new tab, text goes to the browser's share sheet where it has one
// (the clipboard otherwise), and a shared file is offered as a download.
class WebDevice final : public Device {
public:
    std::string CountryCode() override;
    std::string SystemLanguage() override;
    std::optional<std::string> OsVersion() override;
    std::optional<std::uint64_t> TotalMemoryBytes() override;
    bool ShareText(const std::string& text) override;
    bool ShareFile(const std::string& text, const std::string& path) override;
    bool ComposeMail(const std::string& recipient, const std::string& subject, const std::string& body) override;
    bool OpenUrl(const std::string& url) override;
    // A page cannot see the apps of the device.
    bool IsAppInstalled(const std::string&) override { return false; }
};

}
