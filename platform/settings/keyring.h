#pragma once
// The desktop's keyring as the saved passwords see it: jobs that answer once, later or never.
// The real one is QtKeyring; tests hand in one that answers, refuses or hangs.

#include <QString>
#include <functional>

namespace kartoplan {

class Keyring {
  public:
    enum class Outcome { Done, NotFound, Refused };
    struct Answer {
        Outcome outcome = Outcome::Refused;
        QString password;  // what was read, for a Done read
        QString why;       // the keyring's own words for a refusal
    };
    using Reply = std::function<void(const Answer&)>;

    virtual ~Keyring() = default;

    // `reply` may be called before these return, later, or never; it must stay safe to call
    // after the caller stopped waiting.
    virtual void Read(const QString& name, Reply reply) = 0;
    virtual void Write(const QString& name, const QString& password, Reply reply) = 0;
};

}  // namespace kartoplan
