#include "test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace hc::test {

bool HttpConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (mStopping->load())
            return false;
        const ssize_t sent = ::send(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool HttpConnection::SendResponse(int status, std::string_view contentType, std::string_view body) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Canned\r\nContent-Type: " + std::string(contentType) +
                       "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return Send(head) && Send(body);
}

bool HttpConnection::Wait(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (mStopping->load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !mStopping->load();
}

TestHttpServer::TestHttpServer(std::map<std::string, HttpRoute> routes) : mRoutes(std::move(routes)) {
    mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListener < 0)
        throw std::runtime_error("test server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // any free port
    socklen_t length = sizeof(address);
    if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(mListener, 64) != 0 || ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(mListener);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    mPort = ntohs(address.sin_port);
    mAcceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    mStopping = true;
    mAcceptor.join();
    ::close(mListener);
    for (std::thread& connection : mConnections)
        connection.join();
}

std::string TestHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + std::string(path);
}

void TestHttpServer::AcceptLoop() {
    while (!mStopping) {
        pollfd waiting{mListener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int socket = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard lock(mMutex);
        mConnections.emplace_back([this, socket] {
            Serve(socket);
            ::close(socket);
        });
    }
}

void TestHttpServer::Serve(int socket) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !mStopping) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t received = ::recv(socket, buffer, sizeof(buffer), 0);
        if (received <= 0)
            return;
        request.append(buffer, static_cast<size_t>(received));
    }
    // "GET <path> HTTP/1.1"
    const size_t pathStart = request.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
    if (pathEnd == std::string::npos)
        return;
    HttpConnection connection(socket, mStopping);
    const auto route = mRoutes.find(request.substr(pathStart + 1, pathEnd - pathStart - 1));
    if (route == mRoutes.end())
        connection.SendResponse(404, "text/plain", "not here");
    else
        route->second(connection);
    ::shutdown(socket, SHUT_WR);
}

} // namespace hc::test
