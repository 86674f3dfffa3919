#pragma once
// What the eye checks in the texts of the fixed dialogs: how much ink a text leaves at a device
// pixel ratio, and whether every text has the room its font needs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "map/ui/new_position_dialog.h"
#include "map/ui/scenario_name_dialog.h"
#include "map/ui/text_marker_dialog.h"
#include "platform/settings/saved_passwords.h"
#include "session/ui/host_session_dialog.h"
#include "session/ui/join_session_dialog.h"
#include "support/fake_clock.h"
#include "support/file_passwords.h"
#include "support/memory_settings_store.h"

namespace kartoplan::test {

// The darkness `text` leaves drawn black on white in `font`, in whole device pixels at `ratio`:
// a face drawn at the device's resolution leaves about ratio² times the ink of ratio 1, a bold
// face clearly more than its normal weight.
inline int Ink(const QFont& font, const QString& text, qreal ratio) {
    const QSize logical(160, 40);
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), logical), Qt::AlignCenter, text);
    painter.end();
    int darkness = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            darkness += 255 - qGray(image.pixel(x, y));
    }
    return darkness / 255;
}

// The room a control gives its text, as its style lays it out.
inline int TextRoom(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->contentsRect().width();
    QStyleOptionButton option;
    option.initFrom(&control);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(&control) != nullptr)
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(&control) != nullptr)
        contents = QStyle::SE_CheckBoxContents;
    return control.style()->subElementRect(contents, &option, &control).width();
}

// Expects every text control of `dialog` to show its text whole: inside the client area, with
// the room its text needs, and over no other control.
inline void ExpectTextsFit(const QWidget& dialog) {
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QRect client(QPoint(0, 0), dialog.size());
    int texts = 0;
    for (QWidget* control : controls) {
        const auto* label = qobject_cast<QLabel*>(control);
        const auto* button = qobject_cast<QAbstractButton*>(control);
        if (!control->isVisible() || (label == nullptr && button == nullptr))
            continue;
        ++texts;
        const QString text = label != nullptr ? label->text() : button->text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(client.contains(control->geometry())) << control->geometry().right();
        // The ink counts: the space after the last letter may fall outside.
        EXPECT_LE(QFontMetrics(control->font()).tightBoundingRect(text).right() + 1,
                  TextRoom(*control));
        for (QWidget* other : controls) {
            if (other != control && other->isVisible()) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        }
    }
    EXPECT_GT(texts, 0);
}

// One of each fixed dialog, shown, for checks of its texts.
class FixedDialogs {
  public:
    FixedDialogs() {
        dialogs_.push_back(std::make_unique<TfrmHostSession>(settings_, passwords_));
        dialogs_.push_back(std::make_unique<TfrmJoinSession>(settings_, passwords_, clock_,
                                                             DiscoveryTarget{QHostAddress(), 0}));
        dialogs_.push_back(std::make_unique<TfrmNewPos>());
        dialogs_.push_back(std::make_unique<TfrmText>());
        dialogs_.push_back(std::make_unique<TfrmSceneName>(QStringLiteral("de_dust")));
        for (const auto& dialog : dialogs_)
            dialog->show();
    }
    const std::vector<std::unique_ptr<QDialog>>& All() const { return dialogs_; }

  private:
    QTemporaryDir home_;
    FakeClock clock_;
    MemorySettingsStore settings_;
    SavedPasswords passwords_{settings_, FilePasswordsIn(home_.path())};
    std::vector<std::unique_ptr<QDialog>> dialogs_;
};

}  // namespace kartoplan::test
