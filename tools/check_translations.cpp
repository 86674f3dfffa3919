// Fails when a text of a Qt Linguist .ts file has no finished translation, or when its
// translation lost what the program relies on: the placeholders (%1, %L1, %n), the "&" of a
// shortcut or of a text, and the "** " and "*** " that colour a chat-log line.
//   check_translations FILE.ts...   exit 0 when complete, 1 with one line per fault

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>

namespace {

// Reads each .ts file named on the command line into a flat list of messages and compares the
// translations with their source through a short list of marks that has to match exactly. main()
// takes the files in order: ReadMessages() parses one file to its end, then Faults() judges its
// messages one by one, and main() prints and counts the lines it returns. Only that count carries
// over from file to file and decides between exit 0 and 1; a file that cannot be opened or parsed
// ends the run at once with 2.
struct Message {
    QString context;
    QString source;
    QStringList translations;  // one per plural form
    QString type;              // "unfinished", "vanished", "obsolete" or empty
    bool plural = false;
};

QStringList Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+|n)"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // Sorted because a translation may put its placeholders in another order: "%1 of %2" and "%2
    // von %1" both give [%1, %2]. Repeats stay in the list, so a placeholder used twice has to
    // come back twice.
    found.sort();
    return found;
}

// What must come through the translation unchanged.
QStringList Marks(const QString& text) {
    // For "&Open %1" the list becomes [%1, & x1, *** 0, ** 0]. A text with "*** " also contains
    // "** " and gets 1 for both, while "** " alone gets 0 and 1, which tells the two apart.
    QStringList marks = Placeholders(text);
    marks << QStringLiteral("& x%1").arg(text.count(QLatin1Char('&')));
    marks << QStringLiteral("*** %1").arg(text.contains(QLatin1String("*** ")));
    marks << QStringLiteral("** %1").arg(text.contains(QLatin1String("** ")));
    return marks;
}

QString Describe(const QStringList& marks) {
    return marks.join(QLatin1Char(' '));
}

std::vector<Message> ReadMessages(QFile& file, QString& error) {
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    // atEnd() also turns true after a parse error, so broken XML leaves the loop too and is told
    // apart by hasError() below.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // A fresh Message drops the texts of the one before; the context stays in force
                // until the next name element.
                message = Message{context, {}, {}, {}, false};
                message.plural = xml.attributes().value(QLatin1String("numerus")) ==
                                 QLatin1String("yes");
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                // A plural message keeps its texts in numerusform children. Reading its
                // translation element as plain text would raise an error at the first child, so it
                // is left open and the branch below picks up the children.
                if (!message.plural)
                    message.translations << xml.readElementText();
            } else if (name == QLatin1String("numerusform")) {
                message.translations << xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages.push_back(message);
        }
    }
    if (xml.hasError())
        error = xml.errorString();
    return messages;
}

// The faults of one message, each as a line.
QStringList Faults(const Message& message) {
    if (message.type == QLatin1String("vanished") || message.type == QLatin1String("obsolete"))
        return {};
    const QString where = message.context + QStringLiteral(": \"") + message.source +
                          QStringLiteral("\"");
    const bool empty = std::all_of(message.translations.begin(), message.translations.end(),
                                   [](const QString& text) { return text.isEmpty(); });
    if (message.type == QLatin1String("unfinished") || message.translations.isEmpty() || empty)
        return {where + QStringLiteral(" has no finished translation")};
    QStringList faults;
    const QStringList wanted = Marks(message.source);
    // Each plural form is compared on its own: one that drops the %n of its source is a fault even
    // when the others keep it.
    for (const QString& translation : message.translations) {
        const QStringList got = Marks(translation);
        if (got != wanted) {
            faults << where + QStringLiteral(" -> \"") + translation +
                          QStringLiteral("\" keeps [") + Describe(got) +
                          QStringLiteral("] instead of [") + Describe(wanted) +
                          QStringLiteral("]");
        }
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: check_translations FILE.ts...\n");
        return 2;
    }
    int faultCount = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 2;
        }
        QString error;
        const std::vector<Message> messages = ReadMessages(file, error);
        // The messages read before the error are dropped, as a half-read file could otherwise pass
        // as complete.
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
            return 2;
        }
        for (const Message& message : messages) {
            for (const QString& fault : Faults(message)) {
                std::printf("%s: %s\n", qPrintable(path), fault.toUtf8().constData());
                ++faultCount;
            }
        }
    }
    return faultCount == 0 ? 0 : 1;
}
