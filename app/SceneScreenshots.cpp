/*
 * Counts the frames a scene has been active and saves pictures at set counts. `AfterRender` does
 * the counting and picks the names; `Write` takes the picture, encodes it as PNG and stores it in
 * the folder. The final picture goes through `Write` as well.
 */
#include "app/SceneScreenshots.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/render/PictureStreaming.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"

namespace app {
namespace {

// Scene names become file names; anything that could leave the folder is replaced.
std::string FileName(const std::string& name) {
    std::string file;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        file += plain ? c : '_';
    }
    // "Level 1/a" becomes "Level_1_a.png"; an empty name still gets a usable file name.
    return (file.empty() ? "unnamed" : file) + ".png";
}

}  // namespace

SceneScreenshots::SceneScreenshots(engine::Engine& engine, engine::Renderer& renderer,
                                   std::string folder, int everyFrames)
    : engine(engine), renderer(renderer), folder(std::move(folder)), everyFrames(everyFrames) {
    hook = engine.AddFrameHook(engine::FrameSlot::AfterRender, [this] { AfterRender(); });
}

SceneScreenshots::~SceneScreenshots() {
    engine.RemoveFrameHook(hook);
}

void SceneScreenshots::AfterRender() {
    // The frame that first shows a new scene name counts as 0, so the scene's first picture comes
    // 30 frames after it.
    if (engine.ActiveSceneName() != scene) {
        scene = engine.ActiveSceneName();
        framesInScene = 0;
        return;
    }
    ++framesInScene;
    // Done one frame early, at count 29, so that the frame shot at 30 is rendered after the
    // decodes have finished.
    if (!scene.empty() && framesInScene == settleFrames - 1) {
        // Pictures decoded off the main thread are all in by the settled frame, however slow
        // the machine.
        engine.Service<engine::PictureStreaming>().FinishDecodes();
    }
    if (scene.empty() || framesInScene < settleFrames) {
        return;
    }
    if (framesInScene == settleFrames) {
        // Repeats are counted from the settled frame: with `everyFrames` at 600 they fall on
        // counts 630 and 1230, the first named with "-000630". The settled frame itself takes the
        // plain name.
        Write(scene);
    } else if (everyFrames > 0 && (framesInScene - settleFrames) % everyFrames == 0) {
        char frame[16];
        std::snprintf(frame, sizeof frame, "-%06d", framesInScene);
        Write(scene + frame);
    }
}

bool SceneScreenshots::Write(const std::string& name) {
    const engine::Picture shot = renderer.Screenshot();
    if (!shot.Valid()) {
        engine::Log::Error("screenshot of \"" + name +
                           "\" skipped: the renderer draws no pixels (run with a window or "
                           "--headless --screenshot-dir)");
        return false;
    }
    std::string error;
    const auto png = engine::EncodePng(shot, &error);
    if (!png) {
        engine::Log::Error("screenshot of \"" + name + "\" could not be encoded: " + error);
        return false;
    }
    const std::string path = (std::filesystem::path(folder) / FileName(name)).string();
    // The folder is created here, on the way to each write, so it need not exist when the run
    // starts.
    if (!engine::Files::CreateFolders(folder) || !engine::Files::WriteBytes(path, *png)) {
        return false;
    }
    engine::Log::Info("screenshot written: " + path);
    return true;
}

}  // namespace app
