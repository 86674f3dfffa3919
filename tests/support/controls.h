#pragma once
// A window's controls found by their object names, as a user finds them by what they show.
#include <gtest/gtest.h>

#include <QObject>

namespace kartoplan::test {

template <typename Control>
Control* Find(const QObject& root, const char* name) {
    Control* found = root.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no control " << name;
    return found;
}

}  // namespace kartoplan::test
