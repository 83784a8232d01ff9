/*
 * Runs the back office program as a separate process and judges its admin tasks by exit code,
 * output and error text. The fixture gives every test a database path in its own temporary folder,
 * and successive Admin calls share nothing but that file. Accounts are checked by signing in to a
 * server started on the same database, and menus by exporting what was imported. The last two
 * tests need no fixture, as they only look at usage errors and help.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "backoffice/support/BackOfficeProcess.h"
#include "backoffice/support/GameClient.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"
#include "support/TempDir.h"

namespace {

using backofficetest::GameClient;
using backofficetest::ProcessResult;
using backofficetest::RunBackOffice;
using nlohmann::json;

// The macro is a plain literal; as a std::string it can be joined to the file names below with +.
const std::string kDemoData = MENU_BACKOFFICE_DEMO_DATA;

class AdminProcessTest : public ::testing::Test {
protected:
    // Puts the common part in front of the task: {"list-users"} runs as "admin --db <db>
    // list-users". The input becomes the program's standard input.
    ProcessResult Admin(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"admin", "--db", db});
        return RunBackOffice(args, input);
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = (folder.path / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a command reads it. Binary mode keeps line ends as they are given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Declared before db, whose initial value is built from this folder's path.
    testsupport::TempDir folder;
    std::string db = (folder.path / "backoffice.db").string();
};

TEST_F(AdminProcessTest, AddUserTakesThePasswordFromStandardInput) {
    const ProcessResult added = Admin({"add-user", "cook@bistro.example"}, "kitchen-secret-9\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // The password may appear neither in the output nor in the error text.
    EXPECT_EQ(added.out.find("kitchen-secret-9"), std::string::npos);
    EXPECT_EQ(added.err.find("kitchen-secret-9"), std::string::npos);
    // Windows line ends from a pasted file are not part of the password.
    ASSERT_EQ(
        Admin({"add-user", "waiter@bistro.example", "--role", "manager"}, "floor-secret-7\r\n")
            .exitCode,
        0);

    const ProcessResult listed = Admin({"list-users"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The first account was added without --role, so staff is the default.
    EXPECT_EQ(listed.out, "cook@bistro.example staff\nwaiter@bistro.example manager\n");

    // Port 0 lets the system pick a free port, so tests can run side by side; server.Port() tells
    // which one it was.
    backofficetest::ServerProcess server({"--db", db, "--port", "0"});
    ASSERT_TRUE(server.Ready()) << server.Stderr();
    EXPECT_EQ(GameClient(server.Port()).SignIn("cook@bistro.example", "kitchen-secret-9")->status,
              200);
    EXPECT_EQ(GameClient(server.Port()).SignIn("waiter@bistro.example", "floor-secret-7")->status,
              200);
    // add-user cut the line end off, so the password with "\n" is a different one. The server must
    // not trim what it is sent, or this would pass.
    EXPECT_EQ(GameClient(server.Port()).SignIn("cook@bistro.example", "kitchen-secret-9\n")->status,
              401);
}

TEST_F(AdminProcessTest, AddUserRefusesWhatCannotBeAnAccount) {
    ASSERT_EQ(Admin({"add-user", "cook@bistro.example"}, "kitchen-secret-9\n").exitCode, 0);
    // The second row differs from the stored address only in capitals and must still count as
    // taken. An empty input and a short password are told apart by their messages.
    const struct {
        const char* email;
        const char* input;
        const char* says;
    } cases[] = {
        {"cook@bistro.example", "another-password\n", "already exists"},
        {"COOK@bistro.example", "another-password\n", "already exists"},
        {"new@bistro.example", "", "none came"},
        {"new@bistro.example", "short\n", "too short"},
        {"not-an-email", "long-enough-pw\n", "name@example.com"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Admin({"add-user", c.email}, c.input);
        // These commands are well formed but cannot be carried out, which is exit code 1; a wrong
        // command line gives 2.
        EXPECT_EQ(result.exitCode, 1) << c.email;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // The list still holds only the first account, so no refusal left anything behind.
    EXPECT_EQ(Admin({"list-users"}).out, "cook@bistro.example staff\n");
}

TEST_F(AdminProcessTest, ImportWithAMissingPictureImportsNothing) {
    const std::filesystem::path images = folder.path / "images";
    std::filesystem::create_directories(images);
    const std::vector<std::uint8_t> png =
        *engine::EncodePng(backofficetest::SolidPicture(4, 4, 9, 9, 9));
    // The bytes go out unformatted through a temporary stream, which is closed before the import
    // looks for the picture.
    std::ofstream(images / "soup.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The category and its meal name the same file, so the import reports one picture and not two.
    const json first = json::parse(R"([{"id": 1, "name": "Soups", "image": "soup.png", "index": 1,
        "apperanceFrequency": 1, "menuItems": [{"id": 5, "name": "Borscht", "image": "soup.png",
        "price": 6.5, "cookingTime": 20, "menuItemsPairs": []}]}])");
    const ProcessResult imported =
        Admin({"import-menu", WriteFile("first.json", first.dump()), "--images", images.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "imported 1 categories, 1 meals and 1 pictures\n");

    json second = first;
    // The new menu still holds everything from the first one. Only the added meal's picture is
    // missing from the folder, so an import that took what it could would show up in the export
    // below.
    second[0]["menuItems"].push_back({{"id", 6},
                                      {"name", "Pelmeni"},
                                      {"image", "pelmeni.jpg"},
                                      {"price", 9},
                                      {"cookingTime", 25}});
    const ProcessResult refused = Admin(
        {"import-menu", WriteFile("second.json", second.dump()), "--images", images.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("pelmeni.jpg"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was imported"), std::string::npos) << refused.err;

    const ProcessResult exported = Admin({"export-menu"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Compared as parsed JSON, so spacing and the order of keys do not matter, but each value
    // does.
    EXPECT_EQ(json::parse(exported.out), first);
}

TEST_F(AdminProcessTest, ExportedMenuImportsBackUnchanged) {
    const ProcessResult demo =
        Admin({"import-menu", kDemoData + "/menu.json", "--images", kDemoData + "/images"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    const ProcessResult exported = Admin({"export-menu"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    std::ifstream original(kDemoData + "/menu.json");
    // The demo file may be laid out differently from an export, so these two are compared as JSON.
    // The second export below has to match the first as text.
    EXPECT_EQ(json::parse(exported.out), json::parse(original));

    const std::string copy = WriteFile("exported.json", exported.out);
    ASSERT_EQ(Admin({"import-menu", copy, "--images", kDemoData + "/images"}).exitCode, 0);
    EXPECT_EQ(Admin({"export-menu"}).out, exported.out);
}

TEST(AdminProcess, BadUsageIsOneLineAndExitCode2) {
    // Each row lacks something: a command, --db, a task, the email, --images, --db for serve, and
    // the leading "admin".
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"admin"},
                                               {"admin", "--db", "x.db"},
                                               {"admin", "--db", "x.db", "add-user"},
                                               {"admin", "--db", "x.db", "import-menu", "m.json"},
                                               {"serve", "--port", "1"},
                                               {"export-menu"}}) {
        const ProcessResult result = RunBackOffice(args);
        // back() must not be called on the empty first row, so the label is chosen with a check.
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args.back());
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.err.starts_with("menu-backoffice: ")) << result.err;
    }
    // Usage is checked before the database is opened, so a mistyped command leaves no new file in
    // the working directory.
    EXPECT_FALSE(std::filesystem::exists("x.db"));
}

TEST(AdminProcess, HelpForEveryForm) {
    // The last row names neither a menu file nor --images, and still succeeds: a request for help
    // comes before the check for missing arguments.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"},
             {"serve", "--help"},
             {"admin", "--help"},
             {"admin", "--db", "x.db", "import-menu", "--help"}}) {
        const ProcessResult result = RunBackOffice(args);
        EXPECT_EQ(result.exitCode, 0) << args[0];
        EXPECT_NE(result.out.find("menu-backoffice "), std::string::npos) << result.out;
        // Help that was asked for is normal output, so the error stream stays empty.
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
