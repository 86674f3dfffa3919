/*
 * Runs a cancellable one-shot timer whose timeout opens the help through the injected callback,
 * which ShowHelp also uses after stopping the timer.
 */
#include "app/whats_new_notice.h"

#include <QPointer>

namespace kartoplan {

WhatsNewNotice::WhatsNewNotice(Opener open, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), open_(std::move(open)) {
    tim2_.setSingleShot(true);
    tim2_.setInterval(delay);
    connect(&tim2_, &QTimer::timeout, this, &WhatsNewNotice::Fire);
}

void WhatsNewNotice::Start() {
    // Calling this while the timer runs restarts the full delay.
    tim2_.start();
}

void WhatsNewNotice::Cancel() {
    tim2_.stop();
}

void WhatsNewNotice::ShowHelp() {
    // Stopped before the modal window runs its own event loop, where tim2 would fire.
    Cancel();
    open_(HelpPage::About);
}

void WhatsNewNotice::Fire() {
    tim2_.stop();
    open_(HelpPage::WhatsNew);
}

WhatsNewNotice::Opener HelpWindowOpener(QWidget* parent, const QString& appFolder) {
    // QPointer becomes null if the parent is destroyed before the opener runs, so no dangling
    // pointer is passed.
    return [parent = QPointer<QWidget>(parent), appFolder](HelpPage page) {
        ShowHelpWindow(parent, appFolder, page);
    };
}

}  // namespace kartoplan
