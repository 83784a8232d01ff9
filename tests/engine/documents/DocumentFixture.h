/*
 * Gives document tests a real engine that reads from a temporary assets folder, and a component
 * that covers the kinds of value a document can set. A test writes its files with Put or
 * PutPicture, then calls Open, which registers the documents, loads the scene and steps the
 * engine. Found then fetches the objects to check. The order matters, as Open can only register
 * what has already been written. Probe's table is registered in the fixture's constructor, before
 * any document is read.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/documents/ComponentType.h"
#include "engine/documents/Documents.h"
#include "engine/events/Event.h"
#include "engine/files/Resources.h"
#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/util/AnimationCurve.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

namespace doctest {

// Documents use the strings paired with these values in Describe, not the enumerators' own names.
enum class Mood { Calm, Busy };

// Nests a struct within a struct, so that tests can reach two levels down with a path such as
// Probe.tuning.inner.depth.
struct Tuning {
    float gain = 0.0f;
    std::string label;
    struct Inner {
        int depth = 0;
    } inner;
};

// A component with a field of every kind documents read, two methods to call and an event.
class Probe : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float amount = 0.0f;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    engine::AnimationCurve curve;
    std::shared_ptr<const engine::Picture> picture;
    engine::AudioClip sound;
    Mood mood = Mood::Calm;
    Tuning tuning;
    engine::Ref<engine::Object> other;
    engine::Ref<Probe> peer;
    // Has the same C++ type as `other`. Only the call in Describe tells them apart: Field reads
    // the string as a path to an object, Template as the name of a template.
    engine::Ref<engine::Object> prefab;
    engine::Event<> onPoke;
    engine::Event<const std::string&> onSay;

    // This and the two lists below record the calls made by listeners. They are left out of
    // Describe, so a document cannot set them.
    int pokes = 0;
    std::vector<int> added;
    std::vector<std::string> heard;

    void Poke() { ++pokes; }
    void Add(int n) { added.push_back(n); }
    void Hear(std::string text) { heard.push_back(std::move(text)); }

    static void Describe(engine::ComponentType<Probe>& type) {
        // The error for an unknown name lists these in this order, as "expected one of Calm,
        // Busy".
        static constexpr std::pair<const char*, Mood> moods[] = {{"Calm", Mood::Calm},
                                                                 {"Busy", Mood::Busy}};
        type.Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("amount", &Probe::amount)
            .Field("label", &Probe::label)
            .Field("v2", &Probe::v2)
            .Field("v3", &Probe::v3)
            .Field("v4", &Probe::v4)
            .Field("curve", &Probe::curve)
            .Field("picture", &Probe::picture)
            .Field("sound", &Probe::sound)
            .Enum("mood", &Probe::mood, moods)
            .Struct("tuning", &Probe::tuning, &DescribeTuning)
            .Field("other", &Probe::other)
            .Field("peer", &Probe::peer)
            .Template("prefab", &Probe::prefab);
        type.Method("Poke", &Probe::Poke)
            .Method("Add", &Probe::Add)
            .Method("Hear", &Probe::Hear)
            .Event("onPoke", &Probe::onPoke)
            .Event("onSay", &Probe::onSay);
    }

private:
    static void DescribeInner(engine::FieldTableBuilder<Tuning::Inner>& inner) {
        inner.Field("depth", &Tuning::Inner::depth);
    }
    static void DescribeTuning(engine::FieldTableBuilder<Tuning>& tuning) {
        tuning.Field("gain", &Tuning::gain)
            .Field("label", &Tuning::label)
            .Struct("inner", &Tuning::inner, &DescribeInner);
    }
};

// A component no table was ever registered for.
class Unlisted : public engine::Component {};

// An engine whose assets folder is a fresh "assets" folder of the test's own, with the probe's
// table registered.
class DocumentTest : public testsupport::EngineTest {
protected:
    DocumentTest() {
        std::filesystem::create_directories(assets);
        engine::Resources::SetRoot(assets.string());
        engine::ComponentTypes::Register<Probe>("Probe");
    }
    // The root is a static setting that outlives this fixture, so it must not go on naming this
    // test's folder.
    ~DocumentTest() override { engine::Resources::SetRoot(""); }

    // Writes assets/<path>.json.
    void Put(const std::string& path, const std::string& text) const {
        const std::filesystem::path file = assets / (path + ".json");
        // Paths such as templates/Kit/Label lie in folders that may not exist yet, and an ofstream
        // does not create them.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Put returns.
        std::ofstream(file, std::ios::binary) << text;
    }

    void PutPicture(const std::string& path) const {
        // Two by two pixels at four bytes each make the 16 bytes.
        const engine::Picture picture(2, 2, std::vector<std::uint8_t>(16, 200));
        const auto png = engine::EncodePng(picture);
        const std::filesystem::path file = assets / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()),
                   static_cast<std::streamsize>(png->size()));
    }

    // Registers the documents written so far and loads `scene`.
    void Open(const std::string& scene) {
        engine::documents::RegisterAll(engine);
        engine.LoadScene(scene);
        Step();
    }

    // Never returns null: for a missing object it records a failure and creates a substitute, so
    // the test can go on. ASSERT_NE is no option here, as it needs a function returning void.
    engine::Object& Found(const char* name) {
        engine::Object* o = engine.FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr ? *o : engine.CreateObject("missing");
    }

    // Must stay above `assets`, whose initializer reads dir.path; members are initialized in the
    // order they are declared.
    testsupport::TempDir dir;
    std::filesystem::path assets = dir.path / "assets";
};

}  // namespace doctest
