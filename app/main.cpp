#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kartoplan"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kartoplan Beta 4"));
    window.show();
    return app.exec();
}
