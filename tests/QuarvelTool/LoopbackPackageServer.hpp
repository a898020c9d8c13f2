#pragma once

// A package server on the loopback interface for tests: it answers the paths it was given with their status and
// body, every other path with 404 and an HTML page, and remembers the paths asked for. While it lives it is the
// server the tool talks to (QUARVELTOOL_PACKAGE_SERVER names it).

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fixture {

class LoopbackPackageServer {
public:
    struct Answer {
        Answer(int status, std::string body, std::string location = "")
            : status(status), body(std::move(body)), location(std::move(location)) {}

        int status;
        std::string body;
        // Sent as the Location of a redirect when not empty.
        std::string location;
    };

    LoopbackPackageServer() {
        server_.Get(
            ".*", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            ADD_FAILURE() << "Binding the loopback package server failed";
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop that comes before the server runs would be lost, and the thread would never end.
        while (port_ > 0 && !server_.is_running()) {
            std::this_thread::yield();
        }
        ::setenv("QUARVELTOOL_PACKAGE_SERVER", baseURL().c_str(), 1);
    }

    ~LoopbackPackageServer() {
        ::unsetenv("QUARVELTOOL_PACKAGE_SERVER");
        server_.stop();
        thread_.join();
    }

    LoopbackPackageServer(const LoopbackPackageServer&) = delete;
    LoopbackPackageServer& operator=(const LoopbackPackageServer&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void serve(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_.insert_or_assign(path, std::move(answer));
    }

    // The Tindrel plugin's release: its metadata names the version, and its archive holds the bundle.
    void serveTindrelRelease(const std::string& version, const std::string& archive) {
        serve("/tindrel-sketch-plugin/latest/metadata.json", {200, R"({"version":")" + version + R"("})"});
        serve("/tindrel-sketch-plugin/latest/brevon-tindrel-sketch-plugin.zip", {200, archive});
    }

    std::vector<std::string> requestedPaths() const {
        std::lock_guard lock(mutex_);
        return requestedPaths_;
    }

private:
    void answer(const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        requestedPaths_.push_back(request.path);
        auto found = answers_.find(request.path);
        if (found == answers_.end()) {
            response.status = 404;
            response.set_content("<html><body>Not Found</body></html>", "text/html");
            return;
        }
        response.status = found->second.status;
        if (!found->second.location.empty()) {
            response.set_header("Location", found->second.location);
        }
        response.set_content(found->second.body, "application/octet-stream");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requestedPaths_;
};

// A loopback port on which nothing listens: a socket holds it bound, never listening, so that a connection to it is
// refused, and no server takes it meanwhile, as one of this run or of another run on the machine could take the port
// of a server that has stopped.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort() : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (descriptor_ < 0 || ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "Binding a loopback port failed: " << std::strerror(errno);
        }
        port_ = ntohs(address.sin_port);
    }

    ~ClosedLoopbackPort() { ::close(descriptor_); }

    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int descriptor_;
    int port_ = 0;
};

} // namespace fixture
