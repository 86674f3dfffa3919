/*
 * Exercises Result in three shapes: value and problem of one type, a value that can only be moved,
 * and no value at all. Tests assert Ok() before reading value() or problem(), so a wrong state
 * ends the test there instead of reading the side that is not held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/result.h"

namespace kartoplan {
namespace {

// A value and a problem of the same type must not be taken for each other.
Result<std::string, std::string> Named(bool ok) {
    if (ok)
        return std::string("plan.kpl");
    return Failed{std::string("kein Name")};
}

TEST(Result, KeepsAValueAndAProblemOfTheSameTypeApart) {
    const auto named = Named(true);
    ASSERT_TRUE(named.Ok());
    EXPECT_EQ(named.value(), "plan.kpl");

    const auto unnamed = Named(false);
    ASSERT_FALSE(unnamed.Ok());
    EXPECT_EQ(unnamed.problem(), "kein Name");
}

TEST(Result, HandsOnAValueThatOnlyMoves) {
    Result<std::unique_ptr<int>, int> made = std::make_unique<int>(7);
    ASSERT_TRUE(made.Ok());
    // A unique_ptr cannot be copied out, so value() is called on an rvalue.
    const std::unique_ptr<int> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
}

TEST(Result, WithoutAValueIsOkUnlessItHasAProblem) {
    const Result<void, int> done = {};
    EXPECT_TRUE(done.Ok());

    const Result<void, int> refused = Failed{28};
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.problem(), 28);
}

}  // namespace
}  // namespace kartoplan
