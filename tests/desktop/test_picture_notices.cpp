// What the window shows of a picture on its way: the label over the map while it travels, and
// the chat line of each way it can end.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <cerrno>

#include "app/picture_notices.h"
#include "support/controls.h"

namespace kartoplan {
namespace {

// Hands single reports to a PictureNotices built on a bare widget, with no host or transfer behind
// it, and checks what Report() leaves in the label inside the map and which chat line it returns.
TEST(PictureNotices, ProgressShowsWhileThePictureTravels) {
    QWidget map;
    PictureNotices notices(map);
    auto* label = test::Find<QLabel>(map, "pictureProgress");
    EXPECT_TRUE(label->isHidden());
    // The name carries ü as the single byte FC, so the label text also proves its conversion. No
    // total is given, hence no "von" part.
    notices.Report({PictureEvent::Arriving, "de_k\xFCste", 1234567});
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Karte \"de_küste\" wird übertragen ... 1,2 MB"));
    // Megabytes are decimal: 2500000 / 1000000 gives 2,5, where 1048576 as divisor would give 2,4.
    notices.Report({PictureEvent::Sending, "de_k\xFCste", 2500000, 4000000});
    EXPECT_EQ(
        label->text(),
        QStringLiteral("Karte \"de_küste\" wird an den Host übertragen ... 2,5 MB von 4,0 MB"));
    // An unanswered picture ends without a chat line, yet must still take the label down.
    EXPECT_EQ(notices.Report({PictureEvent::Unanswered, "de_k\xFCste"}), QString());
    EXPECT_TRUE(label->isHidden());
}

TEST(PictureNotices, EachEndHasItsLine) {
    struct Case {
        PictureReport report;
        QString line;
    };
    PictureReport failedStore(PictureEvent::Stored, "de_aztec");
    // The expected line takes its reason from qt_error_string too, so it holds whatever wording
    // the system uses.
    failedStore.storeFailure = WriteFailure{WriteFailure::Kind::Failed, ENOSPC};
    PictureReport notAJpeg(PictureEvent::Refused, "de_aztec");
    notAJpeg.refusal = PictureRefusal{PictureProblem::NotAJpeg, "kein JPEG"};
    PictureReport hash(PictureEvent::Refused, "de_aztec");
    // Without a detail text the line ends after the problem, with no empty parentheses.
    hash.refusal = PictureRefusal{PictureProblem::HashMismatch, {}};
    const std::vector<Case> cases = {
        {{PictureEvent::Stored, "de_aztec"}, "** Szenario \"de_aztec\" vom Host übernommen."},
        {failedStore, "*** Szenario \"de_aztec\" vom Host gezeigt, aber nicht gespeichert: " +
                          qt_error_string(ENOSPC)},
        {{PictureEvent::NotOnHost, "de_aztec"},
         "*** Der Host hat kein Bild des Szenarios \"de_aztec\"."},
        {notAJpeg,
         "*** Das Bild des Szenarios \"de_aztec\" vom Host ist abgelehnt: kein lesbares JPEG "
         "(kein JPEG)"},
        {hash,
         "*** Das Bild des Szenarios \"de_aztec\" vom Host ist abgelehnt: die Prüfsumme "
         "stimmt nicht"},
        {{PictureEvent::Abandoned, "de_aztec"}, ""},
        {{PictureEvent::HostHas, "de_aztec"}, ""},
        {{PictureEvent::Uploaded, "de_aztec"}, "** Szenario \"de_aztec\" an den Host übertragen."},
        {{PictureEvent::UploadBusy, "de_aztec"},
         "*** Der Host nimmt gerade keine weiteren Bilder an (\"de_aztec\")."},
    };
    for (const Case& test : cases) {
        // A new map and notices for each case keep one report from influencing the next.
        QWidget map;
        PictureNotices notices(map);
        EXPECT_EQ(notices.Report(test.report), test.line);
    }
}

}  // namespace
}  // namespace kartoplan
