#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace chainly {

// The game's bridge to the device: locale, OS, memory class, share sheet, mail composer,
// store and installed-app checks. Thin calls into the Device seam; it keeps no game state.
class LmNative {
public:
    struct Settings {
        // Package id of the social network's own app, asked for by the settings screen.
        std::string facebookPackageId { "com.facebook.katana" };
        // Store page of an app; "{0}" takes the app id.
        std::string storeLinkFormat { "https://play.google.com/store/apps/details?id={0}" };
    };

    // Below this the game treats the device as low on memory.
    static constexpr std::uint64_t LOW_MEMORY_BYTES { 900ull * 1024 * 1024 };


    std::string UserLocaleCountryCode() const;
    std::optional<std::string> OSVersion() const;
    bool IsLowMemory() const;

    void ShareTextNative(const std::string& text);
    void ShareImageNative(const std::string& text, const std::string& path);
    void PopEmailWindow(const std::string& subject, const std::string& body, const std::string& recipient);
    bool IsFacebookAppInstalled() const;
    void OpenAppStore(const std::string& appId);

    // Local notifications go through the notification manager; these stay for callers of the bridge.
    void scheduleLocalNotification(const std::string&, int, int) { }
    void cancelLocalNotification(int) { }

    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // "{0}" in the format replaced by the app id; the id is percent-encoded.
    static std::string StoreLink(const std::string& format, const std::string& appId);

private:
    Settings m_settings;
};

}
