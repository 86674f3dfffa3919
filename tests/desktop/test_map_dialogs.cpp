/*
 * Puts the position and text dialogs of the map on screen and works them with key and mouse
 * events, checking layout, input filtering, refusal of blank input, closing and tab order. The
 * fixture owns one dialog at a time: Open builds and shows it, Find and Focused then look into it.
 * A further Open destroys the earlier dialog, so widget pointers must be fetched again after it.
 * Both kinds share their button names, so one test body can serve both.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "map/ui/new_position_dialog.h"
#include "map/ui/text_marker_dialog.h"
#include "support/message_box_answerer.h"
#include "support/qt_printers.h"
#include "support/typing.h"

namespace kartoplan {
namespace {

enum class Kind { NewPosition, TextMarker };

const char* NameOf(Kind kind) {
    return kind == Kind::NewPosition ? "position" : "text";
}
const char* FieldOf(Kind kind) {
    return kind == Kind::NewPosition ? "edi_name" : "edi_text";
}

class MapDialogs : public ::testing::Test {
  protected:
    // Shown without exec(), so the test goes on while the dialog is open and reads result()
    // afterwards. The wait for activation comes before any key, because focus and Tab handling
    // depend on the active window.
    FixedDialog* Open(Kind kind) {
        if (kind == Kind::NewPosition)
            dialog_ = std::make_unique<TfrmNewPos>();
        else
            dialog_ = std::make_unique<TfrmText>();
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return dialog_.get();
    }

    // An EXPECT, not an ASSERT, since ASSERT can only be used in functions returning void. A wrong
    // name or type is therefore reported, but null is still returned and a caller that
    // dereferences it crashes.
    template <typename T = QLineEdit>
    T* Find(const char* name) {
        auto* widget = dialog_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QWidget* Focused() const { return dialog_->focusWidget(); }
    QRect Place(const char* name) { return Find<QWidget>(name)->geometry(); }

    std::unique_ptr<FixedDialog> dialog_;
};

TEST_F(MapDialogs, ControlsStandAtTheirPixelPlaces) {
    Open(Kind::NewPosition);
    EXPECT_EQ(dialog_->windowTitle(), "Neue Position");
    EXPECT_EQ(dialog_->size(), QSize(353, 87));
    EXPECT_EQ(Place("edi_name"), QRect(56, 12, 109, 21));
    EXPECT_EQ(Place("rbtCT"), QRect(172, 14, 101, 17));
    EXPECT_EQ(Place("rbtT"), QRect(280, 14, 61, 17));
    EXPECT_EQ(Place("btnOk"), QRect(200, 56, 69, 23));
    EXPECT_EQ(Place("btnCancel"), QRect(276, 56, 69, 23));
    EXPECT_EQ(Find<QRadioButton>("rbtCT")->text(), "Counter-Terrorist");
    EXPECT_EQ(Find<QRadioButton>("rbtT")->text(), "Terrorist");
    EXPECT_TRUE(Find<QRadioButton>("rbtCT")->isChecked());

    Open(Kind::TextMarker);
    EXPECT_EQ(dialog_->windowTitle(), "Textmarkierung");
    EXPECT_EQ(dialog_->size(), QSize(281, 87));
    EXPECT_EQ(Place("edi_text"), QRect(60, 12, 213, 21));
    EXPECT_EQ(Place("btnOk"), QRect(128, 56, 69, 23));
    EXPECT_EQ(Place("btnCancel"), QRect(204, 56, 69, 23));

    for (const Kind kind : {Kind::NewPosition, Kind::TextMarker}) {
        SCOPED_TRACE(NameOf(kind));
        Open(kind);
        EXPECT_FALSE(dialog_->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog_->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(Focused(), Find(FieldOf(kind)));
        EXPECT_TRUE(Find<QPushButton>("btnOk")->isDefault());
        EXPECT_TRUE(Find<QPushButton>("btnOk")->font().bold());
        EXPECT_FALSE(Find<QPushButton>("btnCancel")->isDefault());
        // With autoDefault off, Qt passes Return on a focused Cancel on to the dialog, whose
        // default button is OK. The dialog has to handle that key itself, which
        // AbbrechenCancelsByClickAndByEnter checks.
        EXPECT_FALSE(Find<QPushButton>("btnCancel")->autoDefault());
    }
}

TEST_F(MapDialogs, AmpersandIsNeitherTypedNorPastedAndTheLimitCountsBlanks) {
    struct Case {
        Kind kind;
        bool paste;
        QString input, expected;
    };
    // An ampersand separates the fields of the requests, as in add_object&120&340&Alpha&CT&, so
    // one inside a name would shift the fields after it. The position limit is 8: " Alpha 12" has
    // 9 characters with its blanks and loses the 2. Taking the ampersand out of "Rush B & go"
    // leaves both blanks around it.
    const Case cases[] = {
        {Kind::NewPosition, false, "A&B", "AB"},
        {Kind::NewPosition, true, "&&Alpha&&", "Alpha"},
        {Kind::NewPosition, false, " Alpha 12", " Alpha 1"},
        {Kind::NewPosition, false, QString::fromUtf16(u"Ünter→"), QString::fromUtf16(u"Ünter")},
        {Kind::TextMarker, false, "Rush B & go", "Rush B  go"},
        {Kind::TextMarker, true, "Smoke\n&Flash", "SmokeFlash"},
        {Kind::TextMarker, false, QString(30, QChar(' ')), QString(24, QChar(' '))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        Open(c.kind);
        auto* edit = Find(FieldOf(c.kind));
        if (c.paste) {
            QApplication::clipboard()->setText(c.input);
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            test::TypeText(edit, c.input);
        }
        EXPECT_EQ(edit->text(), c.expected);
    }
}

TEST_F(MapDialogs, BlankFieldIsRefusedAndTheDialogStaysOpen) {
    struct Case {
        Kind kind;
        QString message;
    };
    const Case cases[] = {
        {Kind::NewPosition,
         QString::fromUtf16(u"Du hast keinen Namen für diese Position vergeben.")},
        {Kind::TextMarker, "Du hast keinen Text eingegeben."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        Open(c.kind);
        auto* edit = Find(FieldOf(c.kind));
        QTest::keyClicks(edit, "   ");
        // Has to exist before Return is pressed: a modal message box holds keyClick until it is
        // closed.
        test::MessageBoxAnswerer answerer;
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, "Fehler");
        EXPECT_EQ(answerer.Seen()[0].text, c.message);
        EXPECT_EQ(answerer.Seen()[0].buttons, QStringList{"OK"});
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_EQ(Focused(), edit);
        EXPECT_EQ(edit->text(), "   ");
    }
}

TEST_F(MapDialogs, EnterActsAsOkAndEscapeDoesNothing) {
    for (const Kind kind : {Kind::NewPosition, Kind::TextMarker}) {
        SCOPED_TRACE(NameOf(kind));
        Open(kind);
        auto* edit = Find(FieldOf(kind));
        QTest::keyClicks(edit, " Bx ");
        QTest::keyClick(edit, Qt::Key_Escape);
        // QDialog rejects on Escape by default, which would hide the dialog here.
        EXPECT_TRUE(dialog_->isVisible());
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog_->isVisible());
    }
    // The cast holds only because TextMarker is the last kind of the loop and its dialog is still
    // in dialog_. The blanks around Bx are kept, unlike those of a position name.
    auto* text = static_cast<TfrmText*>(dialog_.get());
    EXPECT_EQ(text->Text(), " Bx ");
}

TEST_F(MapDialogs, PositionNameIsSentWithoutOuterBlanksAndWithItsSide) {
    auto* dialog = static_cast<TfrmNewPos*>(Open(Kind::NewPosition));
    QTest::keyClicks(Find("edi_name"), " A 1 ");
    EXPECT_TRUE(dialog->IsCounterTerrorist());
    QTest::mouseClick(Find<QRadioButton>("rbtT"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Only Name() drops the outer blanks; the blank inside stays, and the field keeps what was
    // typed.
    EXPECT_EQ(dialog->Name(), "A 1");
    EXPECT_EQ(Find("edi_name")->text(), " A 1 ");
    EXPECT_FALSE(dialog->IsCounterTerrorist());
}

TEST_F(MapDialogs, AbbrechenCancelsByClickAndByEnter) {
    for (const bool byEnter : {false, true}) {
        Open(Kind::TextMarker);
        QTest::keyClicks(Find("edi_text"), "x");
        auto* cancel = Find<QPushButton>("btnCancel");
        if (byEnter) {
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Return);
        } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        EXPECT_EQ(dialog_->result(), QDialog::Rejected) << byEnter;
        EXPECT_FALSE(dialog_->isVisible());
    }
}

TEST_F(MapDialogs, TabOrder) {
    struct Case {
        Kind kind;
        std::vector<const char*> order;
    };
    // Each list starts with the field focused on opening and ends with it again, to prove that Tab
    // wraps round. Only rbtCT is listed of the two radio buttons, since Tab enters an exclusive
    // group at its checked button. The position dialog reaches Cancel before OK, the text dialog
    // the other way round.
    const Case cases[] = {
        {Kind::NewPosition, {"edi_name", "rbtCT", "btnCancel", "btnOk", "edi_name"}},
        {Kind::TextMarker, {"edi_text", "btnOk", "btnCancel", "edi_text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        Open(c.kind);
        for (std::size_t i = 1; i < c.order.size(); ++i) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            EXPECT_EQ(Focused(), Find<QWidget>(c.order[i])) << "step " << i;
        }
    }
}

}  // namespace
}  // namespace kartoplan
