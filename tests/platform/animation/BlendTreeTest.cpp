// Which clips a blend tree plays for a parameter value: the soldier's walk
// blend by local velocity, and a small 1D tree.
#include <gtest/gtest.h>

#include <map>

#include "AnimationFixtures.h"
#include "platform/animation/AnimatorControllers.h"
#include "platform/animation/SoldierAnimations.h"

namespace {
// Clip name -> weight, only the clips that play.
std::map<std::string, float> Playing(const BlendTree& tree, Vec2 value, float* playback = nullptr) {
    // Weights fills one entry for each child, in the order of Children(), which is why the same
    // index finds the clip's name. Its return value is the playback rate.
    std::vector<float> w;
    float p = tree.Weights(value, w);
    if (playback) *playback = p;
    std::map<std::string, float> out;
    float sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        sum += w[i];
        // The threshold drops rounding leftovers, so the number of entries is the number of clips
        // that really play. The sum still includes them and must be 1 for every value tested.
        if (w[i] > 1e-4f) out[tree.Children()[i].clip->Name()] = w[i];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    return out;
}

const BlendTree& StateTree(int layer, const char* state) {
    const AnimatorController* c = AnimatorControllers::Find(SoldierAnimations::CONTROLLER);
    EXPECT_NE(c, nullptr);
    const BlendTree* tree = c->Layer(layer).states[c->FindState(layer, state)].tree;
    EXPECT_NE(tree, nullptr);
    // The tree belongs to the registered controller, so the reference stays good only while that
    // controller does.
    return *tree;
}
}  // namespace

TEST(BlendTreeTest, SoldierWalkBlendPicksClipsByDirectionAndSpeed) {
    const BlendTree& tree = StateTree(SoldierAnimations::BASE_LAYER, "Locomotion");
    EXPECT_EQ(tree.ParameterX(), SoldierAnimations::MOVEMENT_X);
    EXPECT_EQ(tree.ParameterY(), SoldierAnimations::MOVEMENT_Y);
    // The sine and cosine of 45°: (2s, 2s) has length 2, so a diagonal walk is as fast as a
    // straight one.
    const float s = std::sqrt(0.5f);
    struct Case {
        Vec2 movement;  // m/s, local x right, y forward
        std::map<std::string, float> expected;
    };
    // The clips sit on rings around "Idle": walks at 2 m/s and runs at 3.5 m/s. Between rings the
    // weight follows the speed: at 2.75 m/s it is (2.75 - 2) / (3.5 - 2) = 0.5 for the run.
    const Case cases[] = {
        {{0, 0}, {{"Idle", 1}}},
        {{0, 2}, {{"Walk N", 1}}},
        {{2 * s, 2 * s}, {{"Walk NE", 1}}},
        {{2, 0}, {{"Walk E", 1}}},
        {{-2, 0}, {{"Walk W", 1}}},
        {{0, -2}, {{"Walk S", 1}}},
        {{-2 * s, -2 * s}, {{"Walk SW", 1}}},
        {{0, 3.5f}, {{"Run N", 1}}},
        {{3.5f * s, -3.5f * s}, {{"Run SE", 1}}},
        {{0, 1}, {{"Idle", 0.5f}, {"Walk N", 0.5f}}},
        {{0, 2.75f}, {{"Walk N", 0.5f}, {"Run N", 0.5f}}},
        // 22.5° right of ahead at walking speed: half way between N and NE.
        {{2 * std::sin(math::PI / 8), 2 * std::cos(math::PI / 8)}, {{"Walk N", 0.5f}, {"Walk NE", 0.5f}}},
        // Just left of straight back wraps round to SW and S.
        {{-2 * std::sin(math::PI / 8), -2 * std::cos(math::PI / 8)}, {{"Walk S", 0.5f}, {"Walk SW", 0.5f}}},
    };
    for (const Case& k : cases) {
        auto playing = Playing(tree, k.movement);
        // Comparing the sizes first catches a clip that plays but is not expected; the loop below
        // would not notice it.
        ASSERT_EQ(playing.size(), k.expected.size()) << "movement " << k.movement.x << ", " << k.movement.y;
        for (auto& [name, weight] : k.expected) {
            ASSERT_TRUE(playing.count(name)) << name << " for " << k.movement.x << ", " << k.movement.y;
            EXPECT_NEAR(playing[name], weight, 1e-3f) << name;
        }
    }
}

TEST(BlendTreeTest, PastTheOuterRingTheRunPlaysFaster) {
    const BlendTree& tree = StateTree(SoldierAnimations::BASE_LAYER, "Locomotion");
    float playback = 0;
    EXPECT_EQ(Playing(tree, {0, 4.2f}, &playback), (std::map<std::string, float>{{"Run N", 1}}));
    // Beyond the last ring the clip stays the same and its rate grows with the speed: 4.2 / 3.5 =
    // 1.2.
    EXPECT_NEAR(playback, 4.2f / 3.5f, 1e-4f);
    // 20 / 3.5 would be about 5.7, so the limit applies instead.
    Playing(tree, {0, 20.0f}, &playback);
    EXPECT_FLOAT_EQ(playback, BlendTree::MAX_SPEED_UP);
    // Inside the rings the blend alone matches the speed, and the rate stays at 1 even for slow
    // movement.
    Playing(tree, {0, 1.0f}, &playback);
    EXPECT_FLOAT_EQ(playback, 1.0f);
}

TEST(BlendTreeTest, CrouchLayerHasItsOwnWalkBlend) {
    const BlendTree& tree = StateTree(SoldierAnimations::CROUCH_LAYER, "Crouch");
    EXPECT_EQ(Playing(tree, {0, 0}), (std::map<std::string, float>{{"Crouch Idle", 1}}));
    EXPECT_EQ(Playing(tree, {-1.5f, 0}), (std::map<std::string, float>{{"Crouch Walk W", 1}}));
}

TEST(BlendTreeTest, OneDimensionalTreeBlendsNeighboursAndClampsAtTheEnds) {
    // The clips are declared before the tree and so outlive it; its children reach their clips
    // through pointers.
    AnimationClip left = fixtures::Hold("left", -30), mid = fixtures::Hold("mid", 0),
                  right = fixtures::Hold("right", 30);
    BlendTree tree(BlendTree::Type::Simple1D, "lean");
    tree.Add1D(right, 1.0f);  // out of order on purpose
    tree.Add1D(left, -1.0f);
    tree.Add1D(mid, 0.0f);
    struct Case {
        float value;
        std::map<std::string, float> expected;
    };
    // Between two neighbours the weights follow the distance: -0.25 lies a quarter of the way from
    // "mid" at 0 to "left" at -1, so "left" gets 0.25 and "mid" 0.75. Past either end the last
    // clip plays alone.
    const Case cases[] = {
        {-5.0f, {{"left", 1}}},
        {-1.0f, {{"left", 1}}},
        {-0.25f, {{"left", 0.25f}, {"mid", 0.75f}}},
        {0.0f, {{"mid", 1}}},
        {0.6f, {{"mid", 0.4f}, {"right", 0.6f}}},
        {3.0f, {{"right", 1}}},
    };
    for (const Case& k : cases) {
        // A tree with one parameter takes its value from x.
        auto playing = Playing(tree, {k.value, 0});
        ASSERT_EQ(playing.size(), k.expected.size()) << k.value;
        // Looking up a clip that does not play gives weight 0, which fails the check because every
        // expected weight is above 0.
        for (auto& [name, weight] : k.expected)
            EXPECT_NEAR(playing[name], weight, 1e-5f) << k.value << " " << name;
    }
}
