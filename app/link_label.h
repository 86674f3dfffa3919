#pragma once
// A label that opens a web or mail address through the desktop: blue text, underlined while
// the mouse is over it, with the hand cursor.

#include <QLabel>
#include <QUrl>

namespace kartoplan {

class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    LinkLabel(const QString& text, const QUrl& target, QWidget* parent = nullptr);

    QUrl Target() const { return target_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void SetUnderlined(bool underlined);

    QUrl target_;
};

}  // namespace kartoplan
