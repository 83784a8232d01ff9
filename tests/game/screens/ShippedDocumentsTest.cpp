// Every document the game ships builds: the loader checks each type, field, value, resource,
// template, path, event and method it names, so a build without a fault is the check. On top
// of that, each language key a document names is in every language package, and each control
// carries only the listeners its document configured.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/documents/Documents.h"
#include "engine/files/Resources.h"
#include "engine/ui/Button.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"
#include "game/localisation/LanguageChoiceManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/localisation/SetLocalizedText.h"
#include "support/EngineFixture.h"

namespace {

using engine::Object;

// The lists below fill up over all the Inspect calls of one test and are judged after the last
// build. Each test has a fixture of its own, so they start empty.
class ShippedDocumentsTest : public testsupport::EngineTest {
protected:
    void SetUp() override { content::RegisterContent(engine); }

    // What the build made, looked at before anything of it starts (listeners added by code at
    // run time come in Start and later).
    void Inspect(const std::vector<Object*>& roots, const std::string& document) {
        for (Object* root : roots) {
            Walk(*root, document);
        }
    }

    // Visits an object before its children. A failed assertion here leaves only the current call,
    // so the rest of that object and its subtree are skipped while its siblings are still walked.
    void Walk(const Object& o, const std::string& document) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            const engine::Component& c = *o.GetComponentAt(i);
            const engine::ComponentTypeInfo* type = engine::ComponentTypes::Of(c);
            ASSERT_NE(type, nullptr)
                << document << ": " << o.name << " has a component no table describes";
            for (const engine::EventInfo& event : type->events) {
                EXPECT_EQ(event.codeAddedCount(c), 0u)
                    << document << ": " << o.name << " " << type->name << "." << event.name;
            }
            if (const auto* text = dynamic_cast<const SetLocalizedText*>(&c)) {
                keys.push_back(text->key);
            }
            // The listener count is copied now, because the object may be gone by the time the
            // buttons are judged.
            if (const auto* button = dynamic_cast<const engine::Button*>(&c)) {
                buttons.push_back({document + ": " + o.name,
                                   button->onClick.ConfiguredListenerCount(), &o, document});
            }
            // A chooser may be reached before or after the button it uses as prototype, so both
            // are only recorded here and matched once everything is built.
            if (const auto* chooser = dynamic_cast<const LanguageChoiceManager*>(&c)) {
                prototypes.push_back({document, chooser->languageChoicePrototype.Get()});
            }
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            Walk(*o.GetChild(i), document);
        }
    }

    // The object pointer serves only as an identity to compare with the prototypes; it must not be
    // followed after its scene is replaced.
    struct SeenButton {
        std::string name;
        std::size_t configured;
        const Object* object;
        std::string document;
    };
    std::vector<std::string> keys;
    std::vector<SeenButton> buttons;
    // Language cards: their copies get their click from code, one per language. Kept with
    // their document: a later scene's object may take a destroyed one's address.
    std::vector<std::pair<std::string, const Object*>> prototypes;
};

TEST_F(ShippedDocumentsTest, EverySceneBuildsWithoutAFault) {
    // A copy of the names, so the "inspect" scenes registered inside the loop do not join the list
    // being walked.
    const std::vector<std::string> scenes = engine.SceneNames();
    for (const char* flow :
         {"Startup", "SignIn", "LanguageSelect", "LoadScene", "GameModeSelection"}) {
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), flow), scenes.end()) << flow;
    }
    // Created before the first load so that it hears every build.
    engine::LogCapture log;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const std::string inspected = "inspect " + scene;
        // Wraps the scene's own builder under a second name, which lets Inspect run right after
        // the build and before any Start. The scene name is captured by value because the engine
        // keeps the function beyond this pass of the loop.
        engine.RegisterScene(inspected, [&, scene](engine::Engine& e) {
            engine::documents::SceneBuilder(scene)(e);
            Inspect(e.Roots(engine::ObjectHome::Scene), scene);
        });
        engine.LoadScene(inspected);
        Step();
        // Shows that the wrapped scene really became the active one; without this, a load that
        // never happened could pass unnoticed.
        EXPECT_EQ(engine.ActiveSceneName(), inspected);
        EXPECT_FALSE(log.Contains("did not load")) << scene;
        EXPECT_FALSE(log.Contains("did not build")) << scene;
    }
    // With no buttons recorded, the loop below would pass without checking anything.
    ASSERT_FALSE(buttons.empty());
    for (const SeenButton& button : buttons) {
        // Document and address must both match, since an address alone could belong to an object
        // of another scene.
        const bool prototype = std::find(prototypes.begin(), prototypes.end(),
                                         std::pair<std::string, const Object*>{
                                             button.document, button.object}) != prototypes.end();
        // Works both ways: an ordinary button needs at least one configured listener, and a
        // prototype must have none. A count of 1 passes for the first and fails for the second.
        EXPECT_EQ(button.configured > 0, !prototype) << button.name << " does nothing when pressed";
    }
}

TEST_F(ShippedDocumentsTest, EveryTemplateBuildsWithoutAFault) {
    // The listing gives paths that begin with the template folder, while templates are asked for
    // relative to it. The slash is part of the prefix, so "folder/a/b" is cut to "a/b".
    const std::string folder = std::string(engine::documents::templateFolder) + "/";
    const auto documents = engine::Resources::ListFolderTree(engine::documents::templateFolder,
                                                             engine::ResourceKind::Text);
    ASSERT_FALSE(documents.empty());
    engine::LogCapture log;
    for (const std::string& document : documents) {
        const std::string path = document.substr(folder.size());
        SCOPED_TRACE(path);
        ASSERT_TRUE(engine.HasTemplate(path));
        Object* built = engine.LoadTemplate(path);
        ASSERT_NE(built, nullptr) << engine.TemplateFailure(path);
        // No step runs between loading and inspecting, so the listener counts are still those of
        // the build. The buttons recorded here are not judged in this test.
        Inspect({built}, path);
    }
    EXPECT_FALSE(log.ContainsError(""));
    // The ones the game itself asks for by path.
    EXPECT_TRUE(engine.HasTemplate(GameResources::transitionManagerPath));
    EXPECT_TRUE(engine.HasTemplate(GameResources::audioManagerPath));
}

TEST_F(ShippedDocumentsTest, EveryLanguageKeyIsInEveryPackage) {
    for (const std::string& scene : engine.SceneNames()) {
        // The same wrapping as in the scene test, here for the keys that Walk gathers; they are
        // looked up only after the last scene has been built.
        engine.RegisterScene("inspect " + scene, [&, scene](engine::Engine& e) {
            engine::documents::SceneBuilder(scene)(e);
            Inspect(e.Roots(engine::ObjectHome::Scene), scene);
        });
        engine.LoadScene("inspect " + scene);
        Step();
    }
    // Guards against a walk that found next to nothing, which would leave the lookups below with
    // little to prove.
    ASSERT_GT(keys.size(), 10u);
    LocalizationManager::Intialize();
    ASSERT_TRUE(LocalizationManager::availableLanguages.has_value());
    ASSERT_GE(LocalizationManager::availableLanguages->size(), 2u);
    // Lookups answer for the current package, so each package is made current before the whole key
    // list is run through it. A key used by several controls is simply looked up again.
    for (const auto& package : *LocalizationManager::availableLanguages) {
        LocalizationManager::SetLanguagePackage(package);
        for (const std::string& key : keys) {
            SCOPED_TRACE(package->languageName + " " + key);
            EXPECT_FALSE(key.empty());
            // A key without a text comes back as a string starting with the missing-key text, so
            // the prefix is what reveals it.
            EXPECT_FALSE(LocalizationManager::GetLocalizedString(key).starts_with(
                LocalizationManager::missingKeyText));
        }
    }
}

}  // namespace
