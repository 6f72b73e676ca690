#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hc::test {
namespace {

/// The sample assets folder of these tests; "outside.txt" sits next to it, outside the root.
const std::filesystem::path kFixtures = HC_RESOURCES_FIXTURES;

class ResourcesTest : public ::testing::Test {
protected:
    Resources mResources{kFixtures / "assets"};
    LogCapture mLog;
};

TEST_F(ResourcesTest, FindsTextJsonAndPicturesByPathWithoutExtension) {
    // The byte order mark the file starts with is not part of the text.
    EXPECT_EQ(mResources.LoadText("Text/Greeting"), "Hello, harbour!\n");
    EXPECT_EQ(mResources.LoadText("Json/HuaWei/MoreInfoCpD").value_or("").substr(0, 10), R"({"title": )");

    std::optional<Json> info = mResources.LoadJson("Json/HuaWei/MoreInfoCpD");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value("title", ""), "Harbour Racer");
    EXPECT_EQ(info->value("icons", 0), 2);

    PictureRef png = mResources.LoadPicture("MoreGameIcon/HuaWei/CpD/1");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetName(), "MoreGameIcon/HuaWei/CpD/1");
    EXPECT_EQ(png->GetPixels(), PatternPixels(3, 2));
    PictureRef jpeg = mResources.LoadPicture("MoreGameIcon/HuaWei/CpD/2");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->GetWidth(), 8);

    EXPECT_EQ(mLog.Count(LogLevel::Warning) + mLog.Count(LogLevel::Error), 0u);
}

TEST_F(ResourcesTest, MissingResourcesAreNoneWithoutAnyLogLine) {
    EXPECT_EQ(mResources.LoadText("Text/Farewell"), std::nullopt);
    EXPECT_EQ(mResources.LoadText("Text"), std::nullopt); // a folder is not a resource
    EXPECT_EQ(mResources.LoadJson("Json/HuaWei/MoreInfoCpE"), std::nullopt);
    EXPECT_EQ(mResources.LoadPicture("MoreGameIcon/HuaWei/CpD/3"), nullptr);
    EXPECT_EQ(mResources.LoadPicture("Text/Greeting"), nullptr); // text is not looked up as a picture
    EXPECT_EQ(Resources(kFixtures / "no-such-folder").LoadText("Text/Greeting"), std::nullopt);
    EXPECT_EQ(mLog.Records().size(), 0u);
}

TEST_F(ResourcesTest, DamagedFilesAreNoneWithOneErrorEach) {
    EXPECT_EQ(mResources.LoadJson("Json/HuaWei/Broken"), std::nullopt);
    EXPECT_TRUE(mLog.Contains(LogLevel::Error, "Json/HuaWei/Broken"));
    EXPECT_EQ(mResources.LoadPicture("MoreGameIcon/HuaWei/CpD/Broken"), nullptr);
    EXPECT_TRUE(mLog.Contains(LogLevel::Error, "not a PNG or JPEG"));
    EXPECT_EQ(mLog.Count(LogLevel::Error), 2u);
}

TEST(Resources, DefaultRootIsTheSourceAssetsFolderUnlessOverridden) {
    unsetenv("HARBORCITY_ASSETS");
    EXPECT_TRUE(std::filesystem::exists(Resources::FindDefaultRoot() / "README.md"));
    setenv("HARBORCITY_ASSETS", (kFixtures / "assets").c_str(), 1);
    EXPECT_EQ(Resources().LoadText("Text/Greeting"), "Hello, harbour!\n");
    unsetenv("HARBORCITY_ASSETS");
}

class ResourcesRefuse : public ResourcesTest, public ::testing::WithParamInterface<std::string> {};

// "../outside" and the absolute path name a real file, so only the path check keeps them out.
TEST_P(ResourcesRefuse, PathsThatCouldLeaveTheAssetsFolder) {
    EXPECT_EQ(mResources.LoadText(GetParam()), std::nullopt);
    EXPECT_EQ(mResources.LoadJson(GetParam()), std::nullopt);
    EXPECT_EQ(mResources.LoadPicture(GetParam()), nullptr);
    EXPECT_EQ(mLog.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(mLog.Contains(LogLevel::Warning, "refused path"));
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourcesRefuse,
                         ::testing::Values("../outside", "Text/../../outside", (kFixtures / "outside").string(),
                                           "/etc/hostname", "Text\\Greeting", "..\\outside", "./Text/Greeting",
                                           "Text//Greeting", "Text/Greeting/", "", std::string("Text/Greeting\0", 14)));

} // namespace
} // namespace hc::test
