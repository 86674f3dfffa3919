#pragma once
// The small padlock that marks a session with a password in lists.

#include <QIcon>

namespace kartoplan {

QIcon LockIcon();

}  // namespace kartoplan
