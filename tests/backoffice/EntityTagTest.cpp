/*
 * Checks that a tag depends on the bytes it is made from, and that an If-None-Match header is
 * matched against such a tag as a list of quoted entries.
 */
#include <gtest/gtest.h>

#include <regex>

#include "backoffice/EntityTag.h"
#include "backoffice/PasswordHash.h"

namespace {

using backoffice::EntityTagOf;
using backoffice::NoneMatchNames;

TEST(EntityTag, IsAQuotedHashOfTheBytes) {
    backoffice::InitialiseCrypto();
    const std::string tag = EntityTagOf("picture bytes");
    // regex_match has to cover the whole text, so the tag is 34 characters: two quotes around 32
    // lower-case hex digits.
    EXPECT_TRUE(std::regex_match(tag, std::regex("\"[0-9a-f]{32}\""))) << tag;
    EXPECT_EQ(EntityTagOf("picture bytes"), tag);
    EXPECT_NE(EntityTagOf("picture bytez"), tag);
    EXPECT_NE(EntityTagOf(""), tag);
}

TEST(EntityTag, IfNoneMatchNamesTheTag) {
    const std::string tag = "\"abc\"";
    // The quotes belong to the tag, so a bare abc does not match. A W/ prefix is ignored, and a
    // comma inside quotes does not split an entry: "a,b", "abc" still names the tag, while "abc,
    // x" is one other tag.
    const struct {
        const char* header;
        bool names;
    } cases[] = {
        {"\"abc\"", true},
        {"W/\"abc\"", true},
        {"*", true},
        {" * ", true},
        {"\"x\", \"abc\"", true},
        {"\"x\",W/\"abc\" ", true},
        {"\"a,b\", \"abc\"", true},
        {"\"abcd\"", false},
        {"abc", false},
        {"\"ab\"c\"", false},
        {"", false},
        {"\"x\", \"y\"", false},
        {"\"abc, x\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoneMatchNames(c.header, tag), c.names) << c.header;
    }
}

}  // namespace
