// One main for every test executable: a QApplication (offscreen in ctest) so that tests of
// the socket layer and of widgets run on a real event loop.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
