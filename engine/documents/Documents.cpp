/*
 * Connects the JSON documents on disk to the engine's scene and template registries. Registration
 * lists two folders and hands the engine one builder closure per path found. A document is
 * compiled only when its closure runs, so a faulty one shows up at load and not at registration.
 */
#include "engine/documents/Documents.h"

#include <filesystem>
#include <vector>

#include "engine/documents/detail/DocumentBuilder.h"
#include "engine/documents/detail/DocumentCompiler.h"
#include "engine/files/Resources.h"

namespace engine::documents {

namespace {

// Content may have no scenes or no templates: a folder that is not there holds none.
std::vector<std::string> DocumentsIn(std::string_view folder, bool below) {
    // With the error_code overload, a failed lookup counts as no folder instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(Resources::Root()) / folder, ec)) {
        return {};
    }
    return below ? Resources::ListFolderTree(folder, ResourceKind::Text)
                 : Resources::ListFolder(folder, ResourceKind::Text);
}

}  // namespace

void RegisterAll(Engine& engine) {
    // The extra 1 drops the slash: "scenes/SignIn" loses 7 characters and registers as "SignIn".
    const std::size_t scenes = sceneFolder.size() + 1;
    for (const std::string& path : DocumentsIn(sceneFolder, false)) {
        engine.RegisterScene(path.substr(scenes), SceneBuilder(path.substr(scenes)));
    }
    const std::size_t templates = templateFolder.size() + 1;
    for (const std::string& path : DocumentsIn(templateFolder, true)) {
        engine.RegisterTemplate(path.substr(templates), TemplateBuilder(path.substr(templates)));
    }
}

Engine::SceneBuilder SceneBuilder(const std::string& sceneName) {
    return [document = std::string(sceneFolder) + "/" + sceneName](Engine& engine) {
        detail::BuildScene(engine, detail::CompiledDocument(document));
    };
}

Engine::TemplateBuilder TemplateBuilder(const std::string& templatePath) {
    return
        [templatePath, document = std::string(templateFolder) + "/" + templatePath](Object& root) {
            // The closure receives only the root, so the current engine is looked up when it runs.
            detail::BuildTemplate(Engine::Current(), detail::CompiledDocument(document), root,
                                  templatePath);
        };
}

}  // namespace engine::documents
