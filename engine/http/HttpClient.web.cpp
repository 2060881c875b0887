// The browser's HTTP GET: emscripten's fetch, which runs without threads. Its
// answers arrive from the browser's event loop between frames; poll() only
// moves the finished ones to their requests, so a request still ends in a frame.
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"

namespace engine {

namespace {
// The shared header stores handles as void*; in this transport easy_ and the keys of running_ are
// fetches.
emscripten_fetch_t* fetchOf(void* p) { return static_cast<emscripten_fetch_t*>(p); }
}  // namespace

HttpRequest::HttpRequest(HttpClient& client, std::string url, HttpOptions options)
    : client_(client), url_(std::move(url)), options_(options) {}

HttpRequest::~HttpRequest() {
    if (easy_) {
        // detach() clears userData before the close, so an error callback made by the cancelling
        // finds no Answer and returns at once.
        client_.detach(this);
        emscripten_fetch_close(fetchOf(easy_));  // cancels it when still running
    }
}

// Unused here: the browser hands over the whole answer at once.
std::size_t HttpRequest::onData(char*, std::size_t, std::size_t, void*) { return 0; }

bool HttpRequest::finished() {
    if (state_ == State::Running) client_.pollOncePerFrame();
    return state_ != State::Running;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    // Waiting requests end as failures. The fetches are not closed here, because each request
    // closes its own in its destructor.
    for (auto& [fetch, req] : running_) {
        req->state_ = HttpRequest::State::Failed;
        req->error_ = "the HTTP client was shut down";
    }
    running_.clear();
}

HttpClient& HttpClient::shared() {
    thread_local HttpClient client;  // as in the native twin: one client per thread
    return client;
}

namespace {
// Where a fetch's answer waits until poll() hands it to its request.
struct Answer {
    // Stays false while the browser is still at work; poll() passes over such entries.
    bool ended = false;
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

// Both callbacks end here. It touches the Answer alone and leaves the request's state to poll(),
// so a request does not change between two polls.
void onEnd(emscripten_fetch_t* f, bool success) {
    auto* a = static_cast<Answer*>(f->userData);
    if (!a) return;  // its request is gone
    a->ended = true;
    a->status = f->status;
    a->ok = success && f->status >= 200 && f->status < 300;
    // The bytes belong to the fetch and come with a length, not a closing zero, so they are copied
    // by count.
    if (f->data && f->numBytes > 0) a->body.assign(f->data, static_cast<std::size_t>(f->numBytes));
    // A status of 0 means that no HTTP answer came at all, for example when the connection failed.
    if (!a->ok) a->error = f->status ? cat("HTTP status ", f->status) : std::string("the request failed (no answer)");
}
void onSuccess(emscripten_fetch_t* f) { onEnd(f, true); }
void onError(emscripten_fetch_t* f) { onEnd(f, false); }
}  // namespace

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, HttpOptions options) {
    std::shared_ptr<HttpRequest> r(new HttpRequest(*this, url, options));
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        r->state_ = HttpRequest::State::Failed;
        r->error_ = "only http and https addresses can be fetched";
        return r;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // Makes the browser keep the whole answer, which onEnd() then finds in data and numBytes.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The fetch counts in milliseconds: 10 seconds become 10000.
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeoutSeconds) * 1000;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    // Owned through userData until poll() or detach() deletes it, or the branch below when no
    // fetch starts.
    attr.userData = new Answer;
    emscripten_fetch_t* f = emscripten_fetch(&attr, r->url_.c_str());
    if (!f) {
        delete static_cast<Answer*>(attr.userData);
        r->state_ = HttpRequest::State::Failed;
        r->error_ = "the request could not be started";
        return r;
    }
    r->easy_ = f;
    running_[f] = r.get();
    return r;
}

void HttpClient::detach(HttpRequest* r) {
    auto it = running_.find(r->easy_);
    // No entry means that poll() has already delivered the answer and deleted its Answer.
    if (it == running_.end()) return;
    delete static_cast<Answer*>(fetchOf(r->easy_)->userData);
    fetchOf(r->easy_)->userData = nullptr;
    running_.erase(it);
}

void HttpClient::poll() {
    for (auto it = running_.begin(); it != running_.end();) {
        auto* a = static_cast<Answer*>(fetchOf(it->first)->userData);
        // Still under way: the entry stays for a later poll().
        if (!a || !a->ended) {
            ++it;
            continue;
        }
        HttpRequest* r = it->second;
        r->status_ = a->status;
        // The size is checked once the answer is complete. With a limit of 1024, a body of 1024
        // bytes passes; one of 1025 fails the request and body_ stays empty.
        if (a->ok && a->body.size() > r->options_.maxAnswerBytes) {
            r->state_ = HttpRequest::State::Failed;
            r->error_ = cat("the answer is longer than ", r->options_.maxAnswerBytes, " bytes");
        } else if (a->ok) {
            r->state_ = HttpRequest::State::Done;
            r->body_ = std::move(a->body);
        } else {
            r->state_ = HttpRequest::State::Failed;
            r->error_ = a->error;
        }
        delete a;
        // The fetch lives on until its request is destroyed, so it must not keep a pointer to the
        // deleted Answer.
        fetchOf(it->first)->userData = nullptr;
        it = running_.erase(it);
    }
}

}  // namespace engine
