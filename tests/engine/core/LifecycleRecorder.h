#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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

// Whether `tag`'s entries in the journal make one sound lifecycle: Awake first and once;
// OnEnable and OnDisable taking turns from OnEnable; Start once, while enabled, and Update /
// LateUpdate only after it while enabled; OnDestroy once, after the last OnDisable, and nothing
// after it. With `ended`, a Recorder that woke must have had its OnDestroy; without, it must not.
inline ::testing::AssertionResult OneLifecycle(const Journal& journal, const std::string& tag,
                                               bool ended) {
    bool awoken = false;
    bool enabled = false;
    bool started = false;
    bool destroyed = false;
    std::string steps;
    for (const std::string& entry : journal) {
        if (!entry.starts_with(tag + ":")) {
            continue;
        }
        const std::string step = entry.substr(tag.size() + 1);
        steps += " " + step;
        bool sound = !destroyed;
        if (step == "Awake") {
            sound = sound && !awoken;
            awoken = true;
        } else if (step == "OnEnable") {
            sound = sound && awoken && !enabled;
            enabled = true;
        } else if (step == "OnDisable") {
            sound = sound && enabled;
            enabled = false;
        } else if (step == "Start") {
            sound = sound && enabled && !started;
            started = true;
        } else if (step == "Update" || step == "LateUpdate") {
            sound = sound && enabled && started;
        } else if (step == "OnDestroy") {
            sound = sound && awoken && !enabled;
            destroyed = true;
        }
        if (!sound) {
            return ::testing::AssertionFailure()
                   << tag << ": " << step << " out of turn in" << steps;
        }
    }
    if (ended && awoken && !destroyed) {
        return ::testing::AssertionFailure() << tag << " woke but had no OnDestroy:" << steps;
    }
    if (!ended && destroyed) {
        return ::testing::AssertionFailure() << tag << " was destroyed:" << steps;
    }
    return ::testing::AssertionSuccess();
}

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
