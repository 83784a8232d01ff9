#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

namespace lifecycletest {

using Journal = std::vector<std::string>;

// Writes "<tag>:<step>" for each lifecycle step into a shared journal, then runs what `on`
// holds for that step ("Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable",
// "OnDestroy").
class Recorder : public engine::Component {
public:
    Recorder(std::shared_ptr<Journal> journal, std::string tag)
        : journal(std::move(journal)), tag(std::move(tag)) {}

    std::map<std::string, std::function<void(Recorder&)>, std::less<>> on;
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* step) {
        journal->push_back(tag + ":" + step);
        if (auto it = on.find(step); it != on.end()) {
            it->second(*this);
        }
    }
    std::shared_ptr<Journal> journal;
    std::string tag;
};

// An Engine whose objects get Recorders writing into one journal.
class RecorderTest : public testsupport::EngineTest {
protected:
    Recorder* Add(engine::Object& o, const std::string& tag) {
        return o.AddComponent<Recorder>(journal, tag);
    }
    // The journal so far, emptied.
    Journal Take() { return std::exchange(*journal, {}); }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

}  // namespace lifecycletest
