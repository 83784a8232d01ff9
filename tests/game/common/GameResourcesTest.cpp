/*
 * Checks how GameResources turns registered templates and picture files into objects and sprites.
 * The tests register templates with the engine or write files under a temporary root, ask
 * GameResources for the result, and then add content or change scene to see what was kept from the
 * first read. Log echo and the resource root are static settings, so tests that change them set
 * them again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/files/Resources.h"
#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"
#include "support/EngineFixture.h"

namespace {

class GameResourcesTest : public testsupport::EngineTest {
protected:
    // Registers an empty scene to switch to and a customer template with a recognisable position.
    // The order bubble gets no template here, which the test for a missing template relies on.
    void SetUp() override {
        engine.RegisterScene("Next", [](engine::Engine&) {});
        engine.RegisterTemplate(std::string(GameResources::customerPath), [](engine::Object& root) {
            root.transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
        });
    }

    // Characters are found by folder, so the template's path is the folder, a slash and the name.
    // The builder captures the fixture to reach the engine, and so may only run while the fixture
    // lives.
    void RegisterCharacter(const std::string& name) {
        engine.RegisterTemplate(std::string(GameResources::customerCharactersFolder) + "/" + name,
                                [this](engine::Object& root) {
                                    engine.CreateChild(root, "Body");
                                    root.transform.SetLocalPosition({0.0f, 0.5f, 0.0f});
                                });
    }
};

TEST_F(GameResourcesTest, EachCallGivesAFreshInstanceOfATemplateLoadedOnce) {
    // Counted as a difference, so builds made before this test began do not matter. Two instances
    // may add only one build.
    const int buildsBefore = engine.TemplateBuildCount();
    engine::Object* first = GameResources::GetCustomer();
    engine::Object* second = GameResources::GetCustomer();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(engine.TemplateBuildCount(), buildsBefore + 1);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->transform.localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    const auto sceneRoots = engine.Roots(engine::ObjectHome::Scene);
    EXPECT_NE(std::find(sceneRoots.begin(), sceneRoots.end(), first), sceneRoots.end());
}

TEST_F(GameResourcesTest, InstancesGoWithTheSceneWhileTheTemplateStays) {
    // Held through a Ref, which tests false once its object is gone; a raw pointer could not be
    // checked after the scene change.
    engine::Ref<engine::Object> instance(GameResources::GetCustomer());
    const int builds = engine.TemplateBuildCount();
    engine.LoadScene("Next");
    Step();
    EXPECT_FALSE(instance);
    EXPECT_NE(GameResources::GetCustomer(), nullptr);
    EXPECT_EQ(engine.TemplateBuildCount(), builds);
}

TEST_F(GameResourcesTest, AMissingTemplateIsLoggedWithItsPathAndGivesNothing) {
    // Keeps the expected error out of the test output, while the capture still receives it.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    EXPECT_EQ(GameResources::GetOrderBubble(), nullptr);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.ContainsError(GameResources::orderBubblePath));
}

TEST_F(GameResourcesTest, OneCharacterTemplateIsAlwaysTheOneGivenUnderTheParent) {
    RegisterCharacter("Waiter");
    engine::Object& seat = engine.CreateObject("Seat");
    seat.transform.SetLocalPosition({10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) {
        engine::Object* character = GameResources::GetRandomCustomerCharchter(seat);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->name, "Waiter");
        EXPECT_EQ(character->parent(), &seat);
        EXPECT_EQ(character->transform.localPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
        // The template's own offset stays local to the seat: (10, 0, 0) plus (0, 0.5, 0). An
        // instance that kept its world position when parented would end up at (0, 0.5, 0) instead.
        EXPECT_EQ(character->transform.position(), glm::vec3(10.0f, 0.5f, 0.0f));
        EXPECT_EQ(character->childCount(), 1u);
    }
}

TEST_F(GameResourcesTest, CharactersAreDrawnFromTheFolderAsFirstRead) {
    for (const char* name : {"Chef", "Guest", "Student"}) {
        RegisterCharacter(name);
    }
    engine::Object& seat = engine.CreateObject("Seat");
    std::set<std::string> seen;
    // With three equally likely names, the chance that 60 draws miss a given one is (2/3)^60,
    // about 3 in 10^11, so no seed is needed.
    for (int i = 0; i < 60; ++i) {
        seen.insert(GameResources::GetRandomCustomerCharchter(seat)->name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Chef", "Guest", "Student"}));

    // The folder was read once; later templates never join it.
    RegisterCharacter("Latecomer");
    // Had the fourth name joined the draw, 60 tries would miss it with a chance of only (3/4)^60,
    // about 3 in 10^8.
    for (int i = 0; i < 60; ++i) {
        EXPECT_NE(GameResources::GetRandomCustomerCharchter(seat)->name, "Latecomer");
    }
}

TEST_F(GameResourcesTest, AnEmptyCharacterFolderIsAContentError) {
    engine::Object& seat = engine.CreateObject("Seat");
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    EXPECT_EQ(GameResources::GetRandomCustomerCharchter(seat), nullptr);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.ContainsError(GameResources::customerCharactersFolder));
    // The failed call must not leave a half-made child on the seat.
    EXPECT_EQ(seat.childCount(), 0u);
}

TEST_F(GameResourcesTest, FaceSpritesAreReadOnceAndTheSameArrayEveryTime) {
    testsupport::TempDir assets;
    // File names are appended to this directly below, so the folder constant has to end with its
    // own slash, unlike the characters folder.
    const std::string folder = assets.str() + "/" + std::string(GameResources::faceSpritesFolder);
    ASSERT_TRUE(engine::Files::CreateFolders(folder));
    // Four bytes for each of the 2 * 3 pixels. The sides differ so that a swapped width and height
    // would show.
    const engine::Picture face(2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 200));
    for (const char* name : {"face-a.png", "face-b.png"}) {
        ASSERT_TRUE(engine::Files::WriteBytes(folder + name, *engine::EncodePng(face)));
    }
    ASSERT_TRUE(engine::Files::WriteText(folder + "face-broken.png", "not a picture"));
    engine::Resources::SetRoot(assets.str());

    engine::Log::SetEchoToStderr(false);
    const auto& faces = GameResources::GetFaceSprites();
    engine::Log::SetEchoToStderr(true);
    ASSERT_EQ(faces.size(), 2u) << "the broken file is left out";
    EXPECT_EQ(faces[0]->width, 2);
    EXPECT_EQ(faces[0]->height, 3);

    // Files added later are not picked up: the array is the one read first.
    ASSERT_TRUE(engine::Files::WriteBytes(folder + "face-c.png", *engine::EncodePng(face)));
    // Compares addresses: callers may hold on to the array, since later calls return the same one
    // and do not rebuild it.
    EXPECT_EQ(&GameResources::GetFaceSprites(), &faces);
    EXPECT_EQ(GameResources::GetFaceSprites().size(), 2u);
    engine::Resources::SetRoot("");
}

}  // namespace
