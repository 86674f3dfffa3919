#pragma once
// The program's small modal dialogs: laid out in pixels on a client area of fixed size, with a
// title but no title-bar buttons. Escape closes nothing (only the dialog's own buttons do), and
// Enter presses the button that has the focus, otherwise the default button if there is one.
// No button becomes the default by taking the focus.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kartoplan {

class FixedDialog : public QDialog {
    Q_OBJECT
  public:
    FixedDialog(const QString& caption, QSize clientSize, QWidget* parent);

  protected:
    // Controls at pixel places of the client area.
    QLabel* AddLabel(const QString& caption, QPoint place);
    // An edit field that refuses `refused` besides what no field may hold (TextInputFilter);
    // maxLength 0 means no limit of its own.
    QLineEdit* AddEdit(const QString& objectName, QRect place, int maxLength,
                       const QString& refused);
    // A sunken horizontal separator line.
    void AddBevel(QPoint place, int width);
    // Bold for the dialog's main button.
    QPushButton* AddButton(const QString& objectName, const QString& caption, QRect place,
                           bool bold);
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kartoplan
