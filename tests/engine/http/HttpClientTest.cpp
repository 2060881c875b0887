// GET requests against a real server on the loopback interface.
#include <gtest/gtest.h>

#include <chrono>

#include "LoopbackServer.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "engine/testing/Harness.h"

using engine::HttpClient;
using engine::HttpRequest;

namespace {

// Polls until the request ends or `limit` passes, like frames would.
bool waitFor(HttpRequest& r, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    // The steady clock does not jump when the system time is changed, so the limit holds.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!r.finished() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // True for success and failure alike; false means the limit passed first. Callers assert this
    // and then check which state was reached.
    return r.state() != HttpRequest::State::Running;
}

}  // namespace

TEST(HttpClient, AnswersAndFailures) {
    // A null body skips the body comparison. An empty error text matches anything, because
    // find("") gives 0, so those rows do not check the message. The 1024 and 1025 byte rows sit on
    // either side of the size limit: the first is accepted, the second fails.
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        HttpRequest::State state;
        const char* body;
        const char* error;  // part of the error text
    } cases[] = {
        {"answer", {200, "23/12/2026"}, HttpRequest::State::Done, "23/12/2026", ""},
        {"empty answer", {200, ""}, HttpRequest::State::Done, "", ""},
        {"exactly 1 KiB", {200, std::string(1024, 'x')}, HttpRequest::State::Done, nullptr, ""},
        {"over 1 KiB", {200, std::string(1025, 'x')}, HttpRequest::State::Failed, nullptr, "longer than 1024"},
        {"not found", {404, "nope"}, HttpRequest::State::Failed, nullptr, "404"},
    };
    HttpClient client;
    for (Case& c : cases) {
        // A new server for each case, so its request list starts empty and must hold exactly one
        // entry afterwards.
        LoopbackServer server(c.reply);
        auto r = client.get(server.address() + "/!_Day.php");
        ASSERT_TRUE(waitFor(*r)) << c.name;
        EXPECT_EQ(r->state(), c.state) << c.name << ": " << r->error();
        if (c.body) {
            EXPECT_EQ(r->body(), c.body) << c.name;
        }
        EXPECT_NE(r->error().find(c.error), std::string::npos) << c.name << ": " << r->error();
        // Failed answers must not be retried either. This has to be an ASSERT because the next
        // line reads element 0.
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_EQ(server.requests()[0], "GET /!_Day.php HTTP/1.1") << c.name;
    }
    // Requests that have ended, well or badly, no longer count as running.
    EXPECT_EQ(client.running(), 0u);
}

TEST(HttpClient, NobodyListeningFails) {
    HttpClient client;
    // A server is started just to get a free port and is gone at the end of the block, so the
    // connection below should find nobody listening.
    int port = 0;
    {
        LoopbackServer gone({200, "x"});
        port = gone.port();
    }
    auto r = client.get("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(waitFor(*r));
    EXPECT_EQ(r->state(), HttpRequest::State::Failed);
    EXPECT_FALSE(r->error().empty());
}

TEST(HttpClient, ASilentServerTimesOut) {
    // The third value makes the server hold its answer back, so the request can end only through
    // its own time limit.
    LoopbackServer server({200, "", true});
    HttpClient client;
    engine::HttpOptions quick;
    quick.totalTimeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    auto r = client.get(server.address() + "/", quick);
    ASSERT_TRUE(waitFor(*r, std::chrono::milliseconds(5000)));
    EXPECT_EQ(r->state(), HttpRequest::State::Failed);
    // The limit is 1 second; 900 ms leaves room for timer rounding, yet still catches a request
    // that fails at once for another reason. The 5 second wait above is long enough for the
    // request to give up first.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST(HttpClient, OtherSchemesAreRefused) {
    HttpClient client;
    // Refusal does not throw or return null: the caller gets a normal request that ends as Failed.
    // The empty body shows that nothing of the local file was read.
    auto r = client.get("file:///etc/hostname");
    ASSERT_TRUE(waitFor(*r));
    EXPECT_EQ(r->state(), HttpRequest::State::Failed);
    EXPECT_TRUE(r->body().empty());
}

TEST(HttpClient, FramesNeverWaitForTheAnswer) {
    // Frames go on while the server holds the answer back.
    LoopbackServer server({200, "1/7/2026", true});
    engine::testing::Harness h;
    // The other tests use clients of their own, so the running count of the shared client at the
    // end depends on this request alone.
    auto r = HttpClient::shared().get(server.address() + "/");
    const auto start = std::chrono::steady_clock::now();
    h.frames(30);
    // 30 frames in under a second show that no frame waited. The request must also still be
    // running, or the frames would have had nothing to wait for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(r->finished());
    r.reset();  // dropping a running request ends it
    EXPECT_EQ(HttpClient::shared().running(), 0u);
}
