/*
 * Carries out HTTP GETs on a single libcurl multi handle, whose transfers move on only while
 * poll() runs. get() sets up a request with its own easy handle, lists it in running_ and returns
 * at once; finished() then drives poll(), where onData() collects the answer and each ended
 * transfer is settled as Done or Failed. running_ holds plain pointers that do not keep a request
 * alive, so a request's destructor takes it off the list before freeing its handle.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
// The local static starts libcurl once, at the first client, and cleans it up when the program
// exits.
void ensureCurl() { static CurlGlobal global; }
}  // namespace

HttpRequest::HttpRequest(HttpClient& client, std::string url, HttpOptions options)
    : client_(client), url_(std::move(url)), options_(options) {}

HttpRequest::~HttpRequest() {
    if (easy_) {
        client_.detach(this);
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    }
}

std::size_t HttpRequest::onData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    const std::size_t n = size * count;
    // Tested before the append, so body_ never passes the limit: with 1000 bytes held and a limit
    // of 1024, a piece of 24 fits and one of 25 ends the transfer. tooLong_ lets poll() tell this
    // from other write errors.
    if (r->body_.size() + n > r->options_.maxAnswerBytes) {
        r->tooLong_ = true;
        return 0;  // ends the transfer with a write error
    }
    r->body_.append(data, n);
    return n;
}

bool HttpRequest::finished() {
    if (state_ == State::Running) client_.pollOncePerFrame();
    return state_ != State::Running;
}

HttpClient::HttpClient() {
    ensureCurl();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& [easy, req] : running_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
        req->state_ = HttpRequest::State::Failed;
        req->error_ = "the HTTP client was shut down";
    }
    running_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::shared() {
    thread_local HttpClient client;  // libcurl's multi handle must stay on one thread
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, HttpOptions options) {
    std::shared_ptr<HttpRequest> r(new HttpRequest(*this, url, options));
    CURL* easy = curl_easy_init();
    if (!easy || !multi_) {
        r->state_ = HttpRequest::State::Failed;
        r->error_ = "libcurl could not be started";
        if (easy) curl_easy_cleanup(easy);
        return r;
    }
    // From here on the request's destructor frees the handle, also on the failure path below.
    r->easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    // libcurl writes into the request itself, so the buffer has to live as long as the easy handle
    // does.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        r->state_ = HttpRequest::State::Failed;
        r->error_ = "the request could not be started";
        return r;
    }
    running_[easy] = r.get();
    return r;
}

void HttpClient::detach(HttpRequest* r) {
    auto it = running_.find(r->easy_);
    // A request that has ended, or was not started, is no longer listed and needs nothing more.
    if (it == running_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
    running_.erase(it);
}

void HttpClient::poll() {
    if (running_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* easy = m->easy_handle;
        auto it = running_.find(easy);
        if (it == running_.end()) continue;
        HttpRequest* r = it->second;
        running_.erase(it);
        curl_multi_remove_handle(multi, easy);
        const CURLcode code = m->data.result;
        if (code == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r->status_);
            // For libcurl a 404 is a successful transfer, so the status decides. Redirects are not
            // followed, so a 301 fails too.
            if (r->status_ >= 200 && r->status_ < 300) {
                r->state_ = HttpRequest::State::Done;
            } else {
                r->state_ = HttpRequest::State::Failed;
                r->error_ = cat("HTTP status ", r->status_);
            }
        } else {
            r->state_ = HttpRequest::State::Failed;
            if (r->tooLong_) r->error_ = cat("the answer is longer than ", r->options_.maxAnswerBytes, " bytes");
            else r->error_ = r->errorBuffer_[0] ? std::string(r->errorBuffer_) : std::string(curl_easy_strerror(code));
        }
    }
}

}  // namespace engine
