/*
 * Hands the game's device questions and its share, mail and store requests to the installed
 * Device. A request the device turns down ends in the log, and the caller gets no result back.
 */
#include "app/LmNative.h"

#include "platform/DeviceUri.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace chainly {

std::string LmNative::UserLocaleCountryCode() const { return Device::Get().CountryCode(); }

std::optional<std::string> LmNative::OSVersion() const { return Device::Get().OsVersion(); }

bool LmNative::IsLowMemory() const
{
    // Unknown memory is not treated as low: the game would only hold back for nothing.
    auto total = Device::Get().TotalMemoryBytes();
    // Strictly below the limit: a device with exactly 900 MiB (943,718,400 bytes) does not count
    // as low.
    return total && *total < LOW_MEMORY_BYTES;
}

void LmNative::ShareTextNative(const std::string& text)
{
    if (!Device::Get().ShareText(text))
        Log::Error("Share text could not be opened");
}

void LmNative::ShareImageNative(const std::string& text, const std::string& path)
{
    if (!Device::Get().ShareFile(text, path))
        Log::Error("Share image could not be opened");
}

void LmNative::PopEmailWindow(const std::string& subject, const std::string& body, const std::string& recipient)
{
    // Without a mail app nothing is reported to the caller; the log says so.
    if (!Device::Get().ComposeMail(recipient, subject, body))
        Log::Error("Send email : no mail app");
}

bool LmNative::IsFacebookAppInstalled() const { return Device::Get().IsAppInstalled(m_settings.facebookPackageId); }

void LmNative::OpenAppStore(const std::string& appId)
{
    // An empty id would still give a link, one that names no app, so nothing is opened or logged.
    if (appId.empty())
        return;
    if (!Device::Get().OpenUrl(StoreLink(m_settings.storeLinkFormat, appId)))
        Log::Error("App store could not be opened");
}

std::string LmNative::StoreLink(const std::string& format, const std::string& appId)
{
    std::string link = format;
    // Only the first "{0}" is filled; a format without one comes back unchanged and the id is left
    // out.
    auto at = link.find("{0}");
    if (at != std::string::npos)
        link.replace(at, 3, PercentEncode(appId));
    return link;
}

}
