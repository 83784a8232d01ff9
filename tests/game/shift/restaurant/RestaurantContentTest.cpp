// The restaurant as the shift's slices expect to find it: named places on every table, the
// pass, the kitchen display, the tablet and the door, drawn in a few calls; and the customers'
// bodies, whose clips reach every part they animate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/anim/AnimationDocuments.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/FigureBatch.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/StaticBatch.h"
#include "game/audio/BGMusic.h"
#include "game/camera/ZoomSpot.h"
#include "game/shift/customers/Customer.h"

namespace {

using engine::Object;

Object* Child(const Object& parent, std::string_view name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        if (parent.GetChild(i)->name == name) {
            return parent.GetChild(i);
        }
    }
    return nullptr;
}

// Children named prefix0, prefix1, ... in that order, up to the first missing number.
std::vector<Object*> Numbered(const Object& parent, const std::string& prefix) {
    std::vector<Object*> found;
    while (Object* o = Child(parent, prefix + std::to_string(found.size()))) {
        found.push_back(o);
    }
    return found;
}

Object* Descendant(const Object& root, std::string_view path) {
    const Object* at = &root;
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        at = Child(*at, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

glm::vec2 Ground(const glm::vec3& p) {
    return {p.x, p.z};
}

class RestaurantContentTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        renderer();
        content::RegisterContent(engine);
    }

    Object& Load(const char* scene) {
        engine.LoadScene(scene);
        Step(2);
        Object* restaurant = engine.FindObject("Restaurant");
        EXPECT_NE(restaurant, nullptr) << scene;
        return *restaurant;
    }
};

struct SceneCase {
    const char* scene;
    std::size_t tables;
};

TEST_F(RestaurantContentTest, EveryTableHasSeatsBeforeItsChairsBubblesAboveItAndACloseUp) {
    for (const SceneCase& c : {SceneCase{"GameScene", 4}, SceneCase{"Tutorial", 2}}) {
        SCOPED_TRACE(c.scene);
        Object& restaurant = Load(c.scene);
        const std::vector<Object*> tables = Numbered(restaurant, "Table");
        ASSERT_EQ(tables.size(), c.tables);
        for (Object* table : tables) {
            SCOPED_TRACE(table->name);
            const glm::vec3 centre = table->transform.position();
            const std::vector<Object*> seats = Numbered(*table, "Seat");
            ASSERT_GE(seats.size(), 2u);
            ASSERT_LE(seats.size(), 4u);
            for (std::size_t i = 0; i < seats.size(); ++i) {
                const glm::vec3 seat = seats[i]->transform.position();
                Object* chair = Child(*table, "Chair" + std::to_string(i));
                ASSERT_NE(chair, nullptr);
                // A customer sits behind the chair's pivot, out from the table past its plate,
                // facing the table.
                const glm::vec3 hips = chair->transform.TransformPoint({0.023f, 0.017f, -0.194f});
                EXPECT_GT(glm::distance(Ground(hips), Ground(centre)),
                          glm::distance(Ground(seat), Ground(centre)) + 0.3f);
                EXPECT_LT(glm::distance(Ground(hips), Ground(seat)), 0.9f);
                const glm::vec3 facing = chair->transform.forward();
                EXPECT_GT(glm::dot(Ground(facing), glm::normalize(Ground(seat - hips))), 0.9f);
                EXPECT_EQ(seats[i]->layer(), 9);
            }
            const std::vector<Object*> bubbles = Numbered(*table, "BubbleLocation");
            ASSERT_GE(bubbles.size(), 2u);
            for (std::size_t i = 0; i < bubbles.size(); ++i) {
                EXPECT_GT(bubbles[i]->transform.position().y, 1.8f);
                if (i > 0) {
                    EXPECT_GT(bubbles[i]->transform.position().x,
                              bubbles[i - 1]->transform.position().x);
                }
            }
            Object* zoomPoint = Child(*table, "ZoomPoint");
            ASSERT_NE(zoomPoint, nullptr);
            const glm::vec3 toTable = glm::normalize(centre - zoomPoint->transform.position());
            EXPECT_GT(glm::dot(zoomPoint->transform.forward(), toTable), 0.95f);
            EXPECT_EQ(table->layer(), 8);
            EXPECT_NE(table->GetComponent<engine::BoxCollider>(), nullptr);
        }
    }
}

TEST_F(RestaurantContentTest, ThePassTheDisplayTheTabletAndTheDoorAreWhereTheShiftLooks) {
    for (const char* scene : {"GameScene", "Tutorial"}) {
        SCOPED_TRACE(scene);
        Object& restaurant = Load(scene);
        Object* room = Child(restaurant, "Room");
        ASSERT_NE(room, nullptr);
        Object* pass = Descendant(*room, "KitchenPass/FoodTable");
        ASSERT_NE(pass, nullptr);
        // Room for the worst case of plates waiting at once.
        EXPECT_EQ(Numbered(*pass, "PassPlace").size(), 8u);
        EXPECT_NE(Descendant(*room, "KitchenPass/KitchenTV"), nullptr);
        for (const char* spotPath :
             {"TabletCounter/TabletBody/Tablet", "KitchenPass/PassZoomSpot"}) {
            Object* spot = Descendant(*room, spotPath);
            ASSERT_NE(spot, nullptr) << spotPath;
            EXPECT_NE(spot->GetComponent<engine::BoxCollider>(), nullptr);
            EXPECT_NE(spot->GetComponent<ZoomSpot>(), nullptr);
            EXPECT_NE(Child(*spot, "ZoomPoint"), nullptr);
        }
        EXPECT_NE(Child(*room, "CustomerSpawnPoint"), nullptr);

        EXPECT_EQ(&engine::Camera::main()->object(), engine.FindObject("Main Camera"));
        Object* music = engine.FindObject("BGMusic");
        ASSERT_NE(music, nullptr);
        EXPECT_NE(music->GetComponent<BGMusic>(), nullptr);
        // Every still part of the room and its tables merged: a few calls, not hundreds.
        ASSERT_NE(restaurant.GetComponent<engine::StaticBatch>(), nullptr);
        EXPECT_GT(restaurant.GetComponent<engine::StaticBatch>()->mergedParts(), 100u);
        if (std::string_view(scene) == "Tutorial") {
            Object* tutorial = engine.FindObject("TutorialStatements");
            ASSERT_NE(tutorial, nullptr);
            EXPECT_NE(Descendant(*tutorial, "QuestionPoint"), nullptr);
        }
        // The room alone is what is counted, without the HUD, the tray or anything else the
        // shift puts over it.
        for (Object* root : engine.Roots(engine::ObjectHome::Scene)) {
            if (root != &restaurant && root != &engine::Camera::main()->object()) {
                root->SetActive(false);
            }
        }
        // Customers sit at the tables, so they are below the restaurant; they are not the room.
        for (Customer* customer : restaurant.GetComponentsInChildren<Customer>()) {
            customer->object().SetActive(false);
        }
        Step();
        // The still meshes take a few calls; the tablet's and the kitchen display's screens
        // (world canvases of cards, pictures inside their frames and text) take the rest.
        EXPECT_LE(renderer().stats().drawCalls, 24);
    }
}

TEST_F(RestaurantContentTest, EveryCharacterHasANeckAndPlaysEveryClipOnItsOwnParts) {
    const std::vector<Object*> characters = engine.LoadTemplateFolder("Prefabs/People/Characters");
    ASSERT_GE(characters.size(), 4u);
    const auto controller = engine::Animations::Controller("Character");
    ASSERT_NE(controller, nullptr);
    AddCamera({0, 1, -4});
    for (Object* character : characters) {
        SCOPED_TRACE(character->name);
        Object& body = engine.Instantiate(*character);
        auto* animator = body.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        Object* neck = Descendant(body, "Hips/Neck");
        ASSERT_NE(neck, nullptr);
        for (const auto& state : controller->states()) {
            for (const auto& track : state.clip->tracks()) {
                EXPECT_NE(Descendant(body, track.path), nullptr) << state.name << " " << track.path;
            }
        }
        // Walking swings the legs; the limbs' batches move with them.
        animator->SetBool("Walking", true);
        Step(3);
        Object* leg = Descendant(body, "Hips/LegL");
        const glm::quat before = leg->transform.localRotation();
        Step(10);
        EXPECT_LT(std::abs(glm::dot(before, leg->transform.localRotation())), 0.999f);
        // Body, head, two arms and two legs batch their parts, and the figure draws the six in
        // one call.
        EXPECT_EQ(renderer().stats().drawCalls, 1);
        ASSERT_NE(body.GetComponent<engine::FigureBatch>(), nullptr);
        EXPECT_EQ(body.GetComponent<engine::FigureBatch>()->mergedRenderers(), 6u);
        engine.Destroy(&body);
        Step();
    }
}

}  // namespace
