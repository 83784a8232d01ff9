// A main menu or chooser document that lacks a part it needs is a fault of the document, named
// with the file, the JSON pointer and what to set; the scene does not load, nothing crashes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "content/ComponentTypes.h"
#include "engine/documents/DocumentFixture.h"
#include "engine/util/Log.h"

namespace {

// One difficulty row as JSON. References are paths from the row down, with the component's type
// after the `#`: "Tips/Amount#Text" is the Text on Amount below Tips.
std::string Row(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "Button" },
        { "type": "MainMenuDifficultyButtonChoice", "waiter": "", "lockVisual": "Lock",
          "difficultyText": "Label#Text", "masteredCheck": "Check", "tipsAmount": "Tips/Amount#Text" } ],
      "children": [ { "name": "Lock" }, { "name": "Label", "components": [ { "type": "Text" } ] },
                    { "name": "Check" },
                    { "name": "Tips", "children": [ { "name": "Amount", "components": [ { "type": "Text" } ] } ] } ] })";
}

// Yields two sibling objects, Chooser and Tint, because "/Tint" is looked up from the scene's
// roots. The result only makes sense inside an object list, and `rows` must already be joined with
// commas.
std::string Chooser(const std::string& rows) {
    return R"({ "name": "Chooser", "components": [ { "type": "MainMenuDifficultyChooser",
        "buttonsParent": "Rows", "catagoryName": "Title#Text", "bgTint": "/Tint" } ],
      "children": [ { "name": "Title", "components": [ { "type": "Text" } ] },
                    { "name": "Rows", "children": [ )" +
           rows + " ] } ] }, { \"name\": \"Tint\" }";
}

// `checks` ends the component's fields, so it must not end in a comma. The objects C1 to C3 are
// there whatever it holds, so leaving a check out drops the reference alone.
std::string Card(const std::string& checks) {
    return R"({ "name": "Card", "components": [ { "type": "Image" },
        { "type": "MainMenuCatagoryCell", "imageDisplayer": "Picture#Image", "catagoryName": "Name#Text",
          "lockedTint": "Tint#Image", )" +
           checks + R"( } ],
      "children": [ { "name": "Picture", "components": [ { "type": "Image" } ] },
                    { "name": "Name", "components": [ { "type": "Text" } ] },
                    { "name": "Tint", "components": [ { "type": "Image" } ] },
                    { "name": "C1", "components": [ { "type": "Image" } ] },
                    { "name": "C2", "components": [ { "type": "Image" } ] },
                    { "name": "C3", "components": [ { "type": "Image" } ] } ] })";
}

const std::string allChecks =
    R"("lvl1Check": "C1#Image", "lvl2Check": "C2#Image", "lvl3Check": "C3#Image")";

// The menu with its grid; `menuFields` are the MainMenuManager's references.
std::string Menu(const std::string& menuFields, const std::string& card,
                 const std::string& highlightUnder = "Content") {
    // The highlight goes beside the card for "Content" and beside Content itself for "Grid"; with
    // another value it is left out.
    const std::string highlight =
        R"({ "name": "Highlight", "components": [ { "type": "Image" } ] })";
    const std::string content =
        R"({ "name": "Content", "components": [ { "type": "MoveCurveAnimation" } ],
        "children": [ )" +
        card + (highlightUnder == "Content" ? ", " + highlight : "") + " ] }";
    // Menu comes first among the three root objects, which makes its manager
    // /objects/0/components/0 in the expected messages.
    return R"({ "name": "Menu", "components": [ { "type": "MainMenuManager", )" + menuFields +
           R"( } ] }, { "name": "Grid", "children": [ )" + content +
           (highlightUnder == "Grid" ? ", " + highlight : "") +
           R"( ] }, { "name": "Label", "components": [ { "type": "Text" }, { "type": "SetLocalizedText" } ] })";
}

// No object lies at "/Highlight": each case replaces it with a real path or removes the field. The
// cases search for pieces of this text, so its spacing and commas must match theirs.
const std::string menuFields =
    R"("prototypeCell": "/Grid/Content/Card", "selectionHighlight": "/Highlight",
       "contents": "/Grid/Content", "pickCatagoryText": "/Label")";

std::string Scene(const std::string& objects) {
    return R"({ "objects": [ )" + objects + " ] }";
}

// Changes the first match only. `from` must occur in the text: otherwise find gives npos and
// replace throws std::out_of_range, which would end the program while the cases are being built,
// before any test runs.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct Case {
    const char* name;
    std::string scene;
    // A piece of the message is enough, such as "found 4".
    const char* fault;  // null: the scene loads
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// These strings must stay above `cases`: globals in one source file are built from top to bottom,
// and the table copies from them.
const std::string threeRows = Row("R0") + ", " + Row("R1") + ", " + Row("R2");
const std::string goodMenu =
    Menu(Replace(menuFields, "/Highlight", "/Grid/Content/Highlight"), Card(allChecks));

// The faulty documents each break one thing and keep the rest whole, so the error can only come
// from that part. In HighlightAwayFromTheCards, for example, the reference does lead to an object,
// which merely sits one level too high.
const Case cases[] = {
    {"SoundMenuAndChooser", Scene(goodMenu + ", " + Chooser(threeRows)), nullptr},
    {"TwoDifficulties", Scene(Chooser(Row("R0") + ", " + Row("R1"))),
     "assets/scenes/Bad.json: /objects/0/components/0: MainMenuDifficultyChooser: exactly three "
     "MainMenuDifficultyButtonChoice are needed below buttonsParent (difficulties 0, 1, 2), "
     "found 2"},
    {"FourDifficulties", Scene(Chooser(threeRows + ", " + Row("R3"))), "found 4"},
    {"NoHighlight",
     Scene(
         Menu(Replace(menuFields, R"("selectionHighlight": "/Highlight",)", ""), Card(allChecks))),
     "assets/scenes/Bad.json: /objects/0/components/0: MainMenuManager: selectionHighlight is "
     "not set"},
    {"HighlightAwayFromTheCards",
     Scene(Menu(Replace(menuFields, "/Highlight", "/Grid/Highlight"), Card(allChecks), "Grid")),
     "selectionHighlight must lie beside prototypeCell"},
    {"NoContents",
     Scene(Menu(Replace(Replace(menuFields, R"("contents": "/Grid/Content",)", ""), "/Highlight",
                        "/Grid/Content/Highlight"),
                Card(allChecks))),
     "MainMenuManager: contents is not set"},
    {"CardWithoutItsLastCheck",
     Scene(Menu(Replace(menuFields, "/Highlight", "/Grid/Content/Highlight"),
                Card(R"("lvl1Check": "C1#Image", "lvl2Check": "C2#Image")"))),
     "MainMenuCatagoryCell: lvl3Check is not set"},
};

class MainMenuConfigurationTest : public doctest::DocumentTest,
                                  public ::testing::WithParamInterface<Case> {};

TEST_P(MainMenuConfigurationTest, AMissingPartIsADocumentFault) {
    content::RegisterComponentTypes();
    // Kept is opened first so that there is a scene to remain in when Bad is refused.
    Put("scenes/Kept", R"({ "objects": [ { "name": "Kept" } ] })");
    Put("scenes/Bad", GetParam().scene);
    Open("Kept");
    // The errors are expected, so they are kept off stderr during the load. Echo comes back on
    // before the checks, which may return early.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    engine.LoadScene("Bad");
    Step(2);
    engine::Log::SetEchoToStderr(true);
    if (GetParam().fault == nullptr) {
        EXPECT_EQ(engine.ActiveSceneName(), "Bad");
        EXPECT_FALSE(log.ContainsError("Bad.json"));
        return;
    }
    // The function that joins the log runs only when the expectation fails, to show what was
    // logged instead.
    EXPECT_TRUE(log.ContainsError(GetParam().fault)) << [&] {
        std::string all;
        for (const auto& entry : log.Entries()) {
            all += entry.message + "\n";
        }
        return all;
    }();
    // A refused document must leave the earlier scene active.
    EXPECT_EQ(engine.ActiveSceneName(), "Kept");
}

INSTANTIATE_TEST_SUITE_P(Documents, MainMenuConfigurationTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
