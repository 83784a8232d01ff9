// The phone's render path, run on a desktop driver: the game binary draws every scene of the
// build's scene list headless once on OpenGL 3.3 core and once on OpenGL ES 3.0 (the only API
// a phone has), and the two pictures must agree pixel for pixel within a stated tolerance.
// A scene added to the scene folder joins by itself.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/PictureDifference.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Largest difference of one channel (of 255) that a pixel may show between the two APIs:
// rounding of the same arithmetic at another precision. A moved edge, another colour or a
// missing glyph differs by far more.
constexpr int kTolerance = 2;
// The runs stop a little after the scene's picture was taken (30 frames after its load).
constexpr int kFrames = 35;

bool SingleColour(const engine::Picture& picture) {
    for (std::size_t i = 4; i < picture.pixels.size(); i += 4) {
        if (!std::equal(picture.pixels.begin() + i, picture.pixels.begin() + i + 4,
                        picture.pixels.begin())) {
            return false;
        }
    }
    return true;
}

// A local port that takes connections and never answers: the kernel completes them, nobody
// reads. The menu request then waits the same in both runs, whatever else runs on this machine,
// where a refusal would come after a wall-clock time that differs from run to run.
class SilentPort {
public:
    SilentPort() : socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(socket, 16) == 0 &&
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            number = ntohs(address.sin_port);
        }
    }
    ~SilentPort() {
        if (socket >= 0) {
            ::close(socket);
        }
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int number = 0;

private:
    int socket;
};

// What one API's run of a scene left: its exit code, its log and the picture compared.
struct SceneRun {
    const char* api = "";
    fs::path folder;
    int exitCode = -1;
    std::string log;
    std::optional<engine::Picture> picture;
};

// The pictures of a failed comparison outlive the test's temporary folder.
void KeepForInspection(const std::vector<SceneRun>& runs, const std::string& scene) {
    const fs::path kept = fs::current_path() / "gl-api-parity";
    fs::create_directories(kept);
    for (const SceneRun& run : runs) {
        if (run.picture) {
            engine::Files::WriteBytes(
                (kept / (scene + "-" + run.api + ".png")).string(),
                engine::EncodePng(*run.picture).value_or(std::vector<std::uint8_t>{}));
        }
    }
}

// Each side gets exactly the version the game asks for, as the oldest driver it supports
// would give it: on OpenGL ES 3.0 every later call and shader feature is missing, so a use of
// one shows here as an error or a different picture.
struct Api {
    const char* name;
    const char* versionOverride;
    const char* contextLine;  // how the run's log names the context it got
};
constexpr Api kApis[] = {
    {"core", "MESA_GL_VERSION_OVERRIDE=3.3",
     "OpenGL context (OpenGL 3.3 core asked for): 3.3 (Core Profile)"},
    {"es", "MESA_GLES_VERSION_OVERRIDE=3.0",
     "OpenGL context (OpenGL ES 3.0 asked for): OpenGL ES 3.0 "},
};

class GlApiParity : public testsupport::EngineTest {
protected:
    // Runs the scene on both APIs at once, each with a fresh data folder of its own, for
    // `frames` frames, and reads the picture `shot` (a name in the screenshot folder).
    std::vector<SceneRun> DrawWithBothApis(const std::string& scene, int frames,
                                           const std::string& shot) {
        std::vector<SceneRun> runs;
        std::vector<std::unique_ptr<testsupport::ChildProcess>> games;
        for (const Api& api : kApis) {
            SceneRun run;
            run.api = api.name;
            run.folder = folder.path / (scene + "-" + std::to_string(frames)) / api.name;
            fs::create_directories(run.folder);
            testsupport::ChildStreams streams;
            streams.err = (run.folder / "log").string();
            games.push_back(std::make_unique<testsupport::ChildProcess>(
                MENU_TRAINER_BINARY,
                std::vector<std::string>{"--headless", "--gl", api.name, "--start-scene", scene,
                                         "--frames", std::to_string(frames), "--seed", "7",
                                         "--screenshot-dir", (run.folder / "shots").string(),
                                         "--data-dir", (run.folder / "data").string(), "--api-url",
                                         "http://127.0.0.1:" + std::to_string(port.number) + "/"},
                streams, std::vector<std::string>{api.versionOverride}));
            runs.push_back(std::move(run));
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SceneRun& run = runs[i];
            run.exitCode = games[i]->Wait();
            run.log = engine::Files::ReadText((run.folder / "log").string()).value_or("");
            const fs::path picture = run.folder / "shots" / (shot + ".png");
            if (fs::exists(picture)) {
                run.picture = engine::DecodePicture(engine::Files::ReadBytes(picture.string())
                                                        .value_or(std::vector<std::uint8_t>{}));
            }
        }
        return runs;
    }

    // The picture of the scene once it has settled; for a scene that is shown only for a
    // moment before it moves on (the start-up screen), its first frame.
    std::vector<SceneRun> DrawWithBothApis(const std::string& scene) {
        std::vector<SceneRun> runs = DrawWithBothApis(scene, kFrames, scene);
        const bool settled =
            std::any_of(runs.begin(), runs.end(), [](const SceneRun& run) { return run.picture; });
        return settled ? runs : DrawWithBothApis(scene, 1, "final");
    }

    testsupport::TempDir folder;
    SilentPort port;
};

TEST_F(GlApiParity, EverySceneLooksTheSameOnOpenGlEsAsOnDesktopOpenGl) {
    ASSERT_NE(port.number, 0) << "no local port to point the menu requests at";
    content::RegisterContent(engine);
    const std::vector<std::string> scenes = engine.SceneNames();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const std::vector<SceneRun> runs = DrawWithBothApis(scene);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const SceneRun& run = runs[i];
            SCOPED_TRACE(run.api);
            ASSERT_EQ(run.exitCode, 0) << run.log;
            // The run drew with the API and version it was given, without a GL error.
            EXPECT_NE(run.log.find(kApis[i].contextLine), std::string::npos) << run.log;
            EXPECT_EQ(run.log.find("OpenGL reported error"), std::string::npos) << run.log;
            ASSERT_TRUE(run.picture.has_value()) << "no picture of the scene\n" << run.log;
            EXPECT_FALSE(SingleColour(*run.picture)) << "the scene drew nothing";
        }
        const engine::Picture& core = *runs[0].picture;
        const engine::Picture& es = *runs[1].picture;
        ASSERT_EQ(es.width, core.width);
        ASSERT_EQ(es.height, core.height);
        const testsupport::PictureDifference d = testsupport::ComparePictures(core, es, kTolerance);
        // In the test's output, for the record of how close the two paths are.
        std::printf("%s: largest channel difference %d, %ld pixels over %d\n", scene.c_str(),
                    d.largest, d.over, kTolerance);
        if (d.over > 0) {
            KeepForInspection(runs, scene);
        }
        EXPECT_EQ(d.over, 0) << "first at (" << d.firstOver.x << ", " << d.firstOver.y
                             << ") from the top left; largest difference " << d.largest
                             << "; both pictures are in gl-api-parity/ in the test's folder";
    }
}

}  // namespace
