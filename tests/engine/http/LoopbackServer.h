/*
 * Accepts TCP connections on the loopback interface, records the first line of each request and
 * sends back the one reply given at construction. The constructor binds and listens before it
 * starts the thread, so a client may connect as soon as it returns. run() then serves one
 * connection at a time until the destructor sets stop_ and joins. requests_ is shared between the
 * threads under m_, whereas held_ belongs to the thread until the join.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: answers every request with a fixed
// status and body (or holds the connection without answering), on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool silent = false;  // accept, read, never answer
    };

    explicit LoopbackServer(Reply reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname() reads back below, so
        // servers running side by side do not collide.
        a.sin_port = 0;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) {
            // Copied before close(), which may change errno.
            const std::string why = std::strerror(errno);
            if (fd_ >= 0) ::close(fd_);
            throw std::runtime_error("loopback server: " + why);
        }
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        // An idle run() notices stop_ within its 20 ms poll; a client with unfinished headers can
        // delay the join by up to a second per wait.
        thread_.join();
        for (int c : held_) ::close(c);
        ::close(fd_);
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    // The request lines received ("GET /path HTTP/1.1").
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(m_);
        return requests_;
    }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(m_);
                // Without a line end find() gives npos and substr() keeps whatever came, an empty
                // string if nothing did.
                requests_.push_back(req.substr(0, req.find("\r\n")));
            }
            if (reply_.silent) {
                held_.push_back(c);
                continue;
            }
            const std::string head = "HTTP/1.1 " + std::to_string(reply_.status) + " X\r\nContent-Length: " +
                                     std::to_string(reply_.body.size()) + "\r\nConnection: close\r\n\r\n";
            const std::string all = head + reply_.body;
            std::size_t sent = 0;
            while (sent < all.size()) {
                // MSG_NOSIGNAL turns a write to a departed client into an error return; a SIGPIPE
                // would end the test process.
                const ssize_t n = ::send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(c);
        }
    }

    Reply reply_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex m_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
};
