/*
 * Builds a fixed-size dialog with four tabs, one made of widgets and three showing local HTML
 * pages, above a panel with an Ok button. The constructor creates everything, and MakeHtmlView
 * finds each page through the stored app folder. A clicked link in a page arrives in FollowLink,
 * which either stores a plan's path and accepts the dialog or hands the URL to the desktop.
 * ShowHelpWindow spans one window's life: build it, pick the tab, run it modally, then read the
 * chosen plan before the window is destroyed.
 */
#include "app/help_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/link_label.h"
#include "platform/ui/ui_fonts.h"

// The logo lives in a static library; naming its resource keeps the linker from dropping it.
static void InitHelpResources() {
    // The macro declares an external function, so it must be expanded outside any namespace; that
    // is why this helper stands before namespace kartoplan.
    Q_INIT_RESOURCE(help);
}

namespace kartoplan {
namespace {

constexpr int kClientWidth = 447;
// The outer layout has no margins or spacing, so the tabs get what the button panel leaves: 453 -
// 41 = 412 pixels.
constexpr int kClientHeight = 453;
constexpr int kButtonPanelHeight = 41;
constexpr int kLineHeight = 50;
constexpr QSize kLogoSize(380, 139);
constexpr QSize kBevelSize(388, 147);
// A help page is a small local file; anything far larger is not ours and is not loaded.
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;

QLabel* CentredLine(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(kLineHeight);
    return label;
}

// The German pages stand in help/, the English ones in help/en/; a page not translated yet is
// shown in German.
QStringList PageCandidates(const QString& appFolder, const QString& file) {
    // The order is the order of preference. The German path is appended in every case, so the list
    // is never empty and its last entry is the German page; MakeHtmlView relies on both.
    QStringList paths;
    if (QLocale().language() != QLocale::German)
        paths << appFolder + QStringLiteral("help/en/") + file;
    paths << appFolder + QStringLiteral("help/") + file;
    return paths;
}

QString MissingPageNotice(const QString& path) {
    const QString sentence =
        TfrmHelp::tr("Die Hilfeseite %1 wurde nicht gefunden oder ist keine Hilfeseite.");
    // The sentence and the path are escaped separately, before the <tt> markup joins them, or the
    // tags would show as text. The path only ever goes in as an argument, so a "%1" inside it is
    // not replaced.
    return QStringLiteral("<p>%1</p>")
        .arg(sentence.toHtmlEscaped().arg(QStringLiteral("<tt>%1</tt>").arg(path.toHtmlEscaped())));
}

}  // namespace

TfrmHelp::TfrmHelp(const QString& appFolder, QWidget* parent)
    : QDialog(parent), appFolder_(appFolder) {
    // Must come before MakeAboutPage, which loads the logo from this resource.
    InitHelpResources();
    setWindowTitle(tr("Hilfe"));
    setFont(WindowFont());
    setFixedSize(kClientWidth, kClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pco_ = new QTabWidget(this);
    pco_->setObjectName(QStringLiteral("pco"));
    // The order of the addTab calls must match the values of HelpPage (About 0 to Help 3), because
    // SelectPage and CurrentPage cast between the enum and the tab index.
    pco_->addTab(MakeAboutPage(), tr("About"));
    // All three views load when the window is created, whichever page is shown first.
    pco_->addTab(MakeHtmlView(QStringLiteral("wbrNew"), QStringLiteral("whatsnew.htm")),
                 tr("What's new"));
    pco_->addTab(MakeHtmlView(QStringLiteral("wbrReadme"), QStringLiteral("license.htm")),
                 tr("Lizenz"));
    pco_->addTab(MakeHtmlView(QStringLiteral("wbrHelp"), QStringLiteral("help.htm")), tr("Hilfe"));
    layout->addWidget(pco_);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panBottom"));
    panel->setFixedHeight(kButtonPanelHeight);
    auto* panelLayout = new QHBoxLayout(panel);
    auto* ok = new QPushButton(tr("Ok"), panel);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setFont(BoldFont(ok->font()));
    ok->setFixedSize(75, 25);
    ok->setDefault(true);
    // Ok and a plan link both end in accept(), so the dialog's result does not tell them apart;
    // only chosenPlan_ does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    panelLayout->addStretch();
    panelLayout->addWidget(ok);
    panelLayout->addStretch();
    layout->addWidget(panel);
}

QWidget* TfrmHelp::MakeAboutPage() {
    // Created without a parent: addTab in the constructor takes ownership of it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabAbout"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(
        CentredLine(QString::fromLatin1(kVersionText), QStringLiteral("lblVersion"), page));

    auto* bevel = new QFrame(page);
    bevel->setObjectName(QStringLiteral("bvlLogo"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setFixedSize(kBevelSize);
    auto* logo = new QLabel(bevel);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/help/logo.png")));
    logo->setFixedSize(kLogoSize);
    // The bevel has no layout, so the logo is centred by hand: (388 - 380) / 2 = 4 and (147 - 139)
    // / 2 = 4 pixels on each side.
    logo->move((kBevelSize.width() - kLogoSize.width()) / 2,
               (kBevelSize.height() - kLogoSize.height()) / 2);
    layout->addWidget(bevel, 0, Qt::AlignHCenter);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(24, 8, 24, 8);
    auto* web = new LinkLabel(QString::fromLatin1(kWebAddress),
                              QUrl(QString::fromLatin1(kWebAddress)), page);
    web->setObjectName(QStringLiteral("lblWeb"));
    auto* mail =
        new LinkLabel(QString::fromLatin1(kMailAddress),
                      QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress)), page);
    mail->setObjectName(QStringLiteral("lblMail"));
    links->addWidget(web);
    links->addStretch();
    links->addWidget(mail);
    layout->addLayout(links);

    layout->addStretch();
    layout->addWidget(CentredLine(
        tr("© Kartoplan-Team – freie Software unter der GNU GPL, Version 3 oder später"),
        QStringLiteral("lblMaker"), page));
    return page;
}

QTextBrowser* TfrmHelp::MakeHtmlView(const QString& objectName, const QString& file) {
    auto* view = new QTextBrowser;
    view->setObjectName(objectName);
    // Keeps the browser from navigating by itself; a click still emits anchorClicked, so
    // FollowLink decides about each link.
    view->setOpenLinks(false);
    connect(view, &QTextBrowser::anchorClicked, this, &TfrmHelp::FollowLink);
    const QStringList paths = PageCandidates(appFolder_, file);
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A candidate that is missing, a folder or larger than 4 MiB is passed over and the next
        // one is tried; the first that fits wins.
        if (info.isFile() && info.size() <= kMaxPageBytes) {
            view->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
            break;
        }
    }
    // The source is still empty when the loop took no candidate. The notice then names the last
    // path tried, the German one.
    if (view->source().isEmpty())
        view->setHtml(MissingPageNotice(paths.last()));
    return view;
}

void TfrmHelp::FollowLink(const QUrl& target) {
    if (target.scheme() == QLatin1String(kPlanLinkScheme)) {
        // With the app folder "/opt/k/", the link "kartoplan-plan:Plans/A.kplan" has the path
        // "Plans/A.kplan" and gives "/opt/k/Plans/A.kplan". The plan is stored before accept()
        // ends the modal loop, after which ShowHelpWindow reads it.
        chosenPlan_ = appFolder_ + target.path();
        accept();
        return;
    }
    QDesktopServices::openUrl(target);
}

void TfrmHelp::SelectPage(HelpPage page) {
    pco_->setCurrentIndex(static_cast<int>(page));
}

HelpPage TfrmHelp::CurrentPage() const {
    return static_cast<HelpPage>(pco_->currentIndex());
}

std::optional<QString> ShowHelpWindow(QWidget* parent, const QString& appFolder, HelpPage page) {
    TfrmHelp window(appFolder, parent);
    window.SelectPage(page);
    window.exec();
    // ChosenPlan returns a reference into the window; the return type makes a copy of it before
    // the local window is destroyed.
    return window.ChosenPlan();
}

}  // namespace kartoplan
