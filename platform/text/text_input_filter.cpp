#include "platform/text/text_input_filter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/text/character_rules.h"

namespace kartoplan {
namespace {

// Calls `visit(character, firstUnit, unitCount)` for every character; a lone surrogate is a
// character of its own that no code page carries.
template <typename Visit>
void ForEachCharacter(QStringView text, Visit&& visit) {
    for (qsizetype i = 0; i < text.size();) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1]), i, qsizetype{2});
            i += 2;
        } else {
            visit(char32_t{unit.unicode()}, i, qsizetype{1});
            i += 1;
        }
    }
}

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
    if (!IsCarriable(character))
        return false;
    bool refused = false;
    ForEachCharacter(refused_,
                     [&](char32_t c, qsizetype, qsizetype) { refused |= c == character; });
    return !refused;
}

QString TextInputFilter::Clean(QStringView text) const {
    QString clean;
    clean.reserve(text.size());
    ForEachCharacter(text, [&](char32_t c, qsizetype first, qsizetype count) {
        if (Accepts(c))
            clean.append(text.sliced(first, count));
    });
    return clean;
}

QValidator::State TextInputFilter::validate(QString& input, int& pos) const {
    QString clean;
    clean.reserve(input.size());
    int cleanPos = 0;
    ForEachCharacter(input, [&](char32_t c, qsizetype first, qsizetype count) {
        if (!Accepts(c))
            return;
        clean.append(QStringView(input).sliced(first, count));
        if (first < pos)
            cleanPos += static_cast<int>(count);
    });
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
        edit_->insert(Clean(QGuiApplication::clipboard()->text()));
        return true;
    }
    // Keys that carry control characters (Enter, Backspace, shortcuts) are the edit's business.
    const QString text = key->text();
    if (text.isEmpty() || HasControlCharacter(text))
        return false;
    return Clean(text) != text;
}

}  // namespace kartoplan
