/*
 * Checks the small window parts around recording and replaying: the two file dialogs, the key
 * picture over the map, the event wait and the text for a problem. The dialog calls block until
 * they are closed, so those tests first arm a polling timer, which finds the dialog from within
 * its own event loop, checks it and accepts or rejects it. The other tests build their object
 * directly and read its state, with no main window involved.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "logtrace/ui/key_picture.h"
#include "logtrace/ui/trace_dialogs.h"
#include "logtrace/ui/trace_problem_text.h"
#include "logtrace/ui/window_events.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Answers the next file dialog as soon as it is open.
void WhenDialogOpens(std::function<void(QFileDialog*)> answer) {
    // Has to be armed before the blocking call. The timer has no parent and removes itself once it
    // has found a dialog.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, so an event loop inside the answer cannot fire it
            // again. deleteLater() is used because this code runs within the timer's own signal.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(5);
}

TEST(TraceDialogs, TheSaveDialogReplacesFilesWithoutAQuestion) {
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("alt.ltr"));
    // The temporary creates an empty file and closes it at the end of the statement.
    QFile(existing).open(QIODevice::WriteOnly);
    WhenDialogOpens([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Kartoplan LogTrace (*.ltr)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("ltr"));
        dialog->selectFile(existing);
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // would ask first without the option
    });
    const auto path = AskRecordingPath(nullptr);
    ASSERT_TRUE(path);
    EXPECT_EQ(QString::fromStdString(*path), existing);
}

// It starts in the folder of the shipped recordings, or where the system chooses when that
// folder is missing.
TEST(TraceDialogs, TheOpenDialogTakesExistingFilesAndMayBeCancelled) {
    QTemporaryDir folder;
    const QString shipped = QDir(folder.path()).filePath(QStringLiteral("LogTraces"));
    QDir().mkpath(shipped);
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        const QString start = present ? shipped : shipped + QStringLiteral("-missing");
        WhenDialogOpens([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Szenario auswählen"));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->nameFilters(),
                      QStringList{QStringLiteral("Kartoplan LogTrace (*.ltr)")});
            // Compares two truths: the dialog must stand in the start folder when that exists, and
            // must not when it is missing.
            EXPECT_EQ(dialog->directory().absolutePath() == start, present);
            dialog->reject();
        });
        // Cancelling yields an empty result, not an empty path.
        EXPECT_FALSE(AskReplayPath(nullptr, start));
    }
}

TEST(KeyPicture, ShowsYellowLettersAtTheTopRightOfTheVisibleMap) {
    QScrollArea mapArea;
    auto* map = new QWidget;
    // Larger than the 400 by 300 area in both directions, so both scroll bars have room to move.
    // The scroll area owns the map after setWidget().
    map->setFixedSize(896, 672);
    mapArea.setWidget(map);
    mapArea.resize(400, 300);
    mapArea.show();
    mapArea.horizontalScrollBar()->setValue(200);
    mapArea.verticalScrollBar()->setValue(150);

    KeyPicture key(&mapArea);
    EXPECT_FALSE(key.isVisible());
    key.SetShown(true);
    EXPECT_TRUE(key.isVisible());
    // Measured from the visible part, whatever the scroll position: with a viewport 380 wide the
    // picture would start at x = 324.
    EXPECT_EQ(key.geometry(), QRect(mapArea.viewport()->width() - 56, 0, 56, 16));

    const QImage picture = key.pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(56, 16));
    // The corner is see-through, so the map shows around the letters.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    bool yellow = false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Only fully opaque pixels count, and the low blue rules out white: (255, 255, 0)
            // passes, (255, 255, 255) does not.
            yellow =
                yellow || (qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60);
        }
    }
    EXPECT_TRUE(yellow);

    key.SetShown(false);
    EXPECT_FALSE(key.isVisible());
}

TEST(WindowEvents, AWaitEndsWithTheFirstEvent) {
    bool pending = false;
    QTimer::singleShot(0, [&] { pending = true; });
    ApplicationEvents events;
    // A wait of zero still has to deliver what is already due.
    events.Handle(0);
    EXPECT_TRUE(pending);

    // A wait of twenty seconds that the timer's event ends: over long before the deadline.
    bool later = false;
    QTimer::singleShot(20, [&] { later = true; });
    const QDeadlineTimer deadline(5000);
    // Looped because some other event may end a wait early. A wait that ignored the timer would
    // return after twenty seconds, past the deadline, and fail the test.
    while (!later && !deadline.hasExpired())
        events.Handle(20'000);
    EXPECT_TRUE(later);
    EXPECT_FALSE(deadline.hasExpired()) << "the wait outlasted the event";
}

TEST(TraceProblemText, NamesTheFileAndDecodesTheHandlersText) {
    TraceProblem problem;
    problem.kind = TraceProblem::Kind::MessageFailed;
    // The two fields differ in encoding: here ü is the UTF-8 pair C3 BC, while in detail it is the
    // single byte FC, as in Latin-1. Decoding both the same way would garble one of them.
    problem.path = "/home/j\xC3\xBCrgen/dust.ltr";
    problem.detail = "Ung\xFCltige Zahl";
    const QString text = DescribeTraceProblem(problem);
    EXPECT_TRUE(text.contains(QStringLiteral("/home/jürgen/dust.ltr"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ungültige Zahl"))) << text.toStdString();
}

}  // namespace
}  // namespace kartoplan
