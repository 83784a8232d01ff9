/*
 * Drives SpriteCacheManager against a fake picture service, with an engine that the tests step
 * frame by frame. A request is answered from memory or from a cache file inside the call;
 * otherwise it is downloaded, with up to three attempts, and answered on a later frame. The
 * fixture's Request collects the answer, and StepUntilAnswered runs frames until it came and then
 * flushes the file writer, which has to happen before a test looks at the cache folder. The static
 * spriteCache and cacheFolder are checked directly to see what was remembered and where.
 */
#include "game/service/SpriteCacheManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/files/FileWriter.h"
#include "engine/files/Files.h"
#include "engine/net/HttpService.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/pictures/RawPng.h"
#include "engine/util/Log.h"
#include "game/service/FakeService.h"
#include "game/service/ImageNames.h"
#include "game/service/MenuServiceSupport.h"
#include "support/TempDir.h"

namespace engine {

// Lives in the type's own namespace because GoogleTest finds it by argument-dependent lookup; a
// failed comparison then prints a size as "8x6".
void PrintTo(const PictureSize& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}

}  // namespace engine

namespace {

using servicetest::PngBytes;
using servicetest::Reply;
using Sprite = SpriteCacheManager::Sprite;

// One answer to a request: whether it came, with what, and in which frame.
struct Answer {
    // Needed beside the sprite, because a failed request is answered too, with a null sprite.
    bool came = false;
    Sprite sprite;
    std::uint64_t frame = 0;
};

class SpriteCacheManagerTest : public ::testing::Test {
protected:
    // The callback shares ownership of the answer, so one that arrives after the caller dropped
    // its pointer still writes to a live object. The callback may also run before
    // StartSpriteRequest returns, which is how tests tell a cache hit from a download.
    std::shared_ptr<Answer> Request(const std::string& name) {
        auto answer = std::make_shared<Answer>();
        SpriteCacheManager::StartSpriteRequest(name, [answer](Sprite sprite) {
            EXPECT_FALSE(answer->came) << "answered twice";
            answer->came = true;
            answer->sprite = std::move(sprite);
            answer->frame = engine::Time::frameCount();
        });
        return answer;
    }

    // Also waits for the cache files that the answers wrote in the background.
    bool StepUntilAnswered(const std::vector<std::shared_ptr<Answer>>& answers) {
        const bool answered = run.StepUntil(
            [&] {
                return std::all_of(answers.begin(), answers.end(),
                                   [](const auto& a) { return a->came; });
            },
            3000);
        run.engine.Service<engine::FileWriter>().Flush();
        return answered;
    }

    std::filesystem::path CacheFile(const std::string& name) const {
        return SpriteCacheManager::PathToFile(name);
    }

    // An unreadable file and an unknown format both give nullopt, so comparing the result with a
    // format fails in either case.
    static std::optional<engine::PictureFormat> FormatOf(const std::filesystem::path& file) {
        const auto bytes = engine::Files::ReadBytes(file.string());
        return bytes ? engine::DetectPictureFormat(*bytes) : std::nullopt;
    }

    // The order of these members matters: run needs the data folder and the service's address when
    // it is built, and as the last member it is destroyed first, while the service and the folder
    // still exist.
    servicetest::FakeService service;
    testsupport::TempDir outer;
    // One level below the temporary folder, so that a file written outside the cache folder can
    // still be found. From data/MealCacheFolder, "../../escape.png" would land directly in outer,
    // where a test can look for it.
    std::string dataDir = (outer.path / "data").string();
    servicetest::GameRun run{dataDir, service.BaseUrl()};
};

TEST_F(SpriteCacheManagerTest, IntializeMakesOneCacheObjectThatSurvivesSceneLoads) {
    SpriteCacheManager::Intialize();
    // The second call must neither fail nor add another object; the count at the end would then be
    // 2.
    SpriteCacheManager::Intialize();
    EXPECT_EQ(SpriteCacheManager::cacheFolder, dataDir + "/MealCacheFolder/");
    EXPECT_TRUE(std::filesystem::is_directory(SpriteCacheManager::cacheFolder));
    ASSERT_TRUE(SpriteCacheManager::instance);
    EXPECT_EQ(SpriteCacheManager::instance->object().name, "SpriteCacheManager");
    run.engine.LoadScene("GameModeSelection");
    run.Step(2);
    ASSERT_TRUE(SpriteCacheManager::instance);
    int caches = 0;
    // Looks only among the persistent roots, so the object has to be kept there to be counted
    // after the scene load.
    for (engine::Object* root : run.engine.Roots(engine::ObjectHome::Persistent)) {
        caches += root->GetComponent<SpriteCacheManager>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(caches, 1);
}

TEST_F(SpriteCacheManagerTest, EmptyNameIsAnsweredAtOnceWithNothing) {
    auto answer = Request("");
    EXPECT_TRUE(answer->came);
    EXPECT_EQ(answer->sprite, nullptr);
    // Gives a request that was started by mistake some frames to reach the service before the
    // count is read.
    run.Step(5);
    EXPECT_EQ(service.PictureRequests(), 0);
}

TEST_F(SpriteCacheManagerTest, DownloadsOnceThenAnswersFromMemoryInsideTheCall) {
    service.SetPictureReplies("tea.png", {{200, PngBytes(8, 6), "image/png"}});
    auto first = Request("tea.png");
    EXPECT_FALSE(first->came) << "a download answers on a later frame";
    ASSERT_TRUE(StepUntilAnswered({first}));
    ASSERT_NE(first->sprite, nullptr);
    EXPECT_EQ(first->sprite->width, 8);
    EXPECT_EQ(first->sprite->height, 6);
    EXPECT_FLOAT_EQ(first->sprite->pixelsPerUnit, 100.0f);
    EXPECT_FLOAT_EQ(first->sprite->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(first->sprite->rect.width, 8.0f);

    const auto requests = service.Requests("/api/Images/GetImage");
    ASSERT_EQ(requests.size(), 1u);
    // The service is asked for a fixed 600 x 600, whatever the size of the picture it holds; here
    // it sends 8 x 6.
    EXPECT_EQ(requests[0].target, "/api/Images/GetImage?fileName=tea.png&width=600&height=600");
    EXPECT_EQ(FormatOf(CacheFile("tea.png")), engine::PictureFormat::Png);

    auto second = Request("tea.png");
    EXPECT_TRUE(second->came);
    // Compares pointers: both callers share one sprite object, not two equal pictures.
    EXPECT_EQ(second->sprite, first->sprite);
    run.Step(5);
    EXPECT_EQ(service.PictureRequests(), 1);
}

TEST_F(SpriteCacheManagerTest, CachedFileIsAnsweredInsideTheCallWithoutARequest) {
    // Creates the cache folder, so that a file can be planted in it before the first request.
    SpriteCacheManager::Intialize();
    const std::string bytes = PngBytes(5, 4);
    ASSERT_TRUE(engine::Files::WriteText(CacheFile("soup.png").string(), bytes));
    auto answer = Request("soup.png");
    ASSERT_TRUE(answer->came);
    ASSERT_NE(answer->sprite, nullptr);
    EXPECT_EQ(answer->sprite->width, 5);
    // A picture found on disk is also put into memory under its name.
    EXPECT_EQ(SpriteCacheManager::spriteCache.at("soup.png"), answer->sprite);
    run.Step(5);
    EXPECT_EQ(service.PictureRequests(), 0);
}

// Returns the encoded picture as a string, the form in which the fake service takes its replies.
std::string JpegBytes(int width, int height) {
    const auto bytes = engine::EncodeJpeg(servicetest::SolidPicture(width, height, 90));
    return std::string(bytes->begin(), bytes->end());
}

// Only a name ending in ".png" in lower case is stored as PNG; any other name in the table, even
// "b.PNG" or one without an extension, is stored as JPEG. All the replies carry the same content
// type, so the served format can only be told from the bytes.
TEST_F(SpriteCacheManagerTest, DownloadsAreStoredAsPngOnlyForTheExactPngExtension) {
    struct Case {
        std::string name;
        std::string served;
        engine::PictureFormat stored;
    };
    const std::vector<Case> cases = {
        {"a.png", PngBytes(16, 16), engine::PictureFormat::Png},
        {"b.PNG", PngBytes(16, 16), engine::PictureFormat::Jpeg},
        {"c.jpg", PngBytes(16, 16), engine::PictureFormat::Jpeg},
        {"d", PngBytes(16, 16), engine::PictureFormat::Jpeg},
        {"e.jpg", JpegBytes(16, 16), engine::PictureFormat::Jpeg},
        {"f.png", JpegBytes(16, 16), engine::PictureFormat::Png},
    };
    std::vector<std::shared_ptr<Answer>> answers;
    for (const Case& c : cases) {
        service.SetPictureReplies(c.name, {{200, c.served, "application/octet-stream"}});
        answers.push_back(Request(c.name));
    }
    ASSERT_TRUE(StepUntilAnswered(answers));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CacheFile(c.name).filename(), c.name);
        EXPECT_EQ(FormatOf(CacheFile(c.name)), c.stored);
        // Bytes already in the right format are kept as they came, without an encode.
        const auto stored = engine::Files::ReadText(CacheFile(c.name).string());
        // Checks both directions. "a.png" and "e.jpg" are served in the format they are stored in,
        // so their files equal the reply; the other four are encoded anew and must differ from it.
        EXPECT_EQ(stored == c.served, engine::DetectPictureFormat(std::span(
                                          reinterpret_cast<const std::uint8_t*>(c.served.data()),
                                          c.served.size())) == c.stored);
        // Reads the stored file back, which shows that the encoded result is a complete picture
        // and not just a matching signature.
        const Sprite reloaded = SpriteCacheManager::LoadSprite(c.name);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->width, 16);
    }
}

TEST_F(SpriteCacheManagerTest, HostileNameIsEncodedInTheQueryAndCachedInsideTheFolder) {
    const std::string name = "../../escape.png";
    service.SetPictureReplies(name, {{200, PngBytes(4, 4), "image/png"}});
    auto answer = Request(name);
    ASSERT_TRUE(StepUntilAnswered({answer}));
    ASSERT_NE(answer->sprite, nullptr);
    const auto requests = service.Requests("/api/Images/GetImage");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target,
              "/api/Images/GetImage?fileName=..%2F..%2Fescape.png&width=600&height=600");
    // The service decodes the query back to the exact name, so the encoding loses nothing.
    EXPECT_EQ(requests[0].fileName, name);

    std::vector<std::filesystem::path> files;
    // Searches from outer rather than from the cache folder, because a file that left the folder
    // through "../" would turn up here. The engine's settings database and files whose names start
    // the same way are left out of the count.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outer.path)) {
        if (entry.is_regular_file() &&
            !entry.path().filename().string().starts_with("settings.sqlite")) {
            files.push_back(entry.path());
        }
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), std::filesystem::path(dataDir) / "MealCacheFolder");
    EXPECT_EQ(FormatOf(files[0]), engine::PictureFormat::Png);
    // Loading maps the name to the same file as storing did.
    EXPECT_NE(SpriteCacheManager::LoadSprite(name), nullptr);
}

TEST_F(SpriteCacheManagerTest, NamesWithBlanksAndUkrainianLettersAreCachedUnderThemselves) {
    const std::vector<std::string> names = {"Борщ український.jpg", "name with spaces.png",
                                            "Вареники (з вишнею).png"};
    std::vector<std::shared_ptr<Answer>> answers;
    for (const std::string& name : names) {
        service.SetPictureReplies(name, {{200, PngBytes(4, 4), "image/png"}});
        answers.push_back(Request(name));
    }
    ASSERT_TRUE(StepUntilAnswered(answers));
    EXPECT_EQ(service.PictureRequests(), static_cast<int>(names.size()));
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "MealCacheFolder";
    for (const std::string& name : names) {
        // Joins folder and name directly instead of using CacheFile, which would agree with
        // whatever name the manager had chosen.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    }
}

// Files that earlier versions wrote for such names: the name's hashed form.
TEST_F(SpriteCacheManagerTest, APictureCachedUnderItsEarlierHashedNameIsNotDownloadedAgain) {
    struct Earlier {
        std::string name;
        std::string file;
    };
    // The hashed form is "~", sixteen hex digits and the original extension. The names are written
    // out because they must match files already on players' disks; a changed hash would no longer
    // find them.
    const std::vector<Earlier> cached = {{"кава.png", "~4ceff377e8ca4648.png"},
                                         {"Борщ український.jpg", "~aa598703d7765756.jpg"}};
    SpriteCacheManager::Intialize();
    const std::filesystem::path folder = SpriteCacheManager::cacheFolder;
    for (const Earlier& earlier : cached) {
        // The bytes are PNG for the ".jpg" name as well, so the file is recognised by its content
        // when it is read.
        ASSERT_TRUE(engine::Files::WriteText((folder / earlier.file).string(), PngBytes(6, 3)));
    }
    for (const Earlier& earlier : cached) {
        SCOPED_TRACE(earlier.name);
        auto answer = Request(earlier.name);
        ASSERT_TRUE(answer->came) << "answered from disk inside the call";
        ASSERT_NE(answer->sprite, nullptr);
        EXPECT_EQ(answer->sprite->width, 6);
        // After the first request the file carries the plain name, so later lookups no longer
        // depend on the hashed one.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / earlier.name));
        EXPECT_FALSE(std::filesystem::exists(folder / earlier.file)) << "moved, not copied";
    }
    run.Step(5);
    EXPECT_EQ(service.PictureRequests(), 0);
}

// Needs a sprite that is not null, so callers assert that first.
engine::PictureSize SizeOf(const Sprite& sprite) {
    return {sprite->width, sprite->height};
}

// The service is asked for 600 x 600; what it sends may be anything.
TEST_F(SpriteCacheManagerTest, PicturesLargerThanAskedAreScaledDownAndCachedScaled) {
    struct Case {
        std::string name;
        std::string served;
        engine::PictureSize kept;
    };
    // Pictures are kept up to 1200 on a side, and scaling preserves the proportions: 2400 x 1000
    // is halved to 1200 x 500. The result need not reach the bound: 1700 becomes 1063, which is
    // 5/8 of it (1062.5) rounded up, while 6/8 would give 1275. A picture of exactly 1200 x 1200
    // stays as it is.
    const std::vector<Case> cases = {
        {"wide.png", PngBytes(2400, 1000), {1200, 500}},
        {"photo.jpg", JpegBytes(2400, 1600), {1200, 800}},
        {"photo-as-png.png", JpegBytes(1700, 1700), {1063, 1063}},
        {"within.png", PngBytes(1200, 1200), {1200, 1200}},
    };
    std::vector<std::shared_ptr<Answer>> answers;
    for (const Case& c : cases) {
        service.SetPictureReplies(c.name, {{200, c.served, "application/octet-stream"}});
        answers.push_back(Request(c.name));
    }
    ASSERT_TRUE(StepUntilAnswered(answers));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_NE(answers[i]->sprite, nullptr);
        EXPECT_EQ(SizeOf(answers[i]->sprite), cases[i].kept);
        const auto stored = engine::Files::ReadBytes(CacheFile(cases[i].name).string());
        ASSERT_TRUE(stored.has_value());
        // The file has to hold the scaled picture too; a larger one would be deleted and fetched
        // again when next read from the cache.
        EXPECT_EQ(engine::ReadPictureSize(*stored), cases[i].kept) << "the served bytes were kept";
    }
}

TEST_F(SpriteCacheManagerTest, APictureThatCannotBeScaledDownFarEnoughIsRefusedAndNotStored) {
    // 8000 x 8000 declared, as a small file of a huge picture does.
    const std::vector<std::uint8_t> bomb =
        rawpng::File(8000, 8000, 6, std::vector<std::uint8_t>(5));
    service.SetPictureReplies("bomb.png",
                              {{200, std::string(bomb.begin(), bomb.end()), "image/png"}});
    engine::LogCapture log;
    auto answer = Request("bomb.png");
    ASSERT_TRUE(StepUntilAnswered({answer}));
    EXPECT_EQ(answer->sprite, nullptr);
    // The message gives the size from the file's header. With only five bytes of picture data
    // behind it, the file has no such picture to decode.
    EXPECT_TRUE(log.ContainsError("8000x8000"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("bomb.png")));
    // Left out of memory as well as off the disk, so the refusal is not remembered as an answer.
    EXPECT_EQ(SpriteCacheManager::spriteCache.count("bomb.png"), 0u);
}

TEST_F(SpriteCacheManagerTest, ACachedPictureLargerThanPicturesAreKeptIsDeletedAndFetchedAgain) {
    SpriteCacheManager::Intialize();
    // Only the width exceeds the bound of 1200, which is enough to reject the file although it has
    // few pixels in total.
    ASSERT_TRUE(engine::Files::WriteText(CacheFile("tea.png").string(), PngBytes(1300, 20)));
    service.SetPictureReplies("tea.png", {{200, PngBytes(8, 8), "image/png"}});
    engine::LogCapture log;
    auto answer = Request("tea.png");
    EXPECT_FALSE(answer->came) << "not answered from the file";
    // Checked before any frame runs: the file is examined and rejected inside the call.
    EXPECT_TRUE(log.ContainsError("1300x20"));
    ASSERT_TRUE(StepUntilAnswered({answer}));
    ASSERT_NE(answer->sprite, nullptr);
    EXPECT_EQ(SizeOf(answer->sprite), (engine::PictureSize{8, 8}));
    const auto stored = engine::Files::ReadBytes(CacheFile("tea.png").string());
    ASSERT_TRUE(stored.has_value());
    // The new download has taken the place of the rejected file under the same name.
    EXPECT_EQ(engine::ReadPictureSize(*stored), (engine::PictureSize{8, 8}));
}

TEST_F(SpriteCacheManagerTest, FailedWriteStillHandsThePictureOver) {
    SpriteCacheManager::Intialize();
    // A folder where the file should go: reading and replacing it both fail.
    std::filesystem::create_directories(CacheFile("tea.png"));
    service.SetPictureReplies("tea.png", {{200, PngBytes(3, 3), "image/png"}});
    engine::LogCapture log;
    auto answer = Request("tea.png");
    ASSERT_TRUE(StepUntilAnswered({answer}));
    ASSERT_NE(answer->sprite, nullptr);
    EXPECT_EQ(answer->sprite->width, 3);
    EXPECT_TRUE(log.ContainsError("could not be written"));
    // The memory cache doesn't depend on the write, so the picture is still there for further
    // requests in this run.
    EXPECT_EQ(SpriteCacheManager::spriteCache.at("tea.png"), answer->sprite);
}

TEST_F(SpriteCacheManagerTest, ThreeFailedAttemptsAnswerNothingAndStoreNothing) {
    service.SetPictureReplies("tea.png", {{500, "down", "text/plain"}});
    auto answer = Request("tea.png");
    ASSERT_TRUE(StepUntilAnswered({answer}));
    EXPECT_EQ(answer->sprite, nullptr);
    // One request makes three attempts before it gives up. The second request below starts with
    // three of its own, which brings the count to 6.
    EXPECT_EQ(service.PictureRequests("tea.png"), 3);
    EXPECT_FALSE(std::filesystem::exists(CacheFile("tea.png")));

    // Nothing was remembered, so the next request tries again.
    auto again = Request("tea.png");
    EXPECT_FALSE(again->came);
    ASSERT_TRUE(StepUntilAnswered({again}));
    EXPECT_EQ(service.PictureRequests("tea.png"), 6);
}

TEST_F(SpriteCacheManagerTest, TheThirdAttemptMayStillSucceed) {
    // A 404 uses up an attempt just as a 500 does, and the download goes on to the next one.
    service.SetPictureReplies(
        "tea.png",
        {{500, "", "text/plain"}, {404, "", "text/plain"}, {200, PngBytes(2, 2), "image/png"}});
    auto answer = Request("tea.png");
    ASSERT_TRUE(StepUntilAnswered({answer}));
    ASSERT_NE(answer->sprite, nullptr);
    EXPECT_EQ(service.PictureRequests("tea.png"), 3);
    EXPECT_TRUE(std::filesystem::exists(CacheFile("tea.png")));
}

TEST_F(SpriteCacheManagerTest, ReplyThatIsNotAPictureAnswersNothingAndIsNotStored) {
    // The status says success, so the failure is found only when the content is examined.
    service.SetPictureReplies("tea.png", {{200, "<html>not a picture</html>", "text/html"}});
    engine::LogCapture log;
    auto answer = Request("tea.png");
    ASSERT_TRUE(StepUntilAnswered({answer}));
    EXPECT_EQ(answer->sprite, nullptr);
    EXPECT_TRUE(log.ContainsError("does not decode"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("tea.png")));
    // A null entry would also count here, so this shows that the name is absent and not stored
    // with an empty answer.
    EXPECT_EQ(SpriteCacheManager::spriteCache.count("tea.png"), 0u);
}

TEST_F(SpriteCacheManagerTest, CachedFileThatDoesNotDecodeIsDownloadedAgain) {
    SpriteCacheManager::Intialize();
    ASSERT_TRUE(engine::Files::WriteText(CacheFile("tea.png").string(), "damaged"));
    service.SetPictureReplies("tea.png", {{200, PngBytes(7, 7), "image/png"}});
    auto answer = Request("tea.png");
    // A damaged file counts as a miss: the call returns unanswered and a download follows.
    EXPECT_FALSE(answer->came);
    ASSERT_TRUE(StepUntilAnswered({answer}));
    ASSERT_NE(answer->sprite, nullptr);
    // The damaged text has been replaced by the downloaded picture.
    EXPECT_EQ(FormatOf(CacheFile("tea.png")), engine::PictureFormat::Png);
}

// Requests for the same name are not merged while the first is under way. Each caller gets the
// sprite from its own download, and the later one does not replace the entry in memory.
TEST_F(SpriteCacheManagerTest, TwoMissesOfOneNameBothDownloadAndTheFirstAnswerStaysInMemory) {
    service.SetPictureReplies("tea.png", {{200, PngBytes(2, 2, 10), "image/png"},
                                          {200, PngBytes(2, 2, 250), "image/png"}});
    auto one = Request("tea.png");
    auto two = Request("tea.png");
    ASSERT_TRUE(StepUntilAnswered({one, two}));
    EXPECT_EQ(service.PictureRequests("tea.png"), 2);
    ASSERT_NE(one->sprite, nullptr);
    ASSERT_NE(two->sprite, nullptr);
    EXPECT_NE(one->sprite, two->sprite);
    // Replies may arrive in either order, so the frames decide which sprite was first. In a tie
    // the request made first is taken to be answered first.
    const Sprite& earlier = one->frame <= two->frame ? one->sprite : two->sprite;
    EXPECT_EQ(SpriteCacheManager::spriteCache.at("tea.png"), earlier);
}

// Pictures within the bound are answered with their size and get pixels once drawn, off the
// main thread; one read from the cache keeps only its file's path.
TEST_F(SpriteCacheManagerTest, PicturesAreAnsweredWithTheirSizeAndDecodedOnlyWhenDrawn) {
    service.SetPictureReplies("tea.jpg", {{200, JpegBytes(40, 30), "image/jpeg"}});
    auto downloaded = Request("tea.jpg");
    ASSERT_TRUE(StepUntilAnswered({downloaded}));
    // LoadSprite reads the file even though the picture is in memory, which gives a second sprite
    // whose stream can be compared with the downloaded one. The existence check turns a missing
    // file into a failed assertion below.
    auto fromDisk = engine::Files::Exists(CacheFile("tea.jpg").string())
                        ? SpriteCacheManager::LoadSprite("tea.jpg")
                        : nullptr;
    for (const Sprite& sprite : {downloaded->sprite, fromDisk}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(SizeOf(sprite), (engine::PictureSize{40, 30}));
        ASSERT_NE(sprite->stream, nullptr);
        // The size is known without decoding, so a sprite can be laid out before it has any
        // pixels.
        EXPECT_EQ(sprite->PixelData(), nullptr) << "nothing drew it yet";
    }
    EXPECT_FALSE(downloaded->sprite->stream->encoded.empty()) << "its file is still being written";
    EXPECT_TRUE(fromDisk->stream->encoded.empty()) << "the cache file keeps the bytes";
    EXPECT_EQ(std::filesystem::path(fromDisk->stream->file), CacheFile("tea.jpg"));
}

// A burst of downloads larger than pictures are kept is decoded over several frames, never two
// in one frame.
TEST_F(SpriteCacheManagerTest, DownloadsToScaleDownArrivingTogetherAreDecodedInSeparateFrames) {
    const std::vector<std::string> names = {"a.png", "b.png", "c.png", "d.png"};
    std::vector<std::shared_ptr<Answer>> answers;
    for (const std::string& name : names) {
        // A width of 1300 is over the bound of 1200, so the picture has to be decoded for scaling
        // before it can be answered; a smaller one would be answered undecoded.
        service.SetPictureReplies(name, {{200, PngBytes(1300, 8), "image/png"}});
        // Holding the replies lets all four be released together; otherwise they could trickle in
        // over several frames and the limit would not be tested.
        service.Hold(name);
        answers.push_back(Request(name));
    }
    ASSERT_TRUE(run.StepUntil([&] { return service.Waiting() == 4; }, 3000));
    service.Release();
    // No frame runs until every reply is on its way, so the next frame takes them all in.
    ASSERT_TRUE(service.AwaitPicturesSent(4));
    const auto& http = run.engine.Service<engine::HttpService>();
    int answered = 0;
    for (int frame = 0; frame < 50 && answered < 4; ++frame) {
        run.Step(1);
        // None in flight after the first frame proves that all four replies arrived in it, so any
        // later answer was waiting for its decode and not for the network.
        if (frame == 0) {
            ASSERT_EQ(http.InFlightCount(), 0u) << "the four replies did not arrive together";
        }
        const int now = static_cast<int>(
            std::count_if(answers.begin(), answers.end(), [](const auto& a) { return a->came; }));
        // Compares with the previous frame's total: going from 1 to 2 is allowed, from 1 to 3
        // means that two were decoded in one frame.
        EXPECT_LE(now - answered, 1) << "two pictures decoded in frame " << frame;
        answered = now;
    }
    EXPECT_EQ(answered, 4);
}

TEST_F(SpriteCacheManagerTest, AtMostFourPicturesAreFetchedAtATime) {
    // Every frame notes how many requests the client has in flight once its transfers moved.
    const auto& http = run.engine.Service<engine::HttpService>();
    std::size_t inFlight = 0;
    std::size_t mostInFlight = 0;
    // The hook keeps running after this wait, so the maximum also covers the frames in which the
    // remaining requests start.
    run.engine.AddFrameHook(engine::FrameSlot::AfterRender, [&] {
        inFlight = http.InFlightCount();
        mostInFlight = std::max(mostInFlight, inFlight);
    });
    std::vector<std::shared_ptr<Answer>> answers;
    for (const std::string name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}) {
        service.SetPictureReplies(name, {{200, PngBytes(2, 2), "image/png"}});
        service.Hold(name);
        answers.push_back(Request(name));
    }
    // Waits for at least four rather than exactly four, so a fifth request would not hang the wait
    // but fail the checks that follow.
    ASSERT_TRUE(run.StepUntil([&] { return service.Waiting() >= 4; }, 3000));
    // While the four are held, frames go by and no fifth request starts.
    for (int frame = 0; frame < 30; ++frame) {
        run.Step(1);
        ASSERT_EQ(inFlight, 4u) << "frame " << frame;
    }
    // The same limit seen from the service's side: the last two requests have not reached it.
    EXPECT_EQ(service.Waiting(), 4);
    service.Release();
    ASSERT_TRUE(StepUntilAnswered(answers));
    // After the release the two waiting requests take freed places, and even then the number in
    // flight stays within four.
    EXPECT_EQ(mostInFlight, 4u);
    EXPECT_EQ(service.PictureRequests(), 6);
    for (const auto& answer : answers) {
        EXPECT_NE(answer->sprite, nullptr);
    }
}

}  // namespace
