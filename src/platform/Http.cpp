/*
 * Matches finished responses with the completions waiting for them, and provides a client whose
 * answers a test scripts. Send stores a completion under a fresh id, Answer or Fail queues a
 * response, and Pump passes both to Deliver. The completion map decides what counts: once an id
 * has left it, by Cancel or by delivery, further responses for that id are dropped.
 */
#include "platform/Http.h"

#include <utility>

namespace chainly {

void Http::Deliver(Ready& ready, std::map<HttpRequestId, Completion>& completions)
{
    Ready batch = std::move(ready);
    ready.clear();
    for (auto& [id, response] : batch) {
        auto it = completions.find(id);
        if (it == completions.end())
            continue;
        // Taken out of the map before it runs, so the handler may send or cancel requests, even
        // its own id, and PendingCount no longer includes it.
        Completion completion = std::move(it->second);
        completions.erase(it);
        ++m_deliveredCount;
        if (completion)
            completion(response);
    }
}

std::string RecordingHttp::Sent::Field(const std::string& name) const
{
    for (const auto& field : request.fields) {
        if (field.name == name)
            return field.value;
    }
    return {};
}

HttpRequestId RecordingHttp::Send(HttpRequest request, Completion completion)
{
    HttpRequestId id = m_nextId++;
    sent.push_back({ id, std::move(request), false, false });
    m_pending.emplace(id, std::move(completion));
    return id;
}

// The pointer goes into `sent`, so a later Send that grows the vector can invalidate it.
RecordingHttp::Sent* RecordingHttp::Find(HttpRequestId id)
{
    for (auto& entry : sent) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

void RecordingHttp::Cancel(HttpRequestId id)
{
    if (m_pending.erase(id) == 0)
        return;
    if (Sent* entry = Find(id))
        entry->cancelled = true;
}

void RecordingHttp::Answer(HttpRequestId id, long status, std::string body)
{
    HttpResponse response;
    response.completed = true;
    response.status = status;
    response.body = std::move(body);
    m_ready.emplace_back(id, std::move(response));
    if (Sent* entry = Find(id))
        entry->answered = true;
}

void RecordingHttp::Fail(HttpRequestId id, std::string error)
{
    HttpResponse response;
    response.error = std::move(error);
    m_ready.emplace_back(id, std::move(response));
    if (Sent* entry = Find(id))
        entry->answered = true;
}

void RecordingHttp::Pump() { Deliver(m_ready, m_pending); }

}
