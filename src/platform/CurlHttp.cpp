/*
 * Runs HTTP requests side by side on one libcurl multi handle, moved along by the caller's
 * repeated Pump calls. Send files the completion under a new id, sets up an easy handle and parks
 * its Transfer in m_transfers; AppendBody then gathers the answer while Pump lets curl work.
 * Finished and failed requests alike leave a response in m_ready, which Pump hands to Deliver
 * together with m_completions. The maps and the queue have no lock, so calls must not overlap
 * across threads.
 */
#include "platform/CurlHttp.h"

#include "platform/HttpForm.h"
#include "platform/Log.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

namespace chainly {

// Curl keeps raw pointers to this object, its error buffer and its post text, so it must stay at
// one address until the easy handle is gone; the unique_ptr in the map ensures that.
struct CurlHttp::Transfer {
    HttpRequestId id { 0 };
    CURL* easy { nullptr };
    curl_mime* mime { nullptr };
    std::string postFields;
    std::string body;
    std::size_t maxBodyBytes { 0 };
    bool tooLong { false };
    char errorBuffer[CURL_ERROR_SIZE] {};

    ~Transfer()
    {
        // The easy handle goes first because it still refers to the mime tree.
        if (easy)
            curl_easy_cleanup(easy);
        if (mime)
            curl_mime_free(mime);
    }
};

namespace {

    CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }


    // Adds the development CA to the trust store curl built from the system bundle.
    CURLcode AddExtraCa(CURL*, void* sslContext, void* user)
    {
        // Curl calls this while setting up a TLS context, after loading its own certificates; user
        // is the address of m_extraCaPem.
        const auto* pem = static_cast<const std::string*>(user);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
        BIO* bio = BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size()));
        if (!bio)
            return CURLE_OUT_OF_MEMORY;
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            // The store takes its own reference, so ours is released right after.
            X509_STORE_add_cert(store, cert); // a duplicate is harmless
            X509_free(cert);
        }
        ERR_clear_error(); // the end of the PEM text reads as an error
        BIO_free(bio);
        return CURLE_OK;
    }


    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0126 s gives 13.1, so 13.
    long Milliseconds(double seconds) { return static_cast<long>(seconds * 1000.0 + 0.5); }


}

// Returning less than was given makes curl end the transfer with a write error.
std::size_t CurlHttp::AppendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 100 and
    // 90 bytes held, 10 more fit and 11 end the transfer.
    if (bytes > transfer->maxBodyBytes - transfer->body.size()) {
        transfer->tooLong = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

CurlHttp::CurlHttp(CurlHttpSettings settings)
    : m_settings(std::move(settings))
{
    // Curl's global set-up is per process, so further clients skip it.
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();

    if (!m_settings.extraCaFile.empty()) {
        std::ifstream in(m_settings.extraCaFile, std::ios::binary);
        std::ostringstream text;
        if (in)
            text << in.rdbuf();
        m_extraCaPem = text.str();
        // An empty file counts as not loaded too; Send then leaves out the certificate hook and
        // the system's store stands alone.
        m_extraCaLoaded = !m_extraCaPem.empty();
        if (!m_extraCaLoaded)
            Log::Error("Http: extra CA file could not be read: " + m_settings.extraCaFile);
    }
}

// Requests still open are dropped without calling their completions. Each easy handle must leave
// the multi handle before it is cleaned up, and the multi handle goes last.
CurlHttp::~CurlHttp()
{
    for (auto& [id, transfer] : m_transfers)
        curl_multi_remove_handle(Multi(m_multi), transfer->easy);
    m_transfers.clear();
    curl_multi_cleanup(Multi(m_multi));
}

HttpRequestId CurlHttp::Send(HttpRequest request, Completion completion)
{
    HttpRequestId id = m_nextId++;
    // Registered before anything can fail, so an early failure is queued like any other result and
    // its completion is not called from inside Send.
    m_completions.emplace(id, std::move(completion));

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBodyBytes = m_settings.maxBodyBytes;
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy || !m_multi) {
        HttpResponse failed;
        failed.error = "could not create the request";
        Finish(id, std::move(failed));
        return id;
    }

    const std::string url = request.method == HttpMethod::Get ? HttpForm::WithQuery(request.url, request.fields) : request.url;

    bool ok = true;
    // Each option is still applied after a failure; ok remembers that one went wrong and is
    // checked once before the start.
    auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()));
    // A declared length past the limit fails before any of the answer is read.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBodyBytes)));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!m_extraCaPem.empty()) {
        set(curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCa));
        set(curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &m_extraCaPem));
    }

    // The connect limit never exceeds the whole time-out. With the default settings, a request
    // asking for 5 s gets 5 and 5, and one asking for none gets 60 and 10.
    double timeout = request.timeoutSeconds > 0.0 ? request.timeoutSeconds : m_settings.defaultTimeoutSeconds;
    double connect = std::min(timeout, m_settings.connectTimeoutSeconds);
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(timeout)));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(connect)));

    if (request.method == HttpMethod::Get) {
        set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    } else if (request.body == HttpBody::Multipart) {
        // curl draws the boundary and checks that it does not occur in the parts.
        transfer->mime = curl_mime_init(easy);
        for (const auto& field : request.fields) {
            curl_mimepart* part = curl_mime_addpart(transfer->mime);
            set(curl_mime_name(part, field.name.c_str()));
            set(curl_mime_data(part, field.value.data(), field.value.size()));
            set(curl_mime_type(part, "text/plain; charset=utf-8"));
        }
        set(curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime));
    } else {
        // Curl does not copy this text, so it lives in the Transfer; the explicit size keeps zero
        // bytes from cutting it short.
        transfer->postFields = HttpForm::UrlEncoded(request.fields);
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->postFields.size())));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postFields.c_str()));
    }

    // On failure the local Transfer frees its handles on return, and the id handed back is still
    // valid for Cancel.
    if (!ok || curl_multi_add_handle(Multi(m_multi), easy) != CURLM_OK) {
        HttpResponse failed;
        failed.error = "could not start the request";
        Finish(id, std::move(failed));
        return id;
    }
    m_transfers.emplace(id, std::move(transfer));
    return id;
}

// Leaves the completion in m_completions, so PendingCount still includes the request at this
// point.
void CurlHttp::Finish(HttpRequestId id, HttpResponse response)
{
    m_ready.emplace_back(id, std::move(response));
}

// Does nothing for an id that never started or has already finished; otherwise erasing the entry
// frees curl's handles and the body.
void CurlHttp::Discard(HttpRequestId id)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    curl_multi_remove_handle(Multi(m_multi), it->second->easy);
    m_transfers.erase(it);
}

void CurlHttp::Cancel(HttpRequestId id)
{
    // Erased first, so a response already waiting in m_ready no longer has a completion to go with
    // it.
    m_completions.erase(id);
    Discard(id);
}

void CurlHttp::Pump()
{
    int running = 0;
    curl_multi_perform(Multi(m_multi), &running);

    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(m_multi), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Copied out now because the message becomes invalid once Discard removes the handle.
        CURLcode result = message->data.result;
        CURL* easy = message->easy_handle;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (!transfer)
            continue;
        HttpResponse response;
        // Any HTTP status counts as completed, a 404 included; the caller has to look at status.
        if (result == CURLE_OK) {
            response.completed = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
            response.body = std::move(transfer->body);
        } else if (transfer->tooLong || result == CURLE_FILESIZE_EXCEEDED) {
            // An overrun found in AppendBody reaches here as a plain write error, so the flag is
            // what tells it apart.
            response.error = "answer longer than " + std::to_string(transfer->maxBodyBytes) + " bytes";
        } else {
            response.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
        }
        // The id, body and error text are taken before Discard destroys the Transfer.
        HttpRequestId id = transfer->id;
        Discard(id);
        Finish(id, std::move(response));
    }

    Deliver(m_ready, m_completions);
}

void CurlHttp::PumpWaiting(int maxMilliseconds)
{
    // A queued response, such as one from a failed Send, has no socket to wake the poll, so
    // waiting would just delay it.
    if (m_ready.empty())
        curl_multi_poll(Multi(m_multi), nullptr, 0, maxMilliseconds, nullptr);
    Pump();
}

}
