#include "engine/core/engine_fixture.h"
#include "engine/host/embedded_jvm.h"
#include "engine/host/host_bridge.h"
#include "engine/host/jni_host_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hc::test {
namespace {

constexpr const char* kTestHostClass = "org.harborcity.test.TestHost";

/// What the VM printed (check-JNI warnings among it), from any Java thread.
struct VmOutput {
    std::mutex mMutex;
    std::vector<std::string> mLines;

    std::vector<std::string> Take() {
        std::lock_guard lock(mMutex);
        return std::exchange(mLines, {});
    }
};

VmOutput& Output() {
    static VmOutput* output = new VmOutput();
    return *output;
}

JavaVM* StartVm() {
    EmbeddedJvmOptions options;
    options.mClassPath = {HC_GAME_JAR, HC_TEST_HOST_JAR};
    options.mOptions = {"-Xcheck:jni"};
    options.mOutput = [](std::string_view line) {
        std::lock_guard lock(Output().mMutex);
        Output().mLines.emplace_back(line);
    };
    return EmbeddedJvm::Start(options);
}

JNIEnv* MainEnv(JavaVM* vm) {
    void* env = nullptr;
    EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_8), JNI_OK);
    return static_cast<JNIEnv*>(env);
}

/// One message as the scene received it.
struct Received {
    std::string mOperation;
    std::string mArgument;
    std::thread::id mThread;
};

/// The scene object the test host answers to: records every message with the thread it arrived on.
class Receiver : public Component {
public:
    explicit Receiver(std::vector<Received>& received) {
        for (const char* operation : {"Ready", "Pong", "Echo", "Count"})
            DeclareOperation(operation, [&received, operation](const std::string& argument) {
                received.push_back({operation, argument, std::this_thread::get_id()});
            });
    }
};

/// Sends "onReady" when it comes up, as the game's message receiver does.
class ReadySender : public Component {
protected:
    void OnCreate() override { GetEngine().GetService<HostBridge>()->Call("onReady", ""); }
};

class JniHostBackendTest : public EngineFixture {
protected:
    JniHostBackendTest() : mVm(StartVm()) {
        Output().Take();
        auto backend = std::make_unique<JniHostBackend>(mVm);
        mBackend = backend.get();
        mBridge = &mEngine->AddService<HostBridge>(*mEngine, std::move(backend));
        mBackend->InstallActivity(kTestHostClass);
        mEngine->CreateObject("Receiver").AddComponent<Receiver>(mReceived);
    }

    ~JniHostBackendTest() override {
        // -Xcheck:jni reports pending exceptions, unchecked results and local reference overflows as
        // warnings on the VM's output instead of failing: any of them is a fault of the bridge.
        for (const std::string& line : Output().Take())
            ADD_FAILURE() << "Java VM: " << line;
    }

    /// Ticks until count messages arrived or ten wall-clock seconds passed.
    void TickUntilReceived(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mReceived.size() < count && std::chrono::steady_clock::now() < deadline) {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    JavaVM* mVm;
    JniHostBackend* mBackend = nullptr;
    HostBridge* mBridge = nullptr;
    std::vector<Received> mReceived;
};

TEST_F(JniHostBackendTest, ReadyReachesTheHostAtStartAndItsAnswerTheScene) {
    mEngine->CreateObject("Starter").AddComponent<ReadySender>();
    Tick();
    ASSERT_EQ(mReceived.size(), 1u);
    EXPECT_EQ(mReceived[0].mOperation, "Ready");
    EXPECT_EQ(mReceived[0].mArgument, "1:");
    EXPECT_EQ(mReceived[0].mThread, std::this_thread::get_id());
}

TEST_F(JniHostBackendTest, AMissingMethodFailsTheCallerButNotTheFireAndForgetForm) {
    // Ping exists without argument only; StaticOnly is static, Hidden private: neither is a host method.
    for (const HostCall& call :
         {HostCall{"ADShowSceneNative", HostArgument::None, {}}, HostCall{"Ping", HostArgument::Text, "x"},
          HostCall{"StaticOnly", HostArgument::None, {}}, HostCall{"Hidden", HostArgument::None, {}}}) {
        EXPECT_FALSE(mBridge->TryCall(call)) << call.mMethod;
        try {
            mBridge->Call(call);
            ADD_FAILURE() << call.mMethod << " went through";
        } catch (const HostCallError& error) {
            EXPECT_NE(std::string(error.what()).find("no such method"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(MainEnv(mVm)->ExceptionCheck());
    }
    mBridge->Call("Ping");
    Tick();
    ASSERT_EQ(mReceived.size(), 1u);
    EXPECT_EQ(mReceived[0].mOperation, "Pong");
}

TEST_F(JniHostBackendTest, AJavaExceptionFailsTheCallAndIsNotLeftPending) {
    try {
        mBridge->Call("Fail", "now");
        ADD_FAILURE() << "the exception did not reach the caller";
    } catch (const HostCallError& error) {
        EXPECT_NE(std::string(error.what()).find("IllegalArgumentException: host failure: now"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(MainEnv(mVm)->ExceptionCheck());
    EXPECT_FALSE(mBridge->TryCall({"Fail", HostArgument::None, {}}));
    EXPECT_FALSE(MainEnv(mVm)->ExceptionCheck());
    mBridge->Call("Ping");
    Tick();
    ASSERT_EQ(mReceived.size(), 1u);
}

TEST_F(JniHostBackendTest, RepeatedCallsAndFailuresReleaseTheirLocalReferences) {
    // A leak of one local reference per call would pass the VM's checked capacity well before this ends
    // (the fixture then fails on its warning).
    for (int i = 0; i < 200; ++i) {
        mBridge->Call("Echo", "x");
        mBridge->TryCall({"Fail", HostArgument::Text, "x"});
        mBridge->TryCall({"Missing", HostArgument::Text, "x"});
    }
    Tick();
    EXPECT_EQ(mReceived.size(), 200u);
}

TEST_F(JniHostBackendTest, TextsCrossUnchangedAndAnAbsentTextArrivesAsNull) {
    const std::string texts[] = {"", "数据已清除", std::string("nul\0inside", 10), "car \xF0\x9F\x9A\x97 emoji"};
    for (const std::string& text : texts)
        mBridge->Call("Echo", text);
    mBridge->CallWithNullText("Echo");
    Tick();
    ASSERT_EQ(mReceived.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(mReceived[i].mArgument, texts[i]) << i;
    EXPECT_EQ(mReceived[4].mArgument, "<null>");
}

TEST_F(JniHostBackendTest, MessagesFromManyJavaThreadsArriveOnceInOrderOnTheMainThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 1000;
    mBridge->Call("Flood", std::to_string(kThreads) + ":" + std::to_string(kPerThread));
    TickUntilReceived(kThreads * kPerThread);
    mBridge->Call("JoinFlood");
    Tick();

    ASSERT_EQ(mReceived.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const Received& message : mReceived) {
        ASSERT_EQ(message.mOperation, "Count");
        ASSERT_EQ(message.mThread, std::this_thread::get_id());
        const size_t colon = message.mArgument.find(':');
        const int thread = std::stoi(message.mArgument.substr(0, colon));
        const int index = std::stoi(message.mArgument.substr(colon + 1));
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        ASSERT_EQ(index, next[thread]) << "thread " << thread;
        ++next[thread];
    }
}

TEST_F(JniHostBackendTest, TheHostsQuitEndsTheGameAtTheNextTick) {
    mBridge->Call("Quit");
    EXPECT_FALSE(mEngine->GetScreen().IsQuitRequested());
    Tick();
    EXPECT_TRUE(mEngine->GetScreen().IsQuitRequested());
}

TEST_F(JniHostBackendTest, WithoutActivityOrWithAnUnknownClassNothingIsCalled) {
    EXPECT_THROW(mBackend->InstallActivity("org.harborcity.test.NoSuchHost"), HostCallError);
    EXPECT_FALSE(MainEnv(mVm)->ExceptionCheck());

    JNIEnv* env = MainEnv(mVm);
    jclass player = env->FindClass("org/harborcity/GamePlayer");
    ASSERT_NE(player, nullptr);
    jfieldID field = env->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;");
    env->SetStaticObjectField(player, field, nullptr);
    env->DeleteLocalRef(player);
    try {
        mBridge->Call("Ping");
        ADD_FAILURE() << "a call without activity went through";
    } catch (const HostCallError& error) {
        EXPECT_NE(std::string(error.what()).find("no host activity"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace hc::test
