/*
 * Checks that a keyed curve passes through its keys, holds its end values outside them and can be
 * read from JSON. Reading goes through FieldTraits, and rejected content must leave a message in
 * the context's error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/AnimationCurve.h"

namespace {
// Context for data without references: object lookups give null and template names are accepted,
// so neither needs a scene or library.
struct NoRefs : ReadContext {
    Object* ResolveObject(std::string_view) override { return nullptr; }
    bool ResolveTemplate(std::string_view) override { return true; }
};
}  // namespace

TEST(AnimationCurveTest, EvaluatesThroughKeysAndClampsOutside) {
    AnimationCurve falloff = AnimationCurve::Linear(0, 1, 1, 0);
    struct Case {
        float t, expected;
    } cases[] = {{-1, 1}, {0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {1, 0}, {3, 0}};
    for (const Case& c : cases) EXPECT_NEAR(falloff.Evaluate(c.t), c.expected, 1e-5f) << c.t;
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveTest, ReadsKeysFromContent) {
    NoRefs ctx;
    AnimationCurve c;
    ASSERT_TRUE(FieldTraits<AnimationCurve>::Read(ContentValue(nlohmann::json::parse("[[0, 1], [0.5, 0.8], [1, 0]]")),
                                                  c, ctx))
        << ctx.error;
    EXPECT_NEAR(c.Evaluate(0.5f), 0.8f, 1e-6f) << "passes through every key";
    EXPECT_GT(c.Evaluate(0.25f), 0.8f);
    EXPECT_LT(c.Evaluate(0.75f), 0.8f);
    // Explicit tangents: a flat start.
    ASSERT_TRUE(FieldTraits<AnimationCurve>::Read(ContentValue(nlohmann::json::parse("[[0, 0, 0, 0], [1, 1, 0, 0]]")), c,
                                                  ctx));
    // A cubic with zero slope at both ends is 3t² - 2t³: 0.5 at t = 0.5, but only 0.028 at t =
    // 0.1.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(c.Evaluate(0.1f), 0.1f) << "an ease-in starts slower than a line";

    // Rejected in turn: no keys, two keys at time 0, a key of three numbers, and an object instead
    // of an array.
    for (const char* bad : {"[]", "[[0, 1], [0, 2]]", "[[0, 1, 2]]", "{\"a\": 1}"}) {
        // Cleared so that the message of the previous case cannot satisfy the check below.
        ctx.error.clear();
        EXPECT_FALSE(FieldTraits<AnimationCurve>::Read(ContentValue(nlohmann::json::parse(bad)), c, ctx)) << bad;
        EXPECT_FALSE(ctx.error.empty());
    }
}
