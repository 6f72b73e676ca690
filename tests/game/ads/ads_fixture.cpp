#include "ads_fixture.h"

#include "engine/host/host_call_error.h"
#include "engine/resources/resources.h"
#include "game/ads/client_ide_message.h"
#include "game/ads/handler_android_info.h"

namespace hc::test {

void RecordingHost::Call(const HostCall& call) {
    const std::string method(call.mMethod);
    const std::string signature = method + (call.mArgument == HostArgument::None ? "" : "(text)");
    if (mRecord->mNoMethods || mRecord->mMissing.count(signature))
        throw HostCallError("the host activity has no method " + signature);
    switch (call.mArgument) {
    case HostArgument::None:
        mRecord->mCalls.push_back(method);
        break;
    case HostArgument::Text:
        mRecord->mCalls.push_back(method + "(" + std::string(call.mText) + ")");
        break;
    case HostArgument::NullText:
        mRecord->mCalls.push_back(method + "(null)");
        break;
    }
}

std::filesystem::path AdsFixture::DefaultAssets() { return Resources::FindDefaultRoot(); }

AdsFixture::AdsFixture(const std::filesystem::path& assets) {
    mBridge = &mEngine->AddService<HostBridge>(*mEngine, std::make_unique<RecordingHost>(mHost));
    mEngine->AddService<Resources>(assets);
    for (const char* name : {"Menu", "StartScene", "GamePlay"})
        mEngine->GetScenes().AddScene({name, [](Engine&, const std::shared_ptr<void>&) {}, {}});

    // The channel state is process-wide on purpose; every test starts from the state of a fresh process.
    using MyNamespace::HandlerAndroidInfo;
    HandlerAndroidInfo::mail.clear();
    HandlerAndroidInfo::moreGames = HandlerAndroidInfo::ysclBtn = HandlerAndroidInfo::showMail = false;
    HandlerAndroidInfo::showAdIcon = HandlerAndroidInfo::showExit = HandlerAndroidInfo::showLogout = false;
    HandlerAndroidInfo::showThirdPartyInfo = false;
}

AdsFixture::~AdsFixture() = default;

void AdsFixture::Send(const std::string& object, const std::string& operation, const std::string& argument) {
    mBridge->Post(object, operation, argument);
    Tick();
}

void AdsFixture::LoadScene(int index) {
    mEngine->GetScenes().Load(index);
    Tick();
}

MyAd::ClientIdeMessage& AdsFixture::AddClientIdeMessage() {
    return mEngine->CreateObject("ClientIdeMessage").AddComponent<MyAd::ClientIdeMessage>();
}

} // namespace hc::test
