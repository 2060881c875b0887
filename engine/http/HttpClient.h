#pragma once
// HTTP GET without blocking a frame: libcurl's multi interface, advanced once per
// frame by whoever waits for an answer.
//
//   auto req = HttpClient::shared().get("http://host/path");
//   HttpRequest* r = req.get();  // `req` keeps it alive
//   co_await WaitUntil{[r] { return r->finished(); }};
//   if (req->ok()) use(req->body());
//
// The browser build's twin (HttpClient.web.cpp) is the browser's fetch through
// emscripten: its answers arrive between frames, and poll() hands over those that
// have ended. What differs there is said at each member below.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
    long connectTimeoutSeconds = 10;  // not in the browser: its fetch has the total time only
    long totalTimeoutSeconds = 10;
    std::size_t maxAnswerBytes = 1024;  // a longer answer fails the request
};

class HttpClient;

class HttpRequest {
public:
    enum class State { Running, Done, Failed };
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Advances the transfers (at most once per frame of the running world) and
    // tells whether this one has ended, with an answer or a failure.
    bool finished();
    State state() const { return state_; }
    bool ok() const { return state_ == State::Done; }
    long status() const { return status_; }  // the HTTP status once done
    const std::string& body() const { return body_; }
    const std::string& error() const { return error_; }  // why it failed
    const std::string& url() const { return url_; }

private:
    friend class HttpClient;
    HttpRequest(HttpClient& client, std::string url, HttpOptions options);
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self);

    HttpClient& client_;
    std::string url_;
    HttpOptions options_;
    void* easy_ = nullptr;  // CURL*
    State state_ = State::Running;
    long status_ = 0;
    std::string body_;
    std::string error_;
    bool tooLong_ = false;
    char errorBuffer_[256] = {};
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of the run.
    static HttpClient& shared();

    std::shared_ptr<HttpRequest> get(const std::string& url, HttpOptions options = {});
    // Moves every transfer on without waiting and completes those that have ended.
    void poll();
    // poll(), unless it already ran in this frame of the running world.
    void pollOncePerFrame();
    std::size_t running() const { return running_.size(); }

private:
    friend class HttpRequest;
    void detach(HttpRequest* r);

    void* multi_ = nullptr;  // CURLM*
    std::map<void*, HttpRequest*> running_;
    long long lastFrame_ = -1;
};

}  // namespace engine
