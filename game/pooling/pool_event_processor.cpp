#include "game/pooling/pool_event_processor.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

namespace hc::game {
namespace {

// C++ exceptions carry no trace of where they were thrown, so the trace is taken where the callback is
// run: it still names the return that ran it, which is what one needs to find the culprit.
std::string CurrentStackTrace() {
    void* frames[48];
    const int count = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return "(no stack trace)";
    std::string trace;
    for (int i = 1; i < count; ++i) { // frame 0 is this function
        std::string line = symbols[i];
        // "binary(mangled+0x12) [0xaddr]": demangle the part between '(' and '+' when there is one.
        const size_t open = line.find('(');
        const size_t plus = line.find('+', open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            int status = 0;
            char* readable =
                abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
            if (status == 0 && readable)
                line = line.substr(0, open + 1) + readable + line.substr(plus);
            std::free(readable);
        }
        if (!trace.empty())
            trace += '\n';
        trace += "  at " + line;
    }
    std::free(symbols);
    return trace;
}

} // namespace

void PoolEventProcessor::AddBeforeReturnToPoolEvent(SceneObject& object, PoolEvent poolEvent) {
    std::vector<PoolEvent>& events = beforeReturnToPoolEvent[object.GetRegistryId()];
    if (std::find(events.begin(), events.end(), poolEvent) == events.end())
        events.push_back(poolEvent);
}

bool PoolEventProcessor::InvokeBeforeReturnToPoolEvents(SceneObject& object) {
    if (beforeReturnToPoolEvent.empty())
        return false; // nothing was ever registered: no lookup
    auto found = beforeReturnToPoolEvent.find(object.GetRegistryId());
    if (found == beforeReturnToPoolEvent.end() || found->second.empty())
        return false;

    // Take the list out before running it: a callback may register for this object again (that one waits
    // for the next return) or return the object itself, which must not run this same list a second time.
    // Swapping with a kept buffer means a warm pool allocates nothing here.
    std::vector<PoolEvent> running;
    running.swap(mRunning);
    running.swap(found->second);
    for (size_t i = running.size(); i-- > 0;) {
        const PoolEvent& poolEvent = running[i];
        if (!poolEvent)
            continue;
        try {
            poolEvent(object);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()) + "\n" + CurrentStackTrace(), &object);
        } catch (...) {
            Log::Error("unknown exception\n" + CurrentStackTrace(), &object);
        }
    }
    running.clear();

    // The map may have rehashed while callbacks ran; look the entry up again.
    std::vector<PoolEvent>& events = beforeReturnToPoolEvent[object.GetRegistryId()];
    if (events.empty() && events.capacity() < running.capacity())
        events.swap(running);
    if (running.capacity() > mRunning.capacity())
        mRunning.swap(running);
    return true;
}

} // namespace hc::game
