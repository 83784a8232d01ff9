/*
 * Writes a small scene document into a temporary folder, loads it through the engine and checks
 * the tutorial that results. The fixture registers the component types, writes the file and points
 * the resource root at the folder, all of which must happen before the test loads the scene. Every
 * sentence event calls the same answer sheet with a number of its own. The numbers gathered from
 * the sheet therefore show which events fired and in what order.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/documents/Documents.h"
#include "engine/files/Resources.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/tutorial/TutorialStatements.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// The tutorial's sentences as a scene document gives them: one child per sentence, its key and
// flag as values and its events wired to what the scene has (here, a sheet that tells which
// listener called it by the index it is given).
class TutorialDocumentTest : public testsupport::EngineTest {
protected:
    // The stream that writes Lesson.json is a temporary, so the file is closed at the end of that
    // statement and is complete by the time a test loads it.
    TutorialDocumentTest() {
        content::RegisterComponentTypes();
        const std::filesystem::path scenes = dir.path / "assets" / "scenes";
        std::filesystem::create_directories(scenes);
        std::ofstream(scenes / "Lesson.json") << R"({ "objects": [
          { "name": "Sheet", "components": [ { "type": "AnswerSheet" } ] },
          { "name": "Point" },
          { "name": "Tutorial",
            "components": [ { "type": "TutorialStatements", "questionPoint": "/Point" } ],
            "children": [
              { "name": "Welcome",
                "components": [ { "type": "Statement", "statement": "welcome",
                                  "autoContinue": true } ],
                "listeners": [
                  { "event": "Statement.onStart", "target": "/Sheet",
                    "call": "AnswerSheet.ButtonClicked", "args": [1] },
                  { "event": "Statement.onClick", "target": "/Sheet",
                    "call": "AnswerSheet.ButtonClicked", "args": [2] } ] },
              { "name": "Tray",
                "components": [ { "type": "Statement", "statement": "tray" } ],
                "listeners": [
                  { "event": "Statement.onStart", "target": "/Sheet",
                    "call": "AnswerSheet.ButtonClicked", "args": [3] } ] } ] } ] })";
        engine::Resources::SetRoot((dir.path / "assets").string());
    }
    // The root is static and outlives the fixture, so it is changed back here, while the folder it
    // points to still exists as a member.
    ~TutorialDocumentTest() override { engine::Resources::SetRoot(""); }

    testsupport::TempDir dir;
};

TEST_F(TutorialDocumentTest, SentencesComeFromTheChildrenInOrderWithTheirWiring) {
    engine::documents::RegisterAll(engine);
    engine.LoadScene("Lesson");
    Step();
    auto* tutorial = engine.FindObjectOfType<TutorialStatements>();
    auto* sheet = engine.FindObjectOfType<AnswerSheet>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(tutorial->statements.size(), 2u);
    EXPECT_EQ(tutorial->statements[0]->statement, "welcome");
    EXPECT_TRUE(tutorial->statements[0]->autoContinue);
    // The second sentence leaves autoContinue out of the document, so this checks the value it has
    // when nothing is given.
    EXPECT_FALSE(tutorial->statements[1]->autoContinue);
    EXPECT_EQ(tutorial->questionPoint.Get(), engine.FindObject("Point"));

    std::vector<int> heard;
    // The index is copied at each click, which keeps the whole sequence and not just the last
    // number.
    sheet->onClick.AddListener([&] { heard.push_back(sheet->buttonClickedIndex); });
    tutorial->NextStatment();  // the bubble templates are not in this folder: logged, not fatal
    EXPECT_EQ(heard, (std::vector<int>{1}));
    // Moving on first clicks the sentence being shown, which sends 2, and then starts the next
    // one, which sends 3. The first call had no sentence to leave and sent only the 1 of Welcome's
    // start.
    tutorial->NextStatment();
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
}

}  // namespace
