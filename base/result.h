#pragma once
// What a fallible operation hands back: its value, or the problem that kept it from one. One
// shape for every operation of the core that can fail, so that a caller always asks Ok() and
// then takes value() or problem(); a problem says its reason (an errno, a kind, a message),
// whatever its type. A result may not be dropped unread.
//
//   Result<Plan, PlanProblem> ReadPlan(...);   return plan;   or   return Failed{problem};
//   Result<void, WriteFailure> Write(...);     return {};     or   return Failed{failure};

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace kartoplan {

// The problem a result is made from; it keeps a value and a problem of the same type apart.
template <typename P>
struct Failed {
    P problem;
};
template <typename P>
Failed(P) -> Failed<P>;

template <typename T, typename P>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename Q>
    Result(Failed<Q> failed) : state_(std::in_place_index<1>, std::move(failed.problem)) {}

    bool Ok() const { return state_.index() == 0; }

    // Only when Ok().
    const T& value() const& {
        assert(Ok());
        return std::get<0>(state_);
    }
    T& value() & {
        assert(Ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(Ok());
        return std::move(std::get<0>(state_));
    }

    // Only when not Ok().
    const P& problem() const {
        assert(!Ok());
        return std::get<1>(state_);
    }

  private:
    std::variant<T, P> state_;
};

// An operation that has nothing to hand back when it succeeds: `return {};`.
template <typename P>
class [[nodiscard]] Result<void, P> {
  public:
    Result() = default;
    template <typename Q>
    Result(Failed<Q> failed) : problem_(std::move(failed.problem)) {}

    bool Ok() const { return !problem_; }

    // Only when not Ok().
    const P& problem() const {
        assert(!Ok());
        return *problem_;
    }

  private:
    std::optional<P> problem_;
};

}  // namespace kartoplan
