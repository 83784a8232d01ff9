/*
 * Checks that a label which has already been drawn gives, after a change, the same geometry as a
 * label that got the same change before its first draw. Each case makes two canvases, draws one of
 * them early, applies one change to both labels and then compares the draw lists, the character
 * counts and the preferred sizes. Both sides are computed live, so no coordinates are stored and a
 * new font or layout rule needs no new expected values.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Text.h"

using engine::DrawList;
using engine::Object;
using engine::Text;

namespace {

class TextRelayoutTest : public uitest::UiTest {
protected:
    static DrawList Draw(engine::Canvas& canvas) {
        DrawList list;
        canvas.BuildDrawList(list);
        return list;
    }

    // A canvas holding one label of "12:00 Борщ", 600 x 200 pixels.
    Text& MakeLabel(const char* name) {
        engine::Canvas& canvas = MakeCanvas(name);
        Text* label = MakeRect(canvas.object(), "label", {50, 50, 600, 200}).AddComponent<Text>();
        label->text = "12:00 Борщ";
        return *label;
    }

    // An ASSERT leaves only this helper, not the test that called it, and needs a void return
    // type. The vertex counts are compared first so that the loop can't read past the end of the
    // shorter list.
    static void ExpectSameGeometry(const DrawList& actual, const DrawList& expected) {
        ASSERT_EQ(actual.vertices.size(), expected.vertices.size());
        ASSERT_EQ(actual.indices, expected.indices);
        for (std::size_t i = 0; i < actual.vertices.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual.vertices[i].position, expected.vertices[i].position);
            EXPECT_EQ(actual.vertices[i].uv, expected.vertices[i].uv);
            EXPECT_EQ(actual.vertices[i].colour, expected.vertices[i].colour);
        }
    }
};

// A label drawn once and then changed draws what a label made with the new settings draws.
TEST_F(TextRelayoutTest, AChangedLabelDrawsLikeAFreshOne) {
    // The change runs once on each label, so it must depend on nothing but the Text it is given.
    struct Case {
        std::string name;
        std::function<void(Text&)> change;
    };
    const std::vector<Case> cases = {
        {"same length text", [](Text& t) { t.text = "12:01 Борщ"; }},
        {"longer text", [](Text& t) { t.text = "12:00 Борщ український з пампушками"; }},
        {"font size", [](Text& t) { t.fontSize = 56.0f; }},
        {"colour", [](Text& t) { t.colour = glm::vec4(0.8f, 0.3f, 0.2f, 0.5f); }},
        {"tint", [](Text& t) { t.tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.25f); }},
        {"alignment",
         [](Text& t) {
             t.horizontalAlignment = engine::HorizontalAlignment::Right;
             t.verticalAlignment = engine::VerticalAlignment::Bottom;
         }},
        {"line spacing",
         [](Text& t) {
             // The line break gives the spacing a second line to act on.
             t.text = "12:00\nБорщ";
             t.lineSpacing = 1.5f;
         }},
        {"narrower rectangle",
         [](Text& t) {
             engine::RectTransform::Of(t.object()).SetSizeDelta({120, 200});
         }},
        {"wrapping off",
         [](Text& t) {
             // The same narrow rectangle as in the case before, so that wrapping is the one
             // difference between the two.
             engine::RectTransform::Of(t.object()).SetSizeDelta({120, 200});
             t.wrap = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This label is drawn before the change and the result is dropped. Without that draw both
        // labels would be laid out for the first time, and the comparison would prove nothing
        // about relayout.
        Text& reused = MakeLabel("reused");
        (void)Draw(*reused.object().parent()->GetComponent<engine::Canvas>());
        c.change(reused);
        Text& fresh = MakeLabel("fresh");
        c.change(fresh);
        const DrawList expected = Draw(*fresh.object().parent()->GetComponent<engine::Canvas>());
        const DrawList after = Draw(*reused.object().parent()->GetComponent<engine::Canvas>());
        ExpectSameGeometry(after, expected);
        EXPECT_EQ(reused.layout().chars().size(), fresh.layout().chars().size());
        EXPECT_EQ(reused.layout().preferredSize(), fresh.layout().preferredSize());
        // Going through the root removes the canvas together with its label. A frame then runs
        // before the next case makes canvases with the same names.
        engine.Destroy(&reused.object().Root());
        engine.Destroy(&fresh.object().Root());
        Step();
    }
}

}  // namespace
