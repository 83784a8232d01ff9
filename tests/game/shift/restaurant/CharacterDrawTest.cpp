// The customers' bodies drawn in one call each, looking as they do limb by limb while they walk
// and sit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/render/FigureBatch.h"
#include "engine/render/RenderFixture.h"

namespace {

using engine::Object;

class CharacterDrawTest : public rendertest::GlTest {
protected:
    glm::ivec2 SurfaceSize() const override { return {240, 400}; }

    void SetUp() override {
        GlTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself.
        if (IsSkipped()) {
            return;
        }
        content::RegisterContent(engine);
    }

    // A frame in which no time passes, so the pose stays for the next one.
    engine::Picture Still() {
        // The zero time step is what makes two pictures comparable: the animator stays in place
        // while the batch is switched between them.
        Step(1, 0.0f);
        return renderer().Screenshot();
    }
};

TEST_F(CharacterDrawTest, EveryCharacterIsOneCallThatLooksLikeItsLimbsDrawnOneByOne) {
    const std::vector<Object*> characters = engine.LoadTemplateFolder("Prefabs/People/Characters");
    // Guards against an empty folder, with which the loop below would pass without checking
    // anything.
    ASSERT_GE(characters.size(), 4u);
    AddCamera({0, 1, -3});
    for (Object* character : characters) {
        Object& body = engine.Instantiate(*character);
        auto* animator = body.GetComponent<engine::Animator>();
        auto* batch = body.GetComponent<engine::FigureBatch>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(batch, nullptr);
        for (const char* pose : {"Walking", "Sitting"}) {
            SCOPED_TRACE(character->name + " " + pose);
            // Exactly one of the two flags is set for each pose, and the twenty frames that follow
            // let the animator move into it.
            animator->SetBool("Walking", pose == std::string("Walking"));
            animator->SetBool("Sitting", pose == std::string("Sitting"));
            Step(20);
            const engine::Picture merged = Still();
            EXPECT_EQ(renderer().stats().drawCalls, 1);
            // Without the batch the same pose takes six draw calls instead of one, and the
            // pictures must match pixel for pixel. The batch is switched on again afterwards, or
            // the next pose would be compared with itself.
            batch->SetEnabled(false);
            const engine::Picture limbs = Still();
            EXPECT_EQ(renderer().stats().drawCalls, 6);
            batch->SetEnabled(true);
            EXPECT_TRUE(merged.pixels == limbs.pixels);
        }
        engine.Destroy(&body);
        // Lets the destroyed body go before the next one is made, so that the call count covers a
        // single character.
        Step();
    }
}

}  // namespace
