/*
 * Turns reports about scenario pictures into what the user reads. Report sorts them in two steps:
 * a transfer under way updates one label on the map and returns an empty text; anything else hides
 * the label and returns a line for the caller to show, or an empty text if it has none. There is a
 * single label, so a newer progress text replaces the one before.
 */
#include "app/picture_notices.h"

#include <QLabel>
#include <QLocale>

#include "map/ui/write_failure_text.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

QString Megabytes(std::size_t bytes) {
    // Counts a megabyte as 1,000,000 bytes, with one decimal: 2,621,440 bytes read 2.6 MB, the
    // decimal sign being that of the locale.
    return QLocale().toString(static_cast<double>(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

QString ProblemText(const PictureRefusal& refusal) {
    switch (refusal.problem) {
        case PictureProblem::TooLarge:
            return PictureNotices::tr("größer als 4 MiB");
        case PictureProblem::BadEncoding:
            return PictureNotices::tr("kein gültiges Base64");
        case PictureProblem::HashMismatch:
            return PictureNotices::tr("die Prüfsumme stimmt nicht");
        case PictureProblem::NotAJpeg:
            return PictureNotices::tr("kein lesbares JPEG (%1)").arg(FromWire(refusal.reason));
    }
    // Reached only by a value outside the cases above; the text then stays empty.
    return {};
}

}  // namespace

// The map is the parent of both this object and the label, so it deletes them, and it must be
// created with new.
PictureNotices::PictureNotices(QWidget& map) : QObject(&map), label_(new QLabel(&map)) {
    label_->setObjectName(QStringLiteral("pictureProgress"));
    label_->setStyleSheet(
        QStringLiteral("background: rgba(0, 0, 0, 170); color: white; "
                       "padding: 4px 8px;"));
    label_->move(8, 8);
    label_->hide();
}

void PictureNotices::ShowProgress(const QString& text) {
    label_->setText(text);
    // No layout sizes the label: without this a longer text would be cut at the old width.
    label_->adjustSize();
    // Lifts the label above widgets put on the map after it.
    label_->raise();
    label_->show();
}

QString PictureNotices::Report(const PictureReport& report) {
    const QString name = FromWire(report.name);
    switch (report.event) {
        case PictureEvent::Arriving:
            // Name and size go in with one call of arg: with two, a "%2" within the name would be
            // taken for the place of the size.
            ShowProgress(
                tr("Karte \"%1\" wird übertragen ... %2").arg(name, Megabytes(report.bytes)));
            return {};
        case PictureEvent::Offered:
            ShowProgress(tr("Karte \"%1\" wird an den Host übertragen ...").arg(name));
            return {};
        case PictureEvent::Sending:
            ShowProgress(tr("Karte \"%1\" wird an den Host übertragen ... %2 von %3")
                             .arg(name, Megabytes(report.bytes), Megabytes(report.total)));
            return {};
        default:
            break;
    }
    // Reached by each event that is not progress, so the label also goes away for those that
    // return no line below.
    label_->hide();
    switch (report.event) {
        case PictureEvent::Stored:
            // Tested first, because the picture is on the screen but not on the disk, and the
            // plain line would hide that.
            if (report.storeFailure) {
                return tr("*** Szenario \"%1\" vom Host gezeigt, aber nicht gespeichert: %2")
                    .arg(name, DescribeWriteFailure(*report.storeFailure));
            }
            return tr("** Szenario \"%1\" vom Host übernommen.").arg(name);
        case PictureEvent::NotOnHost:
            return tr("*** Der Host hat kein Bild des Szenarios \"%1\".").arg(name);
        case PictureEvent::Refused:
            // A report without its refusal still gives the line, with nothing after the colon.
            return tr("*** Das Bild des Szenarios \"%1\" vom Host ist abgelehnt: %2")
                .arg(name, report.refusal ? ProblemText(*report.refusal) : QString());
        case PictureEvent::Shown:
            return tr("** Szenario \"%1\" aus der Aufzeichnung gezeigt (nur für diese Wiedergabe).")
                .arg(name);
        case PictureEvent::Uploaded:
            return tr("** Szenario \"%1\" an den Host übertragen.").arg(name);
        case PictureEvent::UploadRefused:
            return tr("*** Der Host nimmt das Bild von \"%1\" nicht an.").arg(name);
        case PictureEvent::UploadBusy:
            return tr("*** Der Host nimmt gerade keine weiteren Bilder an (\"%1\").").arg(name);
        case PictureEvent::UploadBad:
            return tr("*** Der Host meldet das Bild von \"%1\" als fehlerhaft.").arg(name);
        case PictureEvent::UploadUnanswered:
            return tr("*** Der Host antwortet nicht auf das Bild von \"%1\".").arg(name);
        default:
            return {};  // no line of its own: the missing line or the scenario follows
    }
}

}  // namespace kartoplan
