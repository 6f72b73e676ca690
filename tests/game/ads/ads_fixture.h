#pragma once

#include "engine/core/engine_fixture.h"
#include "engine/host/host_backend.h"
#include "engine/host/host_bridge.h"
#include "engine/log/log.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace MyAd {
class ClientIdeMessage;
}

namespace hc::test {

/// What the recording host saw, shared with the test after the bridge took the backend.
struct HostRecord {
    /// Calls that went through: "Method" (no argument), "Method(text)" or "Method(null)".
    std::vector<std::string> mCalls;
    /// Methods the host lacks, in the same notation with "(text)" for the one-text form: "ADShowNative(text)".
    std::set<std::string> mMissing;
    /// Every method is missing.
    bool mNoMethods = false;
};

/// A host activity that records every outbound call and lacks the methods it is told to lack.
class RecordingHost : public HostBackend {
public:
    explicit RecordingHost(std::shared_ptr<HostRecord> record) : mRecord(std::move(record)) {}
    void Call(const HostCall& call) override;
    void SetMessageSink(HostMessageSink sink) override { mSink = std::move(sink); }

private:
    std::shared_ptr<HostRecord> mRecord;
    HostMessageSink mSink;
};

/// An engine with a host bridge talking to a recording host, the build's assets and the three game scenes
/// (empty) in the build list.
class AdsFixture : public EngineFixture {
protected:
    /// Serves the resources of the given assets folder (the build's by default).
    explicit AdsFixture(const std::filesystem::path& assets = DefaultAssets());
    /// The build's assets folder.
    static std::filesystem::path DefaultAssets();
    ~AdsFixture() override;

    /// The calls the host received so far.
    const std::vector<std::string>& Calls() const { return mHost->mCalls; }
    /// Forgets the calls received so far.
    void ClearCalls() { mHost->mCalls.clear(); }
    /// Queues a host message and delivers it with one tick.
    void Send(const std::string& object, const std::string& operation, const std::string& argument = {});
    /// Loads a scene of the build list and lets the load take effect.
    void LoadScene(int index);
    /// Adds the message receiver on an object named "ClientIdeMessage".
    MyAd::ClientIdeMessage& AddClientIdeMessage();

    std::shared_ptr<HostRecord> mHost = std::make_shared<HostRecord>();
    HostBridge* mBridge = nullptr;
};

} // namespace hc::test
