#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace hc {

/// A message to a scene object: the operation to call on the component that declares it, with one text.
struct Message {
    std::string mObject;
    std::string mOperation;
    std::string mArgument;
};

/// Messages posted from any thread, delivered by the engine on the main thread in posting order.
class MessageQueue {
public:
    /// Queues a message (safe from any thread).
    void Post(std::string object, std::string operation, std::string argument = {});
    /// Removes and returns every queued message, oldest first.
    std::vector<Message> TakeAll();
    /// Number of queued messages.
    size_t GetPendingCount() const;

private:
    mutable std::mutex mMutex;
    std::vector<Message> mQueue;
};

} // namespace hc
