// Animator controllers read from documents: shared while their asset is loaded, freed with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator_source.h"
#include "engine/data/assets.h"

namespace rd {
namespace {

TEST(AnimatorSourceTest, AControllerIsSharedWhileItsAssetIsLoadedAndFreedWithIt) {
    Assets::SetRoot(std::string(RD_SOURCE_DIR) + "/assets");
    Assets::UnloadUnused();
    auto first = LoadAnimatorController("Animations/Horse");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadAnimatorController("Animations/Horse"), first) << "parsed once, shared";

    std::weak_ptr<const AnimatorController> watch = first;
    first.reset();
    EXPECT_FALSE(watch.expired()) << "kept while the asset stays loaded";
    EXPECT_GE(Assets::UnloadUnused(), 1);
    EXPECT_TRUE(watch.expired()) << "UnloadUnused frees the controller with its asset";

    // An animator that still holds one keeps it; the next load parses the document again.
    auto held = LoadAnimatorController("Animations/Horse");
    Assets::UnloadUnused();
    ASSERT_NE(held, nullptr);
    EXPECT_GE(held->FindParameter("Run"), 0);
    auto again = LoadAnimatorController("Animations/Horse");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held);
    Assets::UnloadUnused();
}

}  // namespace
}  // namespace rd
