#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace app {

// Writes FOLDER/NAME.png of each scene once it has run `settleFrames` frames after its load
// (animations and layouts have come to rest by then), and FOLDER/final.png on request. A scene
// replaced before it settles gets no picture. With `everyFrames` above 0, a settled scene is
// also shot every that many frames, as FOLDER/NAME-FRAME.png (FRAME counted from its load, six
// digits), so one run shows the screens a played level passes through. Failures are logged;
// the run goes on.
class SceneScreenshots {
public:
    static constexpr int settleFrames = 30;

    // The renderer must exist already, so that these shots are taken after it has drawn.
    SceneScreenshots(engine::Engine& engine, engine::Renderer& renderer, std::string folder,
                     int everyFrames = 0);
    ~SceneScreenshots();
    SceneScreenshots(const SceneScreenshots&) = delete;
    SceneScreenshots& operator=(const SceneScreenshots&) = delete;

    bool WriteFinal() { return Write("final"); }

private:
    void AfterRender();
    bool Write(const std::string& name);

    engine::Engine& engine;
    engine::Renderer& renderer;
    std::string folder;
    int everyFrames = 0;
    std::uint64_t hook = 0;
    std::string scene;
    int framesInScene = 0;
};

}  // namespace app
