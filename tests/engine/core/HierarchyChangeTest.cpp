/*
 * Changes the object tree from inside a parent's lifecycle callback, while the engine is still
 * activating or destroying that tree, and checks the order of steps that follows and which objects
 * are left. The main test walks a table: each case builds the same small hierarchy, hooks one step
 * of P, sets it off with SetActive or Destroy, and compares the journal. Entries drained from the
 * journal also pile up in `history`, so that whole lifecycles can be judged once a case is over.
 * Cases share one engine and the same names, so each must leave no live object behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LifecycleRecorder.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

using engine::Object;
using engine::Ref;
using lifecycletest::Journal;
using lifecycletest::OneLifecycle;

namespace {

// What P's callback does to the hierarchy, once.
enum class Change {
    MoveChildOut,     // A goes under the shelter S
    PullOutsiderIn,   // O goes under P
    DestroyChild,     // Destroy(B)
    DestroyOutsider,  // Destroy(O)
    CreateChild,      // a new child N of P, with a Recorder
    ToggleChild,      // A.SetActive(false), then A.SetActive(true)
};

struct Case {
    const char* what;
    // Doubles as the key into the Recorder's `on` map, so it must be spelled exactly as the
    // Recorder notes it, for instance "OnEnable". It also picks the trigger: "Awake" and
    // "OnEnable" are set off by SetActive, other values by Destroy.
    const char* step;  // P's step that makes the change
    Change change;
    // The journal of the step that runs P's callback: P's activation for Awake and OnEnable,
    // the frame that destroys P for OnDisable and OnDestroy; per-frame steps left out.
    Journal journal;
    // Listed in the order A, B, O, N, because the test collects the names in that order and
    // compares the vectors element by element.
    std::vector<std::string> survivors;  // of A, B, O and N, after that frame
};

// P with children A and B, an outsider O and a shelter S, all Recorders but S.
class HierarchyChangeTest : public lifecycletest::RecorderTest {
protected:
    // P's active state is set before its Recorder is added and before its children exist. With
    // `parentActive` false, P, A and B therefore stay asleep until the test activates P, which
    // leaves time to install a hook. O is active either way and wakes here, so its entries must be
    // drained before a journal is compared.
    void Build(bool parentActive) {
        shelter = &engine.CreateObject("S");
        Add(engine.CreateObject("O"), "O");
        Object& p = engine.CreateObject("P");
        p.SetActive(parentActive);
        parent = Add(p, "P");
        Add(engine.CreateChild(p, "A"), "A");
        Add(engine.CreateChild(p, "B"), "B");
    }

    // Looks at scene roots and their direct children, which is deep enough here: A moved under S
    // is still at the second level. It ignores the active state, so it can return children of an
    // inactive P, which FindObject would pass over. Callers in Make use the result unchecked, so
    // the name must exist.
    Object* Named(const std::string& name) const {
        for (Object* root : engine.Roots(engine::ObjectHome::Scene)) {
            if (root->name == name) {
                return root;
            }
            for (std::size_t i = 0; i < root->childCount(); ++i) {
                if (root->GetChild(i)->name == name) {
                    return root->GetChild(i);
                }
            }
        }
        return nullptr;
    }

    // Runs inside P's callback, so the engine is partway through its walk over P's tree when these
    // calls arrive.
    void Make(Change change) {
        Object& p = parent->object();
        switch (change) {
            case Change::MoveChildOut:
                Named("A")->SetParent(shelter);
                break;
            case Change::PullOutsiderIn:
                Named("O")->SetParent(&p);
                break;
            case Change::DestroyChild:
                engine.Destroy(Named("B"));
                break;
            case Change::DestroyOutsider:
                engine.Destroy(Named("O"));
                break;
            case Change::CreateChild:
                // The Recorder is added after N is in the tree, so N wakes at this point if P is
                // active: in the Awake case "N:Awake" and "N:OnEnable" land between "P:Awake" and
                // "P:OnEnable".
                Add(engine.CreateChild(p, "N"), "N");
                break;
            case Change::ToggleChild:
                // Off and on again leaves A's own flag as it was. During P's Awake this wakes A
                // early, ahead of P's OnEnable, and the engine's walk must then not wake it a
                // second time.
                Named("A")->SetActive(false);
                Named("A")->SetActive(true);
                break;
        }
    }

    // The journal since the last call, kept in `history` too.
    Journal Drain() {
        Journal taken = Take();
        // Per-frame steps go into the history as well: OneLifecycle accepts an Update only after a
        // Start, so dropping Start here would make sound lifecycles fail.
        history.insert(history.end(), taken.begin(), taken.end());
        return taken;
    }

    // The same without the per-frame steps.
    Journal DrainChanges() {
        Journal kept;
        for (const std::string& entry : Drain()) {
            // The colon is part of each suffix, so ":Update" does not match "P:LateUpdate", which
            // needs its own test.
            if (!entry.ends_with(":Start") && !entry.ends_with(":Update") &&
                !entry.ends_with(":LateUpdate")) {
                kept.push_back(entry);
            }
        }
        return kept;
    }

    Object* shelter = nullptr;
    lifecycletest::Recorder* parent = nullptr;
    Journal history;  // of the whole case
};

// Activation goes object by object, parent first: each one gets Awake and OnEnable before the next
// is reached.
const Journal activation = {"P:Awake",    "P:OnEnable", "A:Awake",
                            "A:OnEnable", "B:Awake",    "B:OnEnable"};
// Destruction goes in two passes: the whole tree is disabled before the first OnDestroy. A change
// made in OnDisable and one made in OnDestroy therefore meet the children in different states.
const Journal teardown = {"P:OnDisable", "A:OnDisable", "B:OnDisable",
                          "P:OnDestroy", "A:OnDestroy", "B:OnDestroy"};

// Takes `first` by value, so the shared `teardown` can be extended for one case without being
// altered for the others.
Journal Then(Journal first, const Journal& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

TEST_F(HierarchyChangeTest, CallbacksMayChangeTheHierarchyAndEveryLifecycleStaysWhole) {
    // A destroy asked for during activation does not show in the compared journal: B still gets
    // Awake and OnEnable, and its absence shows in the survivors after the next frame. In the
    // OnDisable and OnDestroy cases the journal covers the whole frame, so a destroyed O appears
    // there, after P's complete teardown, while an O pulled into P is torn down along with P's
    // tree.
    const Case cases[] = {
        {"Awake moves a child out",
         "Awake",
         Change::MoveChildOut,
         {"P:Awake", "A:Awake", "A:OnEnable", "P:OnEnable", "B:Awake", "B:OnEnable"},
         {"A", "B", "O"}},
        {"Awake pulls an outsider in",
         "Awake",
         Change::PullOutsiderIn,
         activation,
         {"A", "B", "O"}},
        {"Awake destroys a child", "Awake", Change::DestroyChild, activation, {"A", "O"}},
        {"Awake destroys an outsider", "Awake", Change::DestroyOutsider, activation, {"A", "B"}},
        {"Awake creates a child",
         "Awake",
         Change::CreateChild,
         {"P:Awake", "N:Awake", "N:OnEnable", "P:OnEnable", "A:Awake", "A:OnEnable", "B:Awake",
          "B:OnEnable"},
         {"A", "B", "O", "N"}},
        {"Awake toggles a child",
         "Awake",
         Change::ToggleChild,
         {"P:Awake", "A:Awake", "A:OnEnable", "P:OnEnable", "B:Awake", "B:OnEnable"},
         {"A", "B", "O"}},

        {"OnEnable moves a child out",
         "OnEnable",
         Change::MoveChildOut,
         activation,
         {"A", "B", "O"}},
        {"OnEnable pulls an outsider in",
         "OnEnable",
         Change::PullOutsiderIn,
         activation,
         {"A", "B", "O"}},
        {"OnEnable destroys a child", "OnEnable", Change::DestroyChild, activation, {"A", "O"}},
        {"OnEnable destroys an outsider",
         "OnEnable",
         Change::DestroyOutsider,
         activation,
         {"A", "B"}},
        {"OnEnable creates a child",
         "OnEnable",
         Change::CreateChild,
         {"P:Awake", "P:OnEnable", "N:Awake", "N:OnEnable", "A:Awake", "A:OnEnable", "B:Awake",
          "B:OnEnable"},
         {"A", "B", "O", "N"}},
        {"OnEnable toggles a child", "OnEnable", Change::ToggleChild, activation, {"A", "B", "O"}},

        // The child moved out had not been reached yet: nothing happens to it.
        {"OnDisable moves a child out",
         "OnDisable",
         Change::MoveChildOut,
         {"P:OnDisable", "B:OnDisable", "P:OnDestroy", "B:OnDestroy"},
         {"A", "O"}},
        {"OnDisable pulls an outsider in",
         "OnDisable",
         Change::PullOutsiderIn,
         {"P:OnDisable", "O:OnDisable", "A:OnDisable", "B:OnDisable", "P:OnDestroy", "A:OnDestroy",
          "B:OnDestroy", "O:OnDestroy"},
         {}},
        {"OnDisable destroys a child", "OnDisable", Change::DestroyChild, teardown, {"O"}},
        {"OnDisable destroys an outsider",
         "OnDisable",
         Change::DestroyOutsider,
         Then(teardown, {"O:OnDisable", "O:OnDestroy"}),
         {}},
        // Made inside a dying object, the child never wakes.
        {"OnDisable creates a child", "OnDisable", Change::CreateChild, teardown, {"O"}},
        {"OnDisable toggles a child", "OnDisable", Change::ToggleChild, teardown, {"O"}},

        // Disabled with the rest, the child moved out is enabled again where it lands.
        {"OnDestroy moves a child out",
         "OnDestroy",
         Change::MoveChildOut,
         {"P:OnDisable", "A:OnDisable", "B:OnDisable", "P:OnDestroy", "A:OnEnable", "B:OnDestroy"},
         {"A", "O"}},
        {"OnDestroy pulls an outsider in",
         "OnDestroy",
         Change::PullOutsiderIn,
         {"P:OnDisable", "A:OnDisable", "B:OnDisable", "P:OnDestroy", "O:OnDisable", "A:OnDestroy",
          "B:OnDestroy", "O:OnDestroy"},
         {}},
        {"OnDestroy destroys a child", "OnDestroy", Change::DestroyChild, teardown, {"O"}},
        {"OnDestroy destroys an outsider",
         "OnDestroy",
         Change::DestroyOutsider,
         Then(teardown, {"O:OnDisable", "O:OnDestroy"}),
         {}},
        {"OnDestroy creates a child", "OnDestroy", Change::CreateChild, teardown, {"O"}},
        {"OnDestroy toggles a child", "OnDestroy", Change::ToggleChild, teardown, {"O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string step = c.step;
        const bool atActivation = step == "Awake" || step == "OnEnable";
        // A left-over "A:Awake" from the previous case would make this case's Awake look like a
        // second one.
        history.clear();
        // Activation cases begin with P inactive, so its first Awake comes after the hook is in
        // place. The other cases need P awake and enabled before it is destroyed.
        Build(!atActivation);
        // The lambda is mutable because `done` lives inside it. The flag is set before Make, so a
        // change that leads back to the same step cannot start over.
        parent->on[step] = [this, change = c.change, done = false](auto&) mutable {
            if (!done) {
                done = true;
                Make(change);
            }
        };
        if (atActivation) {
            // Moves the entries from Build, such as "O:Awake", out of the way of the comparison
            // below.
            Drain();
            parent->object().SetActive(true);
            EXPECT_EQ(DrainChanges(), c.journal);
            // Carries out a Destroy requested in the callback, so the survivors are counted after
            // it has taken effect.
            Step();
        } else {
            // One ordinary frame first, so the active objects have had Start and Update before the
            // teardown begins.
            Step();
            Drain();
            engine.Destroy(&parent->object());
            Step();
            EXPECT_EQ(DrainChanges(), c.journal);
        }

        std::vector<std::string> survivors;
        // FindObject passes over inactive objects, so a child moved out of a dying P counts as a
        // survivor only if it is active where it landed.
        for (const char* name : {"A", "B", "O", "N"}) {
            if (engine.FindObject(name) != nullptr) {
                survivors.emplace_back(name);
            }
        }
        EXPECT_EQ(survivors, c.survivors);
        if (c.change == Change::MoveChildOut) {
            ASSERT_NE(Named("A"), nullptr);
            EXPECT_EQ(Named("A")->parent(), shelter);
        }
        // Survivors keep working, and switching them off and on again wakes nothing twice.
        for (const std::string& name : survivors) {
            Object* o = engine.FindObject(name);
            o->SetActive(false);
            o->SetActive(true);
        }
        // Lets the objects just switched back on run a frame, so that a repeated Start would show
        // up in the history.
        Step();
        Drain();
        for (const std::string& name : survivors) {
            EXPECT_TRUE(OneLifecycle(history, name, false));
        }

        // Destroying the roots takes their children along, S and P included.
        for (Object* root : engine.Roots(engine::ObjectHome::Scene)) {
            engine.Destroy(root);
        }
        Step();
        EXPECT_EQ(engine.LiveObjectCount(), 0u);
        Drain();
        // A tag without entries passes, since OneLifecycle demands an OnDestroy only from a
        // Recorder that woke. That covers N where it was never made, or was made in a dying P.
        for (const char* tag : {"P", "A", "B", "O", "N"}) {
            EXPECT_TRUE(OneLifecycle(history, tag, true));
        }
    }
}

// Destroys P and tries three moves from within A's OnDestroy, when P's has already run and B's is
// still to come. The two refused moves must each log an error naming the object, and must not
// rescue it.
TEST_F(HierarchyChangeTest, AnObjectWhoseDestructionHasBegunCannotBeMoved) {
    Build(true);
    Step();
    Object* a = Named("A");
    Object* b = Named("B");
    // In A's OnDestroy, A itself and P (done before it) are past moving; B, not yet reached,
    // can still leave.
    Object& p = parent->object();
    // The locals are captured by reference, which holds because the hook runs within the Step
    // below.
    a->GetComponent<lifecycletest::Recorder>()->on["OnDestroy"] = [&](auto&) {
        a->SetParent(shelter);
        p.SetParent(shelter);
        b->SetParent(shelter);
    };
    engine::LogCapture log;
    engine.Destroy(&p);
    Step();
    EXPECT_TRUE(log.ContainsError("cannot move \"A\": its destruction has begun"));
    EXPECT_TRUE(log.ContainsError("cannot move \"P\": its destruction has begun"));
    EXPECT_EQ(engine.FindObject("A"), nullptr);
    EXPECT_EQ(engine.FindObject("P"), nullptr);
    // Being found at all shows that B is active again: it was disabled with the rest of P's tree
    // before A's OnDestroy ran.
    ASSERT_NE(engine.FindObject("B"), nullptr);
    EXPECT_EQ(engine.FindObject("B")->parent(), shelter);
    const Journal all = Take();
    EXPECT_TRUE(OneLifecycle(all, "A", true));
    EXPECT_TRUE(OneLifecycle(all, "B", false));
}

}  // namespace
