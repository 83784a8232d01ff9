/*
 * Checks which request paths the web app answers from a folder. Each test fills a temporary folder
 * first and then constructs a WebApp on it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "backoffice/WebApp.h"
#include "support/TempDir.h"

namespace {

class WebAppTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.path / name, std::ios::binary) << text;
    }

    testsupport::TempDir folder;
};

TEST_F(WebAppTest, ServesOnlyThePagesOwnFilesByName) {
    Write("index.html", "<!doctype html>");
    Write("app.js", "export {}");
    Write("notes.txt", "private");
    Write(".hidden.js", "private");
    // An ofstream creates no folders: without this the next write would fail silently, and
    // /sub/inner.js would be refused merely for not existing.
    std::filesystem::create_directory(folder.path / "sub");
    Write("sub/inner.js", "private");
    const backoffice::WebApp pages(folder.path.string());

    const std::optional<backoffice::HttpReply> index = pages.Find("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(*index->body, "<!doctype html>");
    EXPECT_EQ(index->contentType, "text/html; charset=utf-8");
    ASSERT_TRUE(pages.Find("/app.js"));
    EXPECT_EQ(pages.Find("/app.js")->contentType, "text/javascript; charset=utf-8");
    // The last four name files that do exist, so it is the form of the path that gets them
    // refused.
    for (const char* path : {"/notes.txt", "/.hidden.js", "/sub/inner.js", "/../index.html",
                             "/index.html/", "app.js", "//app.js"}) {
        EXPECT_FALSE(pages.Find(path)) << path;
    }
}

TEST_F(WebAppTest, AFolderWithoutIndexServesNothing) {
    Write("app.js", "export {}");
    // Without index.html even app.js is not counted, and a missing folder gives 0 instead of an
    // exception.
    EXPECT_EQ(backoffice::WebApp(folder.path.string()).Files(), 0u);
    EXPECT_EQ(backoffice::WebApp((folder.path / "missing").string()).Files(), 0u);
}

}  // namespace
