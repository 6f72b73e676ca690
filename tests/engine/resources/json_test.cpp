#include "engine/resources/json.h"

#include <gtest/gtest.h>

#include <string>

namespace hc::test {
namespace {

struct MoreInfo {
    std::string title;
    int icons = 0;
    std::string link;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(MoreInfo, title, icons, link)

std::string Nested(int depth, std::string_view inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<size_t>(depth), ']');
}

std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

TEST(Json, ReadsAndWritesAPlainRecord) {
    JsonResult<MoreInfo> read = ParseJsonRecord<MoreInfo>(R"({"title": "Harbour Racer", "icons": 2})");
    ASSERT_TRUE(read.IsOk()) << read.mError;
    EXPECT_EQ(read.mValue->title, "Harbour Racer");
    EXPECT_EQ(read.mValue->icons, 2);
    EXPECT_EQ(read.mValue->link, ""); // missing fields keep their defaults

    JsonResult<MoreInfo> again = ParseJsonRecord<MoreInfo>(WriteJsonRecord(*read.mValue));
    ASSERT_TRUE(again.IsOk()) << again.mError;
    EXPECT_EQ(again.mValue->title, "Harbour Racer");
}

TEST(Json, AMistypedFieldIsAnErrorTextNotAnException) {
    JsonResult<MoreInfo> read = ParseJsonRecord<MoreInfo>(R"({"title": "x", "icons": "two"})");
    EXPECT_FALSE(read.IsOk());
    EXPECT_NE(read.mError.find("type"), std::string::npos) << read.mError;
}

TEST(Json, WritesTextThatIsNotUtf8WithoutFailing) {
    MoreInfo info{"bad \xFF byte", 1, ""};
    EXPECT_NE(WriteJsonRecord(info).find("bad"), std::string::npos);
}

struct JsonCase {
    std::string mName;
    std::string mText;
    std::string mError; ///< part of the error text; empty when the text must parse
};

class JsonParse : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonParse, AcceptsOrRefusesWithAnErrorText) {
    const JsonCase& test = GetParam();
    JsonResult<Json> result;
    ASSERT_NO_THROW(result = ParseJson(test.mText));
    if (test.mError.empty()) {
        EXPECT_TRUE(result.IsOk()) << result.mError;
        EXPECT_TRUE(result.mError.empty());
    } else {
        EXPECT_FALSE(result.IsOk());
        EXPECT_NE(result.mError.find(test.mError), std::string::npos) << result.mError;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Json, JsonParse,
    ::testing::ValuesIn(std::vector<JsonCase>{
        {"ArraysNested64Deep", Nested(64), ""},
        {"ArraysNested65Deep", Nested(65), "deeper than 64"},
        {"ObjectsNested64Deep", NestedObjects(64), ""},
        {"ObjectsNested65Deep", NestedObjects(65), "deeper than 64"},
        {"AMillionOpeningBrackets", std::string(1000000, '['), "deeper than 64"},
        // Brackets inside strings are text, including after an escaped quote.
        {"BracketsInsideStrings",
         Nested(63, R"(["[[[[[[[[[[ \" [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])"), ""},
        // An escaped backslash ends in a real closing quote: the brackets after it count.
        {"DepthCountsAfterAnEscapedBackslash", Nested(63, R"(["\\", [0]])"), "deeper than 64"},
        {"Empty", "", "parse error"},
        {"UnclosedObject", R"({"title": "Harbour Racer", "icons": )", "parse error"},
        {"TrailingComma", "[1, 2,]", "parse error"},
        {"MissingColon", R"({"a" 1})", "parse error"},
        {"InvalidUtf8", "\"\xFF\"", "parse error"},
        {"TrailingGarbage", "{} {}", "parse error"},
    }),
    [](const auto& param) { return param.param.mName; });

} // namespace
} // namespace hc::test
