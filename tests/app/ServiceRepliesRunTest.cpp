// The game binary against a service whose replies would hurt a player: a menu reply that leaves
// nothing to play, and a picture that is small on the wire and huge once decoded. Each run signs
// in at the keyboard, chooses a language and loads the menu, as a player would.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/support/GameBinaryRun.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/pictures/RawPng.h"
#include "engine/storage/Settings.h"
#include "game/service/FakeService.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using apptest::GameBinaryRun;
using apptest::Has;
using servicetest::Reply;

// What an earlier start stored: two categories with meals.
const std::string storedMenu =
    R"({"catagories":[{"id":1,"name":"Soups","image":"soups.png","index":0,"menuItems":)"
    R"([{"id":11,"name":"Borscht","image":"borscht.png","price":5,"cookingTime":8}]},)"
    R"({"id":2,"name":"Drinks","image":"drinks.png","index":1,"menuItems":)"
    R"([{"id":21,"name":"Tea","image":"tea.png","price":2,"cookingTime":5}]}]})";
const std::set<std::string> storedPictures = {"soups.png", "borscht.png", "drinks.png", "tea.png"};

// The run of a bad reply may cost this much more memory than the same run with a good one.
constexpr double kMemoryRatioAllowed = 1.5;

std::string PngOf(const engine::Picture& picture) {
    const auto bytes = engine::EncodePng(picture);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// As the service sends a picture it was asked for at 600 x 600.
std::string AskedForSizePng() {
    constexpr int side = 600;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < side * side; ++i) {
        rgba.insert(rgba.end(), {200, 120, 40, 255});
    }
    return PngOf(engine::Picture(side, side, std::move(rgba)));
}

// A whole, valid PNG of `side` x `side` black grey pixels. Deflate packs its rows about a
// thousand to one, so the file stays small while the decoded pixels do not.
std::string BlackPng(std::uint32_t side) {
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    std::vector<std::uint8_t> row(side + 1, 0);  // filter byte "none", then the pixels
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint32_t y = 0; y < side; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            data.insert(data.end(), buffer.begin(), buffer.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    rawpng::PutBigEndian32(header, side);
    rawpng::PutBigEndian32(header, side);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
    rawpng::PutChunk(png, "IHDR", header);
    rawpng::PutChunk(png, "IDAT", data);
    rawpng::PutChunk(png, "IEND", {});
    return std::string(png.begin(), png.end());
}

std::set<std::string> CachedPictures(const fs::path& data) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(data / "MealCacheFolder")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

int Count(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

std::string LineWith(const std::string& log, const std::string& text) {
    const std::size_t at = log.find(text);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = log.rfind('\n', at);
    const std::size_t end = log.find('\n', at);
    return log.substr(start == std::string::npos ? 0 : start + 1,
                      end == std::string::npos ? std::string::npos : end - start - 1);
}

class ServiceRepliesRun : public ::testing::Test {
protected:
    ServiceRepliesRun() { service.SetSignInReplies({{200, R"({"userName":"anna@example.com"})"}}); }

    void ServePicture(const std::string& name, const std::string& png) {
        service.SetPictureReplies(name, {{200, png, "image/png"}});
    }

    // A data folder of its own for each start, holding `menu` as the stored copy when given.
    fs::path DataFolder(const std::string& name, const std::string& menu = "") {
        const fs::path data = folder.path / name;
        fs::create_directories(data);
        if (!menu.empty()) {
            engine::Settings((data / "settings.sqlite").string()).SetString("JSON_MENU", menu);
        }
        return data;
    }

    // Signs in at the keyboard, chooses a language and loads the menu, until the game choice.
    GameBinaryRun PlayToTheGameChoice(const fs::path& data) {
        return apptest::RunGameBinary(
            {"--headless", "--realtime", "--data-dir", data.string(), "--api-url",
             service.BaseUrl(), "--input", MENU_TRAINER_APP_TEST_DATA "/keyboard-sign-in.txt"},
            data.string() + ".log",
            [](const std::string& log) { return Has(log, "scene loaded: GameModeSelection"); });
    }

    std::set<std::string> PicturesAskedFor() const {
        std::set<std::string> names;
        for (const servicetest::Seen& seen : service.Requests("/api/Images/GetImage")) {
            names.insert(seen.fileName);
        }
        return names;
    }

    testsupport::TempDir folder;
    servicetest::FakeService service;
};

struct UnplayableReply {
    const char* name;
    std::string body;
    const char* reason;  // what the log says of it
};

void PrintTo(const UnplayableReply& reply, std::ostream* out) {
    *out << reply.name;
}

class UnplayableMenuReplyRun : public ServiceRepliesRun,
                               public ::testing::WithParamInterface<UnplayableReply> {};

TEST_P(UnplayableMenuReplyRun, KeepsTheStoredMenuAndPlaysIt) {
    const fs::path data = DataFolder("data", storedMenu);
    for (const std::string& name : storedPictures) {
        ServePicture(name, AskedForSizePng());
    }
    service.SetMenuReplies({{200, GetParam().body}});

    const GameBinaryRun run = PlayToTheGameChoice(data);

    ASSERT_TRUE(run.reached) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(service.Requests("/api/Account/SignIn").size(), 1u);
    EXPECT_EQ(service.MenuRequests(), 1);
    EXPECT_TRUE(Has(run.log, GetParam().reason)) << run.log;
    // The same fallback as for a failed reply.
    EXPECT_TRUE(Has(run.log, "CACHED_MENU, length: 2")) << run.log;
    EXPECT_FALSE(Has(run.log, "LOADED_MENU")) << run.log;
    // Loaded once: an empty catalogue would have restarted the loading scene.
    EXPECT_EQ(Count(run.log, "scene loaded: LoadScene"), 1) << run.log;
    EXPECT_TRUE(apptest::LoadedInOrder(
        run.log, {"SignIn", "LanguageSelect", "LoadScene", "GameModeSelection"}))
        << run.log;
    // The stored categories are the catalogue: theirs are the pictures asked for.
    EXPECT_EQ(PicturesAskedFor(), storedPictures);
    EXPECT_EQ(engine::Settings((data / "settings.sqlite").string()).GetString("JSON_MENU"),
              storedMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UnplayableMenuReplyRun,
    ::testing::Values(
        UnplayableReply{"EmptyList", "[]", "holds no category with meals (0 categories)"},
        UnplayableReply{"Null", "null", "holds no category with meals (0 categories)"},
        UnplayableReply{"OneCategoryWithoutMeals",
                        R"([{"id":7,"name":"Specials","image":"specials.png","index":0,)"
                        R"("menuItems":[]}])",
                        "holds no category with meals (1 categories)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceRepliesRun, AHugePictureIsRefusedUncachedAndCostsNoMoreMemoryThanANormalOne) {
    service.SetMenuReplies({{200, R"([{"id":1,"name":"Soups","image":"soups.png","index":0,)"
                                  R"("menuItems":[)"
                                  R"({"id":11,"name":"Borscht","image":"borscht.png",)"
                                  R"("price":5,"cookingTime":8},)"
                                  R"({"id":12,"name":"Kharcho","image":"kharcho.png",)"
                                  R"("price":6,"cookingTime":9}]}])"}});
    ServePicture("soups.png", AskedForSizePng());
    ServePicture("borscht.png", AskedForSizePng());

    // The same start with a picture of the size asked for: what the run costs anyway.
    ServePicture("kharcho.png", AskedForSizePng());
    const fs::path normalData = DataFolder("normal");
    const GameBinaryRun normal = PlayToTheGameChoice(normalData);
    ASSERT_TRUE(normal.reached) << normal.log;
    EXPECT_EQ(CachedPictures(normalData),
              (std::set<std::string>{"soups.png", "borscht.png", "kharcho.png"}));

    const std::string huge = BlackPng(8000);
    ASSERT_LT(huge.size(), 1024u * 1024u) << "the picture must be small on the wire";
    ServePicture("kharcho.png", huge);
    const fs::path hugeData = DataFolder("huge");
    const GameBinaryRun refused = PlayToTheGameChoice(hugeData);
    ASSERT_TRUE(refused.reached) << refused.log;

    EXPECT_EQ(refused.exitCode, 0) << refused.log;
    EXPECT_TRUE(Has(refused.log, "LOADED_MENU")) << refused.log;
    const std::string refusal = LineWith(refused.log, "8000x8000");
    EXPECT_TRUE(Has(refusal, "kharcho.png")) << refused.log;
    // One request in each run: refused, not fetched again, and nothing of it kept.
    EXPECT_EQ(service.PictureRequests("kharcho.png"), 2);
    EXPECT_EQ(CachedPictures(hugeData), (std::set<std::string>{"soups.png", "borscht.png"}));

    ASSERT_GT(normal.peakResidentKiB, 0);
    const double ratio = static_cast<double>(refused.peakResidentKiB) / normal.peakResidentKiB;
    RecordProperty("normalPeakKiB", std::to_string(normal.peakResidentKiB));
    RecordProperty("hugePicturePeakKiB", std::to_string(refused.peakResidentKiB));
    EXPECT_LT(ratio, kMemoryRatioAllowed)
        << "peak memory " << refused.peakResidentKiB << " KiB against " << normal.peakResidentKiB
        << " KiB with a normal picture";
}

}  // namespace
