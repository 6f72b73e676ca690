#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hc::test {

/// One accepted connection as a route handler sees it.
class HttpConnection {
public:
    HttpConnection(int socket, const std::atomic<bool>& stopping) : mSocket(socket), mStopping(&stopping) {}
    /// Sends all bytes; false once the client has gone or the server is stopping.
    bool Send(std::string_view bytes);
    /// Sends a complete response with Content-Length.
    bool SendResponse(int status, std::string_view contentType, std::string_view body);
    /// Waits up to the given seconds, returning early (false) when the server stops.
    bool Wait(double seconds) const;

private:
    int mSocket;
    const std::atomic<bool>* mStopping;
};

/// Writes the response to one GET request; the connection is closed afterwards.
using HttpRoute = std::function<void(HttpConnection& connection)>;

/// A tiny HTTP/1.1 server on 127.0.0.1 and a free port, serving canned routes by path, one thread per
/// connection, every response ending with the connection closed. Unknown paths get 404.
class TestHttpServer {
public:
    explicit TestHttpServer(std::map<std::string, HttpRoute> routes);
    /// Stops accepting, tells running handlers to stop and joins every thread.
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    /// "http://127.0.0.1:<port><path>".
    std::string Url(std::string_view path) const;

private:
    void AcceptLoop();
    void Serve(int socket);

    std::map<std::string, HttpRoute> mRoutes;
    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mAcceptor;
    std::mutex mMutex;
    std::vector<std::thread> mConnections;
};

} // namespace hc::test
