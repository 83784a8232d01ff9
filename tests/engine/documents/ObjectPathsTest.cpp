/*
 * Checks how FindByPath walks a small tree in which two siblings share the name SafeArea. Each row
 * gives a path, the object it starts from and the object it must reach, or null where nothing lies
 * at that path. A leading slash starts from the roots passed in, and other paths start from the
 * given object.
 */
#include "engine/documents/detail/ObjectPaths.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "support/EngineFixture.h"

namespace {

using engine::Object;

class ObjectPathsTest : public testsupport::EngineTest {
protected:
    // Canvas { SafeArea { Title, Button { Label } }, SafeArea (a second of that name) }, Manager
    Object& canvas = engine.CreateObject("Canvas");
    Object& safeArea = engine.CreateChild(canvas, "SafeArea");
    Object& title = engine.CreateChild(safeArea, "Title");
    Object& button = engine.CreateChild(safeArea, "Button");
    Object& label = engine.CreateChild(button, "Label");
    Object& secondSafeArea = engine.CreateChild(canvas, "SafeArea");
    Object& manager = engine.CreateObject("Manager");
    std::vector<Object*> roots{&canvas, &manager};
};

TEST_F(ObjectPathsTest, AbsoluteAndRelativePathsNameTheFirstObjectOfEachName) {
    struct Case {
        const char* path;
        Object* from;
        Object* expected;
    };
    // "../../../SafeArea/Title" climbs from Label through Button and SafeArea to Canvas, then goes
    // down into the first SafeArea, the one that has a Title. One more ".." would leave Canvas,
    // which has no parent, so "../../../.." gives null.
    const Case cases[] = {
        {"", &button, &button},
        {".", &button, &button},
        {"Label", &button, &label},
        {"..", &label, &button},
        {"../Title", &button, &title},
        {"../../../SafeArea/Title", &label, &title},
        {"../../Title", &label, &title},
        {"/Manager", &label, &manager},
        {"/Canvas/SafeArea/Button/Label", &manager, &label},
        {"/Canvas", &manager, &canvas},
        {"Canvas", &manager, nullptr},
        {"/Nowhere", &label, nullptr},
        {"/Canvas/SafeArea/Label", &manager, nullptr},
        {"Missing/Label", &button, nullptr},
        {"../../../..", &label, nullptr},
        {"/", &label, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine::detail::FindByPath(c.path, *c.from, roots), c.expected);
    }
    EXPECT_NE(&secondSafeArea, &safeArea);
}

}  // namespace
