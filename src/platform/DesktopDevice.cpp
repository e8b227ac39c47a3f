#include "platform/DesktopDevice.h"

#include "platform/DeviceUri.h"
#include "platform/LocaleName.h"
#include "platform/Log.h"
#include "platform/ProcessLauncher.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace chainly {

DesktopDevice::DesktopDevice()
    : DesktopDevice([](const char* name) -> const char* { return std::getenv(name); })
{
}

DesktopDevice::DesktopDevice(EnvLookup env, std::string opener)
    : m_env(std::move(env))
    , m_opener(std::move(opener))
{
}

std::string DesktopDevice::MessagesLocale(const EnvLookup& env)
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = env(name);
        if (value && *value)
            return value;
    }
    return {};
}

std::string DesktopDevice::CountryCode() { return LocaleName::Country(MessagesLocale(m_env)); }

std::string DesktopDevice::SystemLanguage() { return LocaleName::Language(MessagesLocale(m_env)); }

std::optional<std::string> DesktopDevice::OsVersion()
{
    utsname names {};
    if (uname(&names) != 0)
        return std::nullopt;
    return std::string(names.sysname) + " " + names.release;
}

std::optional<std::uint64_t> DesktopDevice::TotalMemoryBytes()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

bool DesktopDevice::RunOpener(const std::string& target)
{
    // A target that starts with '-' would be read as an option by the opener.
    if (target.empty() || target.front() == '-') {
        Log::Error("Refused to open a target that is empty or looks like an option");
        return false;
    }
    if (!ProcessLauncher::IsInstalled()) {
        Log::Error("No process launcher: cannot open " + target);
        return false;
    }
    return ProcessLauncher::Get().Launch({ m_opener, target });
}

bool DesktopDevice::ShareText(const std::string& text)
{
    // The desktop has no share sheet; the mail composer is its nearest equivalent.
    return RunOpener(MailtoUri({}, {}, text));
}

bool DesktopDevice::ShareFile(const std::string& text, const std::string& path)
{
    Log::Info("Share : " + text + " (" + path + ")");
    if (path.empty())
        return false;
    // Relative paths are anchored so they cannot be mistaken for a URI or an option.
    return RunOpener(path.front() == '/' ? path : "./" + path);
}

bool DesktopDevice::ComposeMail(const std::string& recipient, const std::string& subject, const std::string& body)
{
    return RunOpener(MailtoUri(recipient, subject, body));
}

bool DesktopDevice::OpenUrl(const std::string& url)
{
    // Only web and mail links: the addresses come from settings and the server, and the
    // opener would otherwise happily run a local file.
    if (!IsWebOrMailLink(url)) {
        Log::Error("Refused to open a link that is not http, https or mailto");
        return false;
    }
    return RunOpener(url);
}

}
