#pragma once
// tim2: after the first start of a new version the help window opens by itself on "What's
// new", once, shortly after the main window appears. Opening the help with F1 first cancels
// the notice, so that no second window follows.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "app/help_window.h"

namespace kartoplan {

class WhatsNewNotice : public QObject {
    Q_OBJECT

  public:
    // Opens the help window on a page and returns when it has closed (ShowHelpWindow).
    using Opener = std::function<void(HelpPage)>;

    explicit WhatsNewNotice(Opener open,
                            std::chrono::milliseconds delay = std::chrono::milliseconds(125),
                            QObject* parent = nullptr);

    // FormShow, when VersionChanged.
    void Start();
    void Cancel();
    bool IsPending() const { return tim2_.isActive(); }

    // Hilfe2Click (F1): cancels a pending notice, then opens the help on "About".
    void ShowHelp();

  private:
    void Fire();

    Opener open_;
    QTimer tim2_;
};

// An opener that shows the help window of `appFolder` modally over `parent`.
WhatsNewNotice::Opener HelpWindowOpener(QWidget* parent, const QString& appFolder);

}  // namespace kartoplan
