// The camera's components as a scene document sets them up: fields, references and configured
// listeners, read through each type's table.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/Documents.h"
#include "engine/files/Resources.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraFillZoomSpot.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRelativePosition.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/CutSceneTarget.h"
#include "game/camera/FaceCamera.h"
#include "game/camera/PlayerSliding.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// A small rig in which each object exercises a different kind of wiring: plain fields, references
// by path such as "/TrayPose", and listeners that name a target, a component and a method. Door
// sits under Route so that the cut scene can gather its targets from a parent. Intro starts
// inactive, which keeps its flight from taking the camera while the other test expects
// PlayerSliding to hold it.
constexpr const char* scene = R"({ "objects": [
  { "name": "Main Camera",
    "components": [ { "type": "Camera", "isMainCamera": true },
                    { "type": "CameraManager" },
                    { "type": "PlayerSliding", "minMovementPoint": -4, "maxMovementPoint": 12,
                      "movementPerNormUnit": 2.5 },
                    { "type": "CameraTableZoom" } ] },
  { "name": "TrayPose" },
  { "name": "TrayAnchor", "transform": { "scale": [3, 1, 1] } },
  { "name": "Tray", "transform": { "position": [2, 0, 5] },
    "components": [ { "type": "BoxCollider" },
                    { "type": "CameraFillZoomSpot", "zoomPointOverride": "/TrayPose",
                      "fillAnchor": "/TrayAnchor", "trayPoint": true,
                      "clickOutsideToZoomOut": true } ],
    "listeners": [ { "event": "ZoomSpot.onZoomed", "target": "/Main Camera",
                     "call": "CameraTableZoom.ReleaseZoom" } ] },
  { "name": "Route", "children": [
      { "name": "Door", "components": [ { "type": "CutSceneTarget", "timeToPoint": 0.5,
                                          "timeAtPoint": 1.5, "movementCurve": [[0, 0, 1, 1], [1, 1, 1, 1]] } ],
        "listeners": [ { "event": "CutSceneTarget.onEnd", "target": "/Main Camera",
                         "call": "PlayerSliding.TakeOverControl" } ] } ] },
  { "name": "Intro", "active": false,
    "components": [ { "type": "CutSceneCamera", "cutScenePointsParent": "/Route" } ] },
  { "name": "Bubble", "components": [ { "type": "FaceCamera", "directionOnly": false,
                                        "rotationOffset": [0, 180, 0] },
                                      { "type": "CameraRelativePosition",
                                        "normPosition": [0.2, 0.8], "distance": 6 } ] } ] })";

// Writes the scene to a temporary assets folder and loads it by name, so the tests see components
// just as the document reader leaves them, one frame after loading.
class CameraDocumentTest : public testsupport::EngineTest {
protected:
    CameraDocumentTest() {
        const std::filesystem::path file = dir.path / "assets" / "scenes" / "Rig.json";
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadScene opens the file.
        std::ofstream(file) << scene;
        engine::Resources::SetRoot((dir.path / "assets").string());
        // The document names its components as strings, so their types have to be registered
        // before the scene is loaded.
        content::RegisterComponentTypes();
        engine::documents::RegisterAll(engine);
        engine.LoadScene("Rig");
        Step();
    }
    // The resource root is static and outlives the fixture, while the folder it points at goes
    // away with dir.
    ~CameraDocumentTest() override { engine::Resources::SetRoot(""); }

    // Looks an object up by name and returns its component. The object must carry a T, since the
    // pointer is dereferenced to make the reference.
    template <class T>
    T& Find(const char* name) {
        engine::Object* o = engine.FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<T>();
    }

    testsupport::TempDir dir;
};

TEST_F(CameraDocumentTest, EveryComponentReadsItsFieldsAndWiring) {
    auto& sliding = Find<PlayerSliding>("Main Camera");
    EXPECT_EQ(sliding.minMovementPoint, -4.0f);
    EXPECT_EQ(sliding.maxMovementPoint, 12.0f);
    EXPECT_EQ(sliding.movementPerNormUnit, 2.5f);
    EXPECT_EQ(CameraManager::instance->currentController(), &sliding);
    EXPECT_TRUE(CameraTableZoom::instance);

    auto& tray = Find<CameraFillZoomSpot>("Tray");
    EXPECT_EQ(tray.zoomPointOverride.Get(), engine.FindObject("TrayPose"));
    EXPECT_EQ(tray.fillAnchor.Get(), engine.FindObject("TrayAnchor"));
    EXPECT_TRUE(tray.trayPoint);
    EXPECT_TRUE(tray.clickOutsideToZoomOut);
    EXPECT_TRUE(tray.coll);
    EXPECT_EQ(tray.onZoomed.ConfiguredListenerCount(), 1u);
    // The list belongs to ZoomSpot, and the tray's CameraFillZoomSpot is entered there as one of
    // its kind.
    ASSERT_EQ(ZoomSpot::orderedInstances.size(), 1u);
    // Its configured listener hands the camera straight back.
    tray.Clicked();
    // Clicking zooms in and raises onZoomed, and the configured listener answers with ReleaseZoom
    // within the same call. So no spot is current by now and the sliding view is the controller
    // again, which proves the listener was really bound and not just counted.
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(CameraManager::instance->currentController(), &sliding);

    auto& door = Find<CutSceneTarget>("Door");
    EXPECT_EQ(door.timeToPoint, 0.5f);
    EXPECT_EQ(door.timeAtPoint, 1.5f);
    // Both keys have slopes of 1 and run from (0, 0) to (1, 1), so the curve is a straight line
    // and a quarter of the time gives a quarter of the way.
    EXPECT_FLOAT_EQ(door.movementCurve.Evaluate(0.25f), 0.25f);
    EXPECT_EQ(door.onEnd.ConfiguredListenerCount(), 1u);

    auto& face = Find<FaceCamera>("Bubble");
    EXPECT_FALSE(face.directionOnly);
    EXPECT_EQ(face.rotationOffset, glm::vec3(0, 180, 0));
    auto& place = Find<CameraRelativePosition>("Bubble");
    EXPECT_EQ(place.normPosition, glm::vec2(0.2f, 0.8f));
    EXPECT_EQ(place.distance, 6.0f);
}

TEST_F(CameraDocumentTest, TheIntroFliesTheTargetsUnderItsParent) {
    engine::Object* intro = nullptr;
    // Intro is still inactive and sits at the top level, so it is picked out of the scene's roots
    // by name.
    for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
        if (root->name == "Intro") {
            intro = root;
        }
    }
    ASSERT_NE(intro, nullptr);
    intro->SetActive(true);
    Step();
    EXPECT_TRUE(CutSceneCamera::inCutscene);
    auto* flight = intro->GetComponent<CutSceneCamera>();
    // Fatal, because the flight is followed further only if Door, the one target under Route, was
    // gathered.
    ASSERT_EQ(flight->cutScenePoints.size(), 1u);
    EXPECT_EQ(flight->currentTarget(), &Find<CutSceneTarget>("Door"));
    // Door takes 0.5 s to reach and is held for 1.5 s, 2 s in all. At 60 frames a second, 150
    // frames are 2.5 s, which leaves room for the flight to end.
    Step(150);
    EXPECT_FALSE(CutSceneCamera::inCutscene);
}

}  // namespace
