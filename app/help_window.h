#pragma once
// TfrmHelp: the about page and the three help pages beside the program (news of this version,
// licence, help), in a modal window that is created for each opening and destroyed on close.

#include <QDialog>
#include <QString>
#include <optional>

class QTabWidget;
class QTextBrowser;

namespace kartoplan {

enum class HelpPage { About = 0, WhatsNew = 1, License = 2, Help = 3 };

inline constexpr const char* kVersionText = "Kartoplan Beta 4 - Build 021002";
inline constexpr const char* kWebAddress = KARTOPLAN_WEB_ADDRESS;
inline constexpr const char* kMailAddress = KARTOPLAN_MAIL_ADDRESS;
// A page's link to a plan beside the program, which the window opens:
// <a href="kartoplan-plan:Plans/NAME.kplan">, the path inside the app folder.
inline constexpr const char* kPlanLinkScheme = "kartoplan-plan";

class TfrmHelp : public QDialog {
    Q_OBJECT

  public:
    // appFolder: AppFolder, with its trailing "/"; the pages are read from its "help/", or from
    // "help/en/" when the default locale is not German (each page missing there from "help/").
    explicit TfrmHelp(const QString& appFolder, QWidget* parent = nullptr);

    void SelectPage(HelpPage page);
    HelpPage CurrentPage() const;
    // The plan whose link was clicked, which closed the window; nothing otherwise.
    const std::optional<QString>& ChosenPlan() const { return chosenPlan_; }

  private:
    QWidget* MakeAboutPage();
    // file: the page's name inside the help folder, "help.htm".
    QTextBrowser* MakeHtmlView(const QString& objectName, const QString& file);

    // A plan link closes the window with the plan chosen; any other leaves for the desktop.
    void FollowLink(const QUrl& target);

    QString appFolder_;
    QTabWidget* pco_ = nullptr;
    std::optional<QString> chosenPlan_;
};

// Creates the help window over `parent`, shows it modally on `page` and destroys it when it
// closes. The plan a page's link chose, if any.
std::optional<QString> ShowHelpWindow(QWidget* parent, const QString& appFolder, HelpPage page);

}  // namespace kartoplan
