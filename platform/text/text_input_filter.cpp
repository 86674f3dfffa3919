/*
 * Guards one line edit at two points. eventFilter sees key presses before the edit does,
 * swallowing refused ones and cleaning a paste itself; validate strips what reaches the text by
 * other ways. Both apply FieldKeeps with refused_, and validate repairs the text instead of
 * rejecting it, so it always answers Acceptable.
 */
#include "platform/text/text_input_filter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/text/character_rules.h"

namespace kartoplan {
namespace {

bool HasControlCharacter(QStringView text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

}  // namespace

TextInputFilter* TextInputFilter::Install(QLineEdit* edit, QString refused) {
    auto* filter = new TextInputFilter(edit, std::move(refused));
    edit->setValidator(filter);
    edit->installEventFilter(filter);
    return filter;
}

TextInputFilter::TextInputFilter(QLineEdit* edit, QString refused)
    : QValidator(edit), edit_(edit), refused_(std::move(refused)) {}

bool TextInputFilter::Accepts(char32_t character) const {
    return FieldKeeps(character, refused_);
}

QString TextInputFilter::Clean(QStringView text) const {
    return KeptByField(text, refused_);
}

QValidator::State TextInputFilter::validate(QString& input, int& pos) const {
    QString clean;
    clean.reserve(input.size());
    int cleanPos = 0;
    ForEachCharacter(input, [&](char32_t c, qsizetype first, qsizetype count) {
        if (!Accepts(c))
            return;
        clean.append(QStringView(input).sliced(first, count));
        // Only kept characters before the cursor count. With "&" refused, "a&b" and the cursor at
        // 2 become "ab" and 1.
        if (first < pos)
            cleanPos += static_cast<int>(count);
    });
    // Characters are only ever left out, so equal lengths mean nothing changed.
    if (clean.size() != input.size()) {
        input = clean;
        pos = cleanPos;
    }
    return Acceptable;
}

bool TextInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly())
        return QValidator::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
        // With a limit of 3, "a&bcd" is cleaned to "abcd" and cut to "abc"; cutting first would
        // leave just "ab".
        edit_->insert(Clean(QGuiApplication::clipboard()->text()));
        return true;
    }
    // Keys that carry control characters (Enter, Backspace, shortcuts) are the edit's business.
    const QString text = key->text();
    if (text.isEmpty() || HasControlCharacter(text))
        return false;
    // True swallows the key press, so one refused character in its text drops all of that text.
    return Clean(text) != text;
}

}  // namespace kartoplan
