#pragma once

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/documents/DocumentError.h"

// Scenes and object templates as documents under assets/: scenes/<Name>.json and
// templates/<resource path>.json. The format is described in engine/documents/README.md.
namespace engine::documents {

inline constexpr std::string_view sceneFolder = "scenes";
inline constexpr std::string_view templateFolder = "templates";

// Registers every scene document with `engine` under its file's name, and every template
// document under its resource path ("templates/Prefabs/UI/Transition.json" is
// "Prefabs/UI/Transition"). Only folders are listed here; each document is read, checked and
// kept on its first load, once per process.
void RegisterAll(Engine& engine);

// The builders of the scene document of `sceneName` and of the template document of
// `templatePath`. They throw DocumentError with the file and the JSON pointer of the fault;
// the engine then keeps the previous scene, or has no template.
Engine::SceneBuilder SceneBuilder(const std::string& sceneName);
Engine::TemplateBuilder TemplateBuilder(const std::string& templatePath);

}  // namespace engine::documents
