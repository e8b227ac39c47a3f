/*
 * Runs HTTP requests as Emscripten fetches and holds their answers until Pump delivers them. Send
 * files the completion and an Exchange under a new id, OnDone turns the ended fetch into a
 * response, and Finish queues it if the completion is still registered. An exchange leaves
 * m_running when its fetch ends, but the request still counts as pending while its completion is
 * held.
 */
#include "platform/WebHttp.h"

#include "platform/HttpForm.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace chainly {

WebHttp::WebHttp()
    : WebHttp(Settings {})
{
}

WebHttp::WebHttp(Settings settings)
    : m_settings(settings)
{
}

WebHttp::~WebHttp()
{
    for (auto& [id, exchange] : m_running) {
        if (exchange->fetch)
            emscripten_fetch_close(exchange->fetch);
    }
}

HttpRequestId WebHttp::Send(HttpRequest request, Completion completion)
{
    const HttpRequestId id = m_nextId++;
    m_completions.emplace(id, std::move(completion));
    auto exchange = std::make_unique<Exchange>();
    exchange->owner = this;
    exchange->maxBodyBytes = m_settings.maxBodyBytes;
    exchange->id = id;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &WebHttp::OnDone;
    attr.onerror = &WebHttp::OnDone;
    // The exchange lives on the heap, so this address stays valid when its owning pointer moves
    // into m_running.
    attr.userData = exchange.get();
    // A time-out of zero or less means the default from the settings; 2.5 seconds becomes 2500
    // milliseconds.
    const double timeout = request.timeoutSeconds > 0.0 ? request.timeoutSeconds : m_settings.defaultTimeoutSeconds;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout * 1000.0);

    std::string url = request.url;
    const char* headers[] = { "Content-Type", nullptr, nullptr };
    if (request.method == HttpMethod::Get) {
        std::strcpy(attr.requestMethod, "GET");
        url = HttpForm::WithQuery(request.url, request.fields);
    } else {
        std::strcpy(attr.requestMethod, "POST");
        // The multiplier is odd, so different ids give different 64-bit products.
        HttpForm::Body body = HttpForm::For(request, id * 0x9E3779B97F4A7C15ull);
        exchange->body = std::move(body.bytes);
        exchange->contentType = std::move(body.contentType);
        // Pointers into the exchange are taken only after the moves, because moving a short string
        // can relocate its characters.
        headers[1] = exchange->contentType.c_str();
        attr.requestHeaders = headers;
        attr.requestData = exchange->body.data();
        attr.requestDataSize = exchange->body.size();
    }
    Exchange* running = exchange.get();
    m_running.emplace(id, std::move(exchange));
    // The fetch may fail at once (a malformed address), calling back before it returns.
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // After an immediate failure OnDone has closed the fetch and Finish has destroyed the
    // exchange. The pointer is therefore only compared here, and written through only when the map
    // still holds that exchange.
    if (auto it = m_running.find(id); it != m_running.end() && it->second.get() == running)
        running->fetch = fetch;
    return id;
}

// Serves both callbacks, because Emscripten reports statuses such as 404 through onerror. A 404
// with a body within the limit is thus a completed response with its status, not a network error.
void WebHttp::OnDone(emscripten_fetch_t* fetch)
{
    auto* exchange = static_cast<Exchange*>(fetch->userData);
    HttpResponse response;
    // Status 0: the browser got no answer it may show us (no server, a refused cross-origin
    // request, a time-out or no network).
    if (fetch->status != 0 && static_cast<std::size_t>(fetch->numBytes) > exchange->maxBodyBytes) {
        response.error = "answer larger than " + std::to_string(exchange->maxBodyBytes) + " bytes";
    } else if (fetch->status != 0) {
        response.completed = true;
        response.status = fetch->status;
        response.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(fetch->numBytes));
    } else {
        response.error = fetch->statusText[0] ? std::string("network error: ") + fetch->statusText : "network error";
    }
    // Owner and id are copied out first because Finish destroys the exchange that holds them.
    WebHttp* owner = exchange->owner;
    const HttpRequestId id = exchange->id;
    emscripten_fetch_close(fetch);
    owner->Finish(id, std::move(response));
}

void WebHttp::Finish(HttpRequestId id, HttpResponse response)
{
    // The answer is queued rather than delivered here, which keeps completions out of the
    // browser's callback. Without a registered completion it is dropped.
    m_running.erase(id);
    if (m_completions.count(id))
        m_ready.emplace_back(id, std::move(response));
}

void WebHttp::Cancel(HttpRequestId id)
{
    m_completions.erase(id);
    if (auto it = m_running.find(id); it != m_running.end()) {
        // Closing aborts the request; its callbacks never run afterwards.
        if (it->second->fetch)
            emscripten_fetch_close(it->second->fetch);
        m_running.erase(it);
    }
}

void WebHttp::Pump()
{
    Deliver(m_ready, m_completions);
}

}
