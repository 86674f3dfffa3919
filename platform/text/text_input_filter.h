#pragma once
// Keeps characters out of a line edit that its message field or setting must not hold: the
// field's own refused characters (such as "&", the message separator) and always the control
// characters and those Windows-1252 cannot carry.
//
// A typed refused character is dropped before the field sees it, so it neither enters the text
// nor replaces a selection. Pasted, dropped and composed text, and text set by the program, is
// cleaned of refused characters; Ctrl+V is cleaned before the length limit cuts it.

#include <QString>
#include <QStringView>
#include <QValidator>

class QLineEdit;

namespace kartoplan {

class TextInputFilter : public QValidator {
    Q_OBJECT
  public:
    // Installs itself on `edit` as validator and key filter; owned by `edit`.
    static TextInputFilter* Install(QLineEdit* edit, QString refused = {});

    bool Accepts(char32_t character) const;
    QString Clean(QStringView text) const;

    State validate(QString& input, int& pos) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TextInputFilter(QLineEdit* edit, QString refused);

    QLineEdit* edit_;
    QString refused_;
};

}  // namespace kartoplan
