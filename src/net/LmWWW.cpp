/*
 * Posts forms and reports each outcome through a handler, with a deadline of its own beside the
 * HTTP client's. POST stores the handler in m_pending under a new id before sending.
 * OnExchangeEnded and Update both claim it through Take, so whichever comes first reports and the
 * other finds nothing. Deadlines are checked only in Update, which therefore has to be called
 * regularly.
 */
#include "net/LmWWW.h"

#include "envelope/CompactJson.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <utility>

namespace chainly {

// Counts UTF-16 units rather than bytes: an "a", a three-byte euro sign and a four-byte emoji are
// 8 bytes but count as 1 + 1 + 2 = 4.
std::size_t LmWWW::CharacterCount(const std::string& utf8)
{
    std::size_t units = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        units += byte >= 0xF0 ? 2 : 1; // a four-byte sequence is a surrogate pair
    }
    return units;
}

// Strings go in as they are, without JSON quotes; other values are printed as JSON, so the number
// 5 becomes "5". A form that is not an object gives no fields.
std::vector<HttpField> LmWWW::FormFields(const Form& form)
{
    std::vector<HttpField> fields;
    if (!form.is_object())
        return fields;
    for (const auto& [name, value] : form.items()) {
        std::string text = value.is_string()
            ? value.get<std::string>()
            : CompactJson::Print(value);
        fields.push_back({ name, std::move(text) });
    }
    return fields;
}

// One value over the limit switches the whole form to multipart; a value exactly at the limit does
// not.
HttpBody LmWWW::BodyFor(const std::vector<HttpField>& fields)
{
    for (const auto& field : fields) {
        if (CharacterCount(field.value) > MAX_URLENCODED_VALUE)
            return HttpBody::Multipart;
    }
    return HttpBody::UrlEncoded;
}

// The handler gets false when the network is unreachable, no client is installed or the exchange
// fails. It gets true without a body for an error status or a missed deadline.
void LmWWW::POST(const std::string& url, const Form& form, ResultHandler callback, float timeout)
{
    if (!Reachability::Reachable()) {
        Log::Error("Network Not reachable");
        if (callback)
            callback(false, std::nullopt);
        return;
    }
    if (!Http::IsInstalled()) {
        Log::Error("LmWWW: no HTTP client for " + url);
        if (callback)
            callback(false, std::nullopt);
        return;
    }

    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.fields = FormFields(form);
    request.body = BodyFor(request.fields);
    request.timeoutSeconds = timeout;

    std::uint64_t id = m_nextRequest++;
    // Registered before sending so a completion always finds its entry.
    CheckReturn(timeout, id, std::move(callback));
    m_pending[id].httpId = Http::Get().Send(std::move(request), [this, id, url](const HttpResponse& response) {
        OnExchangeEnded(id, url, response);
    });
}

void LmWWW::CheckReturn(float timeout, std::uint64_t request, ResultHandler callback)
{
    Pending& pending = m_pending[request];
    // At time 100 a timeout of 10 falls due at 110. Zero or less is due at once, so the next
    // Update reports it.
    pending.deadline = Now() + (timeout > 0.0f ? timeout : 0.0);
    pending.callback = std::move(callback);
}

double LmWWW::Now() const { return m_realTime ? m_realTime() : Clock::Get().SteadySeconds(); }

// Removes the entry as it hands over the handler. The result may hold an empty handler, so callers
// test both.
std::optional<LmWWW::ResultHandler> LmWWW::Take(std::uint64_t request)
{
    auto it = m_pending.find(request);
    if (it == m_pending.end())
        return std::nullopt;
    ResultHandler callback = std::move(it->second.callback);
    m_pending.erase(it);
    return callback;
}

void LmWWW::OnExchangeEnded(std::uint64_t request, const std::string& url, const HttpResponse& response)
{
    auto callback = Take(request);
    if (!callback)
        return; // the watchdog has reported already
    if (!response.completed) {
        Log::Error("LmWWW POST " + url + " failed: " + response.error);
        if (*callback)
            (*callback)(false, std::nullopt);
        return;
    }
    if (!*callback)
        return;
    if (response.IsSuccess())
        (*callback)(true, response.body);
    else
        (*callback)(true, std::nullopt);
}

void LmWWW::Update()
{
    if (m_pending.empty())
        return;
    double now = Now();
    // Ids are collected first because a handler may post or drop requests, which would upset a
    // loop over m_pending.
    std::vector<std::uint64_t> due;
    for (const auto& [id, pending] : m_pending) {
        if (pending.deadline <= now)
            due.push_back(id);
    }
    for (std::uint64_t id : due) {
        auto it = m_pending.find(id);
        if (it == m_pending.end())
            continue; // an earlier report's handler dropped it
        // Read before Take erases the entry. Taking it before the cancel means a completion set
        // off by the cancel finds nothing to report.
        HttpRequestId httpId = it->second.httpId;
        auto callback = Take(id);
        if (Http::IsInstalled())
            Http::Get().Cancel(httpId);
        Log::Error("LmWWW: request timed out");
        if (callback && *callback)
            (*callback)(true, std::nullopt);
    }
}

void LmWWW::DropAll()
{
    // The map is emptied before cancelling, so late completions find no entry and the handlers are
    // never called.
    auto pending = std::move(m_pending);
    m_pending.clear();
    if (!Http::IsInstalled())
        return;
    for (const auto& [id, entry] : pending)
        Http::Get().Cancel(entry.httpId);
}

}
