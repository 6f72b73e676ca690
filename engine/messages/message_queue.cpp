/*
 * Buffers messages between threads: posts append under one mutex, and a take empties the whole
 * queue in a single step.
 */
#include "engine/messages/message_queue.h"

namespace hc {

void MessageQueue::Post(std::string object, std::string operation, std::string argument) {
    std::lock_guard lock(mMutex);
    mQueue.push_back({std::move(object), std::move(operation), std::move(argument)});
}

std::vector<Message> MessageQueue::TakeAll() {
    std::lock_guard lock(mMutex);
    std::vector<Message> taken;
    // Swapping with an empty vector copies no messages, so the lock is held briefly; later posts
    // wait for the next call.
    taken.swap(mQueue);
    return taken;
}

size_t MessageQueue::GetPendingCount() const {
    std::lock_guard lock(mMutex);
    return mQueue.size();
}

} // namespace hc
