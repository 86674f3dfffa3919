#pragma once
// Answers modal message boxes while a test drives a dialog: every box that opens is recorded
// and closed with its first button, so the code that opened it goes on.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <vector>

namespace kartoplan::test {

struct SeenMessageBox {
    QString title;
    QString text;
    QStringList buttons;
};

class MessageBoxAnswerer {
  public:
    MessageBoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
        timer_.start(1);
    }

    const std::vector<SeenMessageBox>& Seen() const { return seen_; }

  private:
    void AnswerOpenBoxes() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible() || box->buttons().isEmpty())
                continue;
            SeenMessageBox seen{box->windowTitle(), box->text(), {}};
            for (QAbstractButton* button : box->buttons())
                seen.buttons << button->text();
            seen_.push_back(seen);
            box->buttons().first()->click();
        }
    }

    QTimer timer_;
    std::vector<SeenMessageBox> seen_;
};

}  // namespace kartoplan::test
