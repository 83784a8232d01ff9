#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/PlayerSliding.h"
#include "game/input/ClickableButton.h"
#include "game/input/UIGraphicRaycastCatcher.h"
#include "game/input/UnitTouchController.h"
#include "support/EngineFixture.h"

namespace touchtest {

using CallLog = std::vector<std::string>;

// A clickable that writes "label:Call" into a log the whole scene shares, so the order of calls
// across objects shows.
template <class Base>
class Recording : public Base {
public:
    std::shared_ptr<CallLog> log;
    std::string label;
    // GetCollider gives the object's box instead of none.
    bool useCollider = false;
    // While held, the object moves to stay under the pointer at its depth, as a dragged plate.
    bool followPointer = false;
    bool sourceSetWhenClicked = false;

    void SetMouseSource(std::shared_ptr<MouseSource> source) override {
        Note(source ? "SetMouseSource" : "SetMouseSource(none)");
        Base::SetMouseSource(std::move(source));
    }
    void Clicked() override {
        Note("Clicked");
        held = true;
        sourceSetWhenClicked = this->mouseSource != nullptr;
    }
    engine::Collider* GetCollider() override {
        return useCollider ? this->object().template GetComponent<engine::BoxCollider>() : nullptr;
    }
    void Released() override {
        Note("Released");
        Base::Released();
    }
    void UnSelected() override {
        Note("UnSelected");
        held = false;
    }

protected:
    void Update() override {
        if (!followPointer || !held) {
            return;
        }
        const engine::Ray ray = this->mouseSource->WorldRay();
        const float depth = this->object().transform.position().z;
        this->object().transform.SetPosition(
            ray.GetPoint((depth - ray.origin.z) / ray.direction.z));
    }

private:
    void Note(const char* call) { log->push_back(label + ":" + call); }

    bool held = false;
};

using RecordingButton = Recording<ClickableButton>;
using RecordingSliding = Recording<PlayerSliding>;

// A scene seen by a main camera at the origin looking down +z, on the 1080x1920 screen, with a
// UnitTouchController, driven through the engine's real input: events queued on the input
// service are applied in the next frame's input step, handed to the UI, then read by the
// controller in Update.
class TouchScene : public testsupport::EngineTest {
protected:
    TouchScene() {
        engine.Service<engine::InputService>();
        camera = engine.CreateObject("Main Camera").AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        controller = engine.CreateObject("Touch").AddComponent<UnitTouchController>();
    }

    // A unit box on `layer`, `depth` units in front of the camera under the screen point.
    engine::Object& Box(const std::string& name, int layer, glm::vec2 at, float depth = 10.0f) {
        engine::Object& box = engine.CreateObject(name);
        box.SetLayer(layer);
        box.transform.SetPosition(camera->ScreenToWorldPoint({at.x, at.y, depth}));
        box.AddComponent<engine::BoxCollider>();
        return box;
    }

    template <class Base = ClickableButton>
    Recording<Base>& Button(const std::string& label, int layer, glm::vec2 at,
                            float depth = 10.0f) {
        auto* button = Box(label, layer, at, depth).AddComponent<Recording<Base>>();
        button->log = log;
        button->label = label;
        return *button;
    }

    RecordingSliding& Sliding() {
        auto* sliding = engine.CreateObject("Sliding").AddComponent<RecordingSliding>();
        sliding->log = log;
        sliding->label = "Sliding";
        PlayerSliding::instance = engine::Ref(sliding);
        return *sliding;
    }

    // A screen-space canvas with one image per rectangle (screen pixels).
    engine::Object& UiPanel(const std::vector<engine::Rect>& images, int sortingOrder = 0) {
        engine::Object& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        for (const engine::Rect& r : images) {
            engine::Object& image = engine.CreateChild(canvas, "Image");
            engine::RectTransform& rect = engine::RectTransform::Of(image);
            rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            rect.SetPivot({0.0f, 0.0f});
            rect.SetSizeDelta(r.size());
            rect.SetAnchoredPosition(r.min());
            image.AddComponent<engine::Image>();
        }
        return canvas;
    }

    // The same with a catcher on the canvas.
    UIGraphicRaycastCatcher& UiCanvas(const std::vector<engine::Rect>& images,
                                      int sortingOrder = 0) {
        return *UiPanel(images, sortingOrder).AddComponent<UIGraphicRaycastCatcher>();
    }

    static void Queue(engine::InputEvent event) {
        engine::InputService::Current().Queue(std::move(event));
    }
    static void Down(int finger, glm::vec2 at) {
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, finger, at));
    }
    static void Move(int finger, glm::vec2 to) {
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerMove, finger, to));
    }
    // Where the finger is: a lift elsewhere would move it first.
    static void Up(int finger, glm::vec2 at) {
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerUp, finger, at));
    }
    static void MouseDown(glm::vec2 at) {
        Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseDown, at));
    }
    static void MouseMove(glm::vec2 to) {
        Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseMove, to));
    }
    static void MouseUp(glm::vec2 at) {
        Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseUp, at));
    }

    // The held object's name; "" for none.
    static std::string NameOf(const ClickableButton* held) {
        return held != nullptr ? held->object().name : "";
    }

    // The calls logged since the previous Take.
    CallLog Take() { return std::exchange(*log, {}); }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    engine::Camera* camera = nullptr;
    UnitTouchController* controller = nullptr;
};

}  // namespace touchtest
