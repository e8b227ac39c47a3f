#pragma once

#include "platform/Seam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

// The device facts and system hand-offs the game asks for: locale, OS, memory, the share
// sheet, the mail composer and the link opener. Hand-offs report only whether they could
// be started; what the user does afterwards is not the game's business.
class Device : public Seam<Device> {
public:
    virtual ~Device() = default;

    // Country of the default locale, two upper-case letters normally; empty when it has none.
    virtual std::string CountryCode() = 0;
    // The system's language by its English name ("English", "Korean", …); "Unknown" when it has none.
    virtual std::string SystemLanguage() = 0;
    // The OS release text; nothing when the system will not say.
    virtual std::optional<std::string> OsVersion() = 0;
    // Total system memory in bytes; nothing when unknown.
    virtual std::optional<std::uint64_t> TotalMemoryBytes() = 0;

    virtual bool ShareText(const std::string& text) = 0;
    virtual bool ShareFile(const std::string& text, const std::string& path) = 0;
    virtual bool ComposeMail(const std::string& recipient, const std::string& subject, const std::string& body) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    // Whether an app with that package id is installed.
    virtual bool IsAppInstalled(const std::string& packageId) = 0;
};

// Test double: answers with the facts it is given and keeps every hand-off.
class RecordingDevice final : public Device {
public:
    struct Mail {
        std::string recipient, subject, body;
    };
    struct Share {
        std::string text, path;
    };

    std::string CountryCode() override { return countryCode; }
    std::optional<std::string> OsVersion() override { return osVersion; }
    std::optional<std::uint64_t> TotalMemoryBytes() override { return totalMemory; }
    bool ShareText(const std::string& text) override
    {
        shares.push_back({ text, {} });
        return succeed;
    }
    bool ShareFile(const std::string& text, const std::string& path) override
    {
        shares.push_back({ text, path });
        return succeed;
    }
    bool ComposeMail(const std::string& recipient, const std::string& subject, const std::string& body) override
    {
        mails.push_back({ recipient, subject, body });
        return succeed;
    }
    bool OpenUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        return succeed;
    }
    bool IsAppInstalled(const std::string& packageId) override
    {
        for (const auto& id : installedApps) {
            if (id == packageId)
                return true;
        }
        return false;
    }

    std::string SystemLanguage() override { return systemLanguage; }

    std::string countryCode { "US" };
    std::string systemLanguage { "English" };
    std::optional<std::string> osVersion { "6.1.0" };
    std::optional<std::uint64_t> totalMemory { 4ull << 30 };
    std::vector<std::string> installedApps;
    bool succeed { true };

    std::vector<Share> shares;
    std::vector<Mail> mails;
    std::vector<std::string> openedUrls;
};

}
