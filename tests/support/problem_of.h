#pragma once
// The problem of a result, or nothing when it succeeded: something a test can compare with an
// expected problem, or with none, in one line, and that gtest prints when they differ.

#include <optional>

#include "base/result.h"

namespace kartoplan::test {

template <typename T, typename P>
std::optional<P> ProblemOf(const Result<T, P>& result) {
    if (result.Ok())
        return std::nullopt;
    return result.problem();
}

}  // namespace kartoplan::test
