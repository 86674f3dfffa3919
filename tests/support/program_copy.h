#pragma once
// One copy of the program for the window tests: its main window with the session side
// attached, shown, with a fake clock, recorded message boxes, counted requests for attention
// and settings in memory, and the questions a test asks of it.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "app/main_window.h"
#include "app/session_window.h"
#include "support/controls.h"
#include "support/fake_clock.h"
#include "support/jumping_events.h"
#include "support/memory_settings_store.h"
#include "support/recording_boxes.h"

namespace kartoplan::test {

// Counts the nudges the window asks the desktop for.
class CountingAttention final : public Attention {
  public:
    explicit CountingAttention(int& count) : count_(count) {}
    void Request(QWidget*) override { ++count_; }

  private:
    int& count_;
};

// A copy that ran before. It neither answers nor asks on a discovery port unless a test sets one,
// so that test copies stay off the port the machine's real hosts share.
inline std::unique_ptr<SettingsStore> StartedBefore() {
    auto store = std::make_unique<MemorySettingsStore>();
    store->Set(QStringLiteral("Version"), QString::fromLatin1(kProgramVersion));
    store->Set(QStringLiteral("DiscoveryPort"), int32_t{0});
    return store;
}

// One copy of the program: its main window with the session side attached, shown.
struct Copy {
    Copy()
        : window(
              StartedBefore(),
              [this] {
                  auto made = std::make_unique<RecordingBoxes>();
                  boxes = made.get();
                  return made;
              }(),
              std::make_unique<CountingAttention>(nudges)),
          session(window, clock, events) {
        window.show();
    }

    QStringList Users() const {
        QStringList users;
        for (int row = 0; row < Find<QListWidget>(window, "lbo_chat")->count(); ++row)
            users << Find<QListWidget>(window, "lbo_chat")->item(row)->text();
        return users;
    }
    QStringList Log() const {
        return Find<QTextEdit>(window, "mem_chat")->toPlainText().split(QLatin1Char('\n'));
    }
    bool Logged(const QString& part) const {
        return Find<QTextEdit>(window, "mem_chat")->toPlainText().contains(part);
    }
    bool Enabled(CommandId id) const { return window.Command(id)->isEnabled(); }
    void Say(const QString& text) {
        Find<QLineEdit>(window, "edi_chat")->setText(text);
        QTest::keyClick(Find<QLineEdit>(window, "edi_chat"), Qt::Key_Return);
    }
    // The popup's commands act on the selected entry.
    void Moderate(const QString& entry, void (TfrmMain::*command)()) {
        const auto found =
            Find<QListWidget>(window, "lbo_chat")->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        Find<QListWidget>(window, "lbo_chat")->setCurrentItem(found.front());
        (window.*command)();
    }
    QImage MapPixels() { return session.Map().grab().toImage(); }

    RecordingBoxes* boxes = nullptr;
    int nudges = 0;
    FakeClock clock;
    JumpingEvents events{clock};
    TfrmMain window;
    SessionWindow session;
};

}  // namespace kartoplan::test
