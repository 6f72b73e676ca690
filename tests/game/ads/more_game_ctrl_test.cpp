#include "ads_fixture.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_image.h"
#include "game/ads/more_game_ctrl.h"
#include "game/ads/more_item.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace hc::test {
namespace {

using game::MoreGameCtrl;
using game::MoreItem;

/// A more-games panel whose entries are clones of "MoreEntry" (a button with an icon and a title).
class MoreGameCtrlTest : public AdsFixture {
protected:
    explicit MoreGameCtrlTest(const std::filesystem::path& assets = DefaultAssets()) : AdsFixture(assets) {
        mEngine->GetTemplates().Register("MoreEntry", [](Engine& engine) -> SceneObject& {
            SceneObject& root = engine.CreateObject("MoreEntry");
            root.AddComponent<Button>();
            MoreItem& item = root.AddComponent<MoreItem>();
            item.itemIamge = &engine.CreateObject("Icon", &root).AddComponent<UiImage>();
            item.itemName = &engine.CreateObject("Name", &root).AddComponent<TextLabel>();
            return root;
        });
    }

    MoreGameCtrl& AddPanel() {
        mPanel = &mEngine->CreateObject("MoreGame");
        mList = &mEngine->CreateObject("List", mPanel);
        Engine::ConstructionScope scope(*mEngine);
        MoreGameCtrl& ctrl = mPanel->AddComponent<MoreGameCtrl>();
        ctrl.itemPrefab = "MoreEntry";
        ctrl.itemParent = mList;
        ctrl._MoreGame = mPanel;
        return ctrl;
    }

    std::vector<std::string> EntryNames() const {
        std::vector<std::string> names;
        for (SceneObject* child : mList->GetChildren())
            if (!child->IsBeingDestroyed())
                names.push_back(child->GetName() + ":" + child->GetComponent<MoreItem>()->itemName->GetText());
        return names;
    }

    SceneObject* mPanel = nullptr;
    SceneObject* mList = nullptr;
};

TEST_F(MoreGameCtrlTest, TheDefaultSelectionReadsTheHuaWeiCpDListAndIcons) {
    LogCapture log;
    MoreGameCtrl& ctrl = AddPanel();
    EXPECT_EQ(Calls(), std::vector<std::string>{"ADGetCompany"});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Json/HuaWei/MoreInfoCpD"));
    EXPECT_EQ(ctrl._company, MoreGameCtrl::Company::CpD);
    EXPECT_EQ(ctrl._channel, MoreGameCtrl::Channel::HuaWei);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"1:港湾飞车", "2:街头足球", "3:天空岛屿", "4:深海探险"}));
    ASSERT_EQ(ctrl.currentItemList.size(), 4u);
    EXPECT_EQ(ctrl.currentItemList[1]->_Index, 2);
    EXPECT_EQ(ctrl.currentItemList[1]->itemIamge->GetPicture()->GetName(), "MoreGameIcon/HuaWei/CpD/2");
}

TEST_F(MoreGameCtrlTest, EntriesOpenTheirStorePageByPackageNameOrAppId) {
    MoreGameCtrl& ctrl = AddPanel();
    ClearCalls();
    for (const Handle<MoreItem>& item : ctrl.currentItemList)
        item->GetObject().GetComponent<Button>()->Click();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ADMoreGame(org.harborcity.harborracer)", "ADMoreGame(104837261)",
                                                 "ADMoreGame(104837295)", "ADMoreGame(org.harborcity.deepdive)"}));
}

/// Lists of five games for Vivo: CpA with all five icons, CpB without icon 2. The build's default selection is
/// not there, so the panel starts empty.
class MoreGameOwnAssets : public MoreGameCtrlTest {
protected:
    MoreGameOwnAssets() : MoreGameCtrlTest(Folder()) {}

    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() / ("hc-more-games-" + std::to_string(::getpid()));
    }

    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        const fs::path root = Folder();
        const fs::path icon = DefaultAssets() / "MoreGameIcon/HuaWei/CpD/1.png";
        for (const auto& [company, icons] :
             {std::pair{"CpA", std::vector<int>{1, 2, 3, 4, 5}}, std::pair{"CpB", std::vector<int>{1, 3, 4, 5}}}) {
            fs::create_directories(root / "Json/Vivo");
            fs::create_directories(root / "MoreGameIcon/Vivo" / company);
            std::ofstream list(root / "Json/Vivo" / (std::string("MoreInfo") + company + ".json"));
            list << R"({"items":[)";
            for (int i = 1; i <= 5; ++i)
                list << (i > 1 ? "," : "") << R"({"index":)" << i << R"(,"appid":)" << 1000 + i
                     << R"(,"packname":"pkg.)" << i << R"(","name":"Game )" << i << R"("})";
            list << "]}";
            for (int n : icons)
                fs::copy_file(icon, root / "MoreGameIcon/Vivo" / company / (std::to_string(n) + ".png"),
                              fs::copy_options::overwrite_existing);
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
};

TEST_F(MoreGameOwnAssets, AFifthEntrySendsAnAbsentTarget) {
    MoreGameCtrl& ctrl = AddPanel();
    EXPECT_TRUE(ctrl.currentItemList.empty());
    ctrl.SetCompany("1/CpA/Vivo");
    ASSERT_EQ(ctrl.currentItemList.size(), 5u);
    ClearCalls();
    ctrl.currentItemList[4]->OnClickEvent();
    ctrl.currentItemList[2]->OnClickEvent();
    ctrl.currentItemList[0]->OnClickEvent();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ADMoreGame(null)", "ADMoreGame(1003)", "ADMoreGame(pkg.1)"}));
}

TEST_F(MoreGameOwnAssets, AMissingIconEndsTheListAndIsLoggedForEveryLaterTry) {
    MoreGameCtrl& ctrl = AddPanel();
    LogCapture log;
    ctrl.SetCompany("1/2/1");
    EXPECT_EQ(ctrl.currentItemList.size(), 1u);
    size_t failures = 0;
    for (const LogRecord& record : log.Records())
        failures += record.mMessage == "MoreGameIcon/Vivo/CpB/2图片加载失败";
    EXPECT_EQ(failures, 4u);
}

TEST_F(MoreGameCtrlTest, ZeroVisibilityHidesThePanelsObjectOnly) {
    MoreGameCtrl& ctrl = AddPanel();
    Send("MoreGame", "SetCompany", "0");
    EXPECT_FALSE(mPanel->IsActiveSelf());
    EXPECT_EQ(ctrl.currentItemList.size(), 4u);
}

TEST_F(MoreGameCtrlTest, ALaterSelectionAddsItsEntriesAndEnablingRebuildsTheDefault) {
    MoreGameCtrl& ctrl = AddPanel();
    Send("MoreGame", "SetCompany", "1/CpD/HaiWai");
    EXPECT_EQ(ctrl._channel, MoreGameCtrl::Channel::HaiWai);
    EXPECT_EQ(ctrl.currentItemList.size(), 8u);
    EXPECT_EQ(EntryNames()[4], "1:Harbor Racer");

    mPanel->SetActive(false);
    mPanel->SetActive(true);
    Tick();
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"1:港湾飞车", "2:街头足球", "3:天空岛屿", "4:深海探险"}));
    EXPECT_EQ(ctrl._channel, MoreGameCtrl::Channel::HuaWei);
}

class BadSelection : public MoreGameCtrlTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BadSelection, IsLoggedAndChangesNothing) {
    MoreGameCtrl& ctrl = AddPanel();
    LogCapture log;
    Send("MoreGame", "SetCompany", GetParam());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(ctrl._company, MoreGameCtrl::Company::CpD);
    EXPECT_EQ(ctrl._channel, MoreGameCtrl::Channel::HuaWei);
    EXPECT_EQ(ctrl.currentItemList.size(), 4u);
    EXPECT_TRUE(mPanel->IsActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(MoreGameCtrl, BadSelection,
                         ::testing::Values("", "1", "1/4", "1/CpZ/2", "1/4/9", "1/7/2", "1/../2", "1/4/..", "1/cpd/2"));

TEST_F(MoreGameCtrlTest, AMissingListChangesTheSelectionButCreatesNothing) {
    MoreGameCtrl& ctrl = AddPanel();
    LogCapture log;
    ctrl.SetCompany("1/1/1");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Json/Vivo/MoreInfoCpA"));
    EXPECT_EQ(ctrl._company, MoreGameCtrl::Company::CpA);
    EXPECT_EQ(ctrl._channel, MoreGameCtrl::Channel::Vivo);
    EXPECT_EQ(ctrl.currentItemList.size(), 4u);
}

TEST_F(MoreGameCtrlTest, AnEntryTemplateWithoutMoreItemIsLoggedOnceAndLeavesNoEntriesBehind) {
    mEngine->GetTemplates().Register("Bare",
                                     [](Engine& engine) -> SceneObject& { return engine.CreateObject("Bare"); });
    MoreGameCtrl& ctrl = AddPanel();
    ctrl.itemPrefab = "Bare";
    LogCapture log;
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        mPanel->SetActive(false);
        mPanel->SetActive(true);
        Tick();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2u); // once per rebuild, not once per entry
    EXPECT_TRUE(ctrl.currentItemList.empty());
    for (SceneObject* child : mList->GetChildren())
        EXPECT_TRUE(child->IsBeingDestroyed()) << child->GetName();
}

TEST_F(MoreGameCtrlTest, LookupsByIndexAreAbsentForUnknownEntries) {
    MoreGameCtrl& ctrl = AddPanel();
    EXPECT_EQ(ctrl.GetNameByIndex(2), "街头足球");
    EXPECT_EQ(ctrl.GetAPPIDByIndex(3), "104837295");
    EXPECT_EQ(ctrl.GetPackNameByIndex(9), std::nullopt);
}

TEST_F(MoreGameCtrlTest, ShowAndHideDriveThePanel) {
    MoreGameCtrl& ctrl = AddPanel();
    ctrl.HideMoreGame();
    EXPECT_FALSE(mPanel->IsActiveSelf());
    ctrl.ShowMoreGame();
    EXPECT_TRUE(mPanel->IsActiveSelf());
    ctrl.RefreshBtnNum();
    EXPECT_EQ(EntryNames().size(), 4u);
}

} // namespace
} // namespace hc::test
