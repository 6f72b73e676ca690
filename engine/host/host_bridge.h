#pragma once

#include "engine/core/engine_service.h"
#include "engine/host/host_backend.h"
#include "engine/host/host_call_error.h"

#include <memory>
#include <string>
#include <string_view>

namespace hc {

class Engine;
class MessageQueue;

/// The engine's bridge to the host activity.
///
/// Outbound: Call invokes a named host method with no argument or one text and throws HostCallError when it
/// does not go through; TryCall is the fire-and-forget form that drops every failure silently. Calls are
/// made on the main thread and block for the duration of the host method.
///
/// Inbound: the host's messages (scene object, operation, text) go to the engine's message queue, from any
/// thread, and the engine delivers them on the main thread in posting order to the component on that
/// object that declares the operation (Component::DeclareOperation).
///
/// Without a backend every call fails with "no host activity".
class HostBridge : public EngineService {
public:
    /// A bridge posting the host's messages to this engine's queue, talking to backend (may be null).
    explicit HostBridge(Engine& engine, std::unique_ptr<HostBackend> backend = nullptr);
    /// Disconnects the backend first, so that no message is posted while the queue goes away.
    ~HostBridge() override;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    /// Replaces the backend (null: none); the previous one is disconnected and deleted.
    void SetBackend(std::unique_ptr<HostBackend> backend);
    /// The backend, or null.
    HostBackend* GetBackend() const { return mBackend.get(); }

    /// Calls the host method without argument. Throws HostCallError.
    void Call(std::string_view method);
    /// Calls the host method that takes one text. Throws HostCallError.
    void Call(std::string_view method, std::string_view text);
    /// Calls the host method that takes one text with an absent (null) text. Throws HostCallError.
    void CallWithNullText(std::string_view method);
    /// Makes an outbound call as described. Throws HostCallError.
    void Call(const HostCall& call);
    /// Fire-and-forget: makes the call and drops any failure without a log line. True when it went through.
    bool TryCall(const HostCall& call) noexcept;

    /// Queues a message as if the host had sent it (any thread).
    void Post(std::string object, std::string operation, std::string argument = {});

    /// Tick start: gives the backend its turn for timed answers, before this tick's messages are delivered.
    void OnTickStart() override;

private:
    Engine& mEngine;
    MessageQueue& mMessages;
    std::unique_ptr<HostBackend> mBackend;
};

} // namespace hc
