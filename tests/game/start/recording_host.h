#pragma once

#include "engine/host/host_backend.h"
#include "engine/host/host_call_error.h"

#include <set>
#include <string>
#include <vector>

namespace hc::test {

/// An in-process host activity that writes down every outbound call as "method" or "method(text)" and
/// refuses the methods named in mMissing (as "method" or "method(text)" for the one-text form).
class RecordingHost : public HostBackend {
public:
    explicit RecordingHost(std::vector<std::string>& calls, std::set<std::string> missing = {})
        : mCalls(&calls), mMissing(std::move(missing)) {}

    void Call(const HostCall& call) override {
        std::string method(call.mMethod);
        const std::string entry =
            call.mArgument == HostArgument::Text ? method + "(" + std::string(call.mText) + ")" : method;
        const std::string form = call.mArgument == HostArgument::None ? method : method + "(text)";
        if (mMissing.contains(form))
            throw HostCallError("the host activity has no method " + form);
        mCalls->push_back(entry);
    }
    void SetMessageSink(HostMessageSink) override {}

private:
    std::vector<std::string>* mCalls;
    std::set<std::string> mMissing;
};

} // namespace hc::test
