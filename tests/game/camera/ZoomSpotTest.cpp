/*
 * Checks zooming in on spots, the ordered registry of spots and the pose that fills the view with
 * an anchor. A tap or a direct call makes a spot current, which hands the camera to the zoom
 * controller and switches that spot's collider off; releasing it reverses both. The current spot
 * and the registry are static, so the tests read them through the classes. Event order is read
 * from the call log, which Take() empties between phases.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CameraScene.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraFillZoomSpot.h"
#include "game/camera/CutSceneCamera.h"
#include "support/PlacementExpect.h"

namespace {

using cameratest::CameraScene;
using placement::VecNear;
using touchtest::CallLog;

// This is a layer index, not a bit mask.
constexpr int customerLayer = LayerMasks::customerLayerIndex;

// Two tables side by side, each with its own close-up pose, and a customer standing behind the
// left one as the camera sees it from the overview.
class TablesScene : public CameraScene {
protected:
    TablesScene()
        : left(Spot("Left", leftAt, {-1, 1, 2}, look)),
          right(Spot("Right", rightAt, {1, 1, 2}, look)) {
        for (ZoomSpot* spot : {&left, &right}) {
            const std::string name = spot->object().name;
            spot->onZoomed.AddListener([this, name] { log->push_back(name + ":onZoomed"); });
            spot->onUnZoomed.AddListener([this, name] { log->push_back(name + ":onUnZoomed"); });
        }
        // Straight behind the left table along the overview's ray through its centre.
        const glm::vec3 behind = glm::normalize(leftAt) * 14.0f;
        // leftAt is about 10.05 long, so stretching it to 14 gives roughly {-1.39, 0, 13.93}. It
        // covers the same screen point as the table but lies about 4 units deeper, and Button is
        // given that z as its depth.
        Button("Customer", customerLayer, ScreenOf(behind), behind.z);
    }

    // Both halves matter: a spot could be current while another controller still had the camera.
    bool Shown(const ZoomSpot& spot) const {
        return CameraTableZoom::currentZoomSpot.Get() == &spot &&
               manager->currentController() == zoom;
    }
    bool CollEnabled(const ZoomSpot& spot) const { return spot.coll->enabled(); }

    static constexpr glm::vec3 leftAt{-1, 0, 10};
    static constexpr glm::vec3 rightAt{1, 0, 10};
    // The close-ups look a little down; from either, the other table is in view.
    static constexpr glm::vec3 look{0, -0.2f, 1};

    ZoomSpot& left;
    ZoomSpot& right;
};

TEST_F(TablesScene, ATapOnASpotZoomsInAndHandsThePressToTheCustomerBehindIt) {
    Down(0, ScreenOf(leftAt));
    Step();
    EXPECT_TRUE(Shown(left));
    EXPECT_FALSE(CollEnabled(left)) << "rays pass through a spot while it is shown";
    // The spot's own event comes first. With its collider off, the same press can then reach the
    // customer on the ray behind it.
    EXPECT_EQ(Take(), (CallLog{"Left:onZoomed", "Customer:SetMouseSource", "Customer:Clicked"}));
    // The touch now belongs to the customer, which is why lifting the finger sends UnSelected
    // there and not to the spot.
    EXPECT_EQ(controller->GetTouch(0)->buttonSelected.Get()->object().name, "Customer");

    Up(0, ScreenOf(leftAt));
    Settle();
    EXPECT_EQ(Take(), CallLog{"Customer:UnSelected"});
    EXPECT_TRUE(VecNear(cameraTransform().position(), {-1, 1, 2}));
    EXPECT_TRUE(VecNear(cameraTransform().forward(), glm::normalize(look)));
}

TEST_F(TablesScene, ASecondSpotTappedReturnsToTheOverviewInsteadOfSwitching) {
    Tap(ScreenOf(leftAt));
    Settle();
    // Discards the events of the first zoom, so that the next Take() shows what the second tap
    // alone caused.
    Take();
    Tap(ScreenOf(rightAt));
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(manager->currentController(), sliding);
    EXPECT_TRUE(CollEnabled(left));
    EXPECT_TRUE(CollEnabled(right));
    // No Right:onZoomed appears: the tap is spent on leaving the close-up, and a further tap is
    // needed to zoom in again.
    EXPECT_EQ(Take(), CallLog{"Left:onUnZoomed"});

    Settle();
    Tap(ScreenOf(rightAt));
    EXPECT_TRUE(Shown(right)) << "from the overview the second spot zooms in";
}

TEST_F(TablesScene, OverrideZoomSpotSwitchesStraightToItsSpot) {
    Tap(ScreenOf(leftAt));
    Take();
    right.OverrideZoomSpot();
    EXPECT_TRUE(Shown(right));
    EXPECT_TRUE(CollEnabled(left));
    // The old spot is told before the new one, and the overview is not visited in between.
    EXPECT_EQ(Take(), (CallLog{"Left:onUnZoomed", "Right:onZoomed"}));
}

TEST_F(TablesScene, AZoomAskedForByCodeDoesNotPressAgainWithAnOldPointer) {
    Tap(ScreenOf(leftAt));
    CameraTableZoom::ReleaseZoom();
    Settle();
    Take();
    // The earlier tap left a pointer over the customer. A zoom that replayed it would also log the
    // customer's SetMouseSource and Clicked.
    left.OverrideZoomSpot();
    EXPECT_TRUE(Shown(left));
    EXPECT_EQ(Take(), CallLog{"Left:onZoomed"});
}

TEST_F(TablesScene, ADestroyedSpotCountsAsNone) {
    Tap(ScreenOf(leftAt));
    Settle();
    engine.Destroy(&left.object());
    Step();
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_TRUE(CameraTableZoom::CanReleaseOnClickOutside());
    // With no spot the close-up looks down 15 degrees.
    const float down = 15.0f * 0.017453292f;
    // The constant turns degrees into radians. The sine of 15 degrees is about 0.259 and the
    // cosine about 0.966, so the expected forward is near {0, -0.259, 0.966}.
    EXPECT_TRUE(VecNear(zoom->CameraTargetForward(), {0, -std::sin(down), std::cos(down)}));
    // Destroying a spot also takes it out of the registry, leaving just the right one.
    EXPECT_EQ(ZoomSpot::orderedInstances.size(), 1u);

    Tap(ScreenOf(rightAt));
    EXPECT_TRUE(Shown(right));
}

TEST_F(TablesScene, NoSpotIsShownWithoutAZoomControllerACameraManagerOrDuringACutScene) {
    engine.Destroy(zoom);
    Step();
    EXPECT_FALSE(CameraTableZoom::SetCurrentZoomSpot({0, 0, 0}, &left));

    // This controller is on an object apart from the camera's and is refused; the one added to the
    // camera's object further down is accepted.
    auto* lone = engine.CreateObject("NoManager").AddComponent<CameraTableZoom>();
    EXPECT_FALSE(CameraTableZoom::SetCurrentZoomSpot({0, 0, 0}, &left));
    engine.Destroy(&lone->object());
    Step();

    // The fixture's pointer is replaced because the controller it named was destroyed above.
    zoom = camera->object().AddComponent<CameraTableZoom>();
    CutSceneCamera::inCutscene = true;
    EXPECT_FALSE(CameraTableZoom::SetCurrentZoomSpot({0, 0, 0}, &left));
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot) << "a refused spot is not left current";
    CutSceneCamera::inCutscene = false;
    // The same call succeeds once the flag is lowered, so the flag alone caused the refusal.
    EXPECT_TRUE(CameraTableZoom::SetCurrentZoomSpot({0, 0, 0}, &left));
}

// ---- The registry ----

class RegistryTest : public CameraScene {
protected:
    ZoomSpot& At(const std::string& name, float x) {
        engine::Object& o = engine.CreateObject(name);
        // Set before the component is added, so the spot already stands at its x when it enters
        // the registry.
        o.transform.SetPosition({x, 0, 0});
        return *o.AddComponent<ZoomSpot>();
    }
    static std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const auto& spot : ZoomSpot::orderedInstances) {
            names.push_back(spot->object().name);
        }
        return names;
    }
    // Turns a missing spot into "none", so a failed search shows up as a readable mismatch and not
    // as a null access.
    static std::string NameOf(const ZoomSpot* spot) {
        return spot != nullptr ? spot->object().name : "none";
    }
};

TEST_F(RegistryTest, SpotsAreKeptByWorldXAndSpotsAtTheSameXInCreationOrder) {
    At("A", 3);
    At("B", -1);
    ZoomSpot& c = At("C", 3);
    At("D", 0);
    At("E", -1);
    // By x the order is -1, -1, 0, 3, 3. B was made before E and A before C, which settles the two
    // ties.
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "E", "D", "A", "C"}));
    engine.Destroy(&c.object());
    Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "E", "D", "A"}));
}

TEST_F(RegistryTest, EverySpotStartsUnZoomed) {
    engine::Object& o = engine.CreateObject("Late");
    // The object must be inactive while the component is added, or the spot would start before the
    // listener could hear its onUnZoomed.
    o.SetActive(false);
    auto* spot = o.AddComponent<ZoomSpot>();
    int unZoomed = 0;
    spot->onUnZoomed.AddListener([&unZoomed] { ++unZoomed; });
    o.SetActive(true);
    EXPECT_EQ(unZoomed, 1);
}

// A jump first finds the spot nearest to fromX, then moves one place in the registry: from 0.5 the
// nearest is Middle at 0, and direction 1 leads to Left at -4. At either end the nearest spot
// itself is returned.
struct JumpCase {
    const char* name;
    float fromX;
    float direction;  // 0: NearestZoomSpotToX alone
    const char* expected;
};

void PrintTo(const JumpCase& c, std::ostream* out) {
    *out << c.name;
}

class JumpTest : public RegistryTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, JumpsGoToTheNeighbourOfTheNearestSpot) {
    const JumpCase& c = GetParam();
    // The spots are created out of x order on purpose of the tie case: x = 2 is 2 away from both
    // Middle and Right, and Middle wins by its place in the registry although Right is older.
    At("Right", 4);
    At("Left", -4);
    At("Middle", 0);
    const ZoomSpot* found = c.direction == 0 ? ZoomSpot::NearestZoomSpotToX(c.fromX)
                                             : ZoomSpot::ZoomSpotToJumpTo(c.fromX, c.direction);
    EXPECT_EQ(NameOf(found), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Spots, JumpTest,
                         ::testing::Values(JumpCase{"NearestFarLeft", -10, 0, "Left"},
                                           JumpCase{"NearestJustRightOfMiddle", 1, 0, "Middle"},
                                           JumpCase{"NearestTieGoesToTheEarlier", 2, 0, "Middle"},
                                           JumpCase{"NearestFarRight", 30, 0, "Right"},
                                           JumpCase{"PositiveJumpGoesToSmallerX", 0.5f, 1, "Left"},
                                           JumpCase{"NegativeJumpGoesToGreaterX", 0.5f, -1,
                                                    "Right"},
                                           JumpCase{"NoNeighbourOnTheLeft", -3, 1, "Left"},
                                           JumpCase{"NoNeighbourOnTheRight", 3, -1, "Right"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, WithoutSpotsThereIsNothingToFindOrJumpTo) {
    EXPECT_EQ(ZoomSpot::NearestZoomSpotToX(0), nullptr);
    EXPECT_EQ(ZoomSpot::ZoomSpotToJumpTo(0, 1), nullptr);
}

// ---- Filling the view ----

TEST_F(CameraScene, AFillSpotPutsTheCameraWhereTheAnchorsWidthSpansTheView) {
    engine::Object& anchor = engine.CreateObject("Anchor");
    anchor.transform.SetPosition({3, 1, 12});
    // A width of 4 centred on x = 3 puts the anchor's ends at x = 1 and x = 5.
    anchor.transform.SetLocalScale({4, 1, 1});
    engine::Object& pose = engine.CreateObject("Pose");
    pose.transform.LookAt({0, 0, 1});
    engine::Object& tray = engine.CreateObject("Tray");
    auto* spot = tray.AddComponent<CameraFillZoomSpot>();
    spot->zoomPointOverride = pose.ref();
    spot->fillAnchor = anchor.ref();

    spot->Clicked();
    Settle();
    // The anchor's two ends sit on the left and right edges of the view.
    EXPECT_NEAR(camera->WorldToViewportPoint({1, 1, 12}).x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToViewportPoint({5, 1, 12}).x, 1.0f, 1e-3f);
    // The pose is at height 0, yet the anchor at height 1 appears half way up, so the camera has
    // also moved to the anchor's height.
    EXPECT_NEAR(camera->WorldToViewportPoint({3, 1, 12}).y, 0.5f, 1e-3f);
}

}  // namespace
