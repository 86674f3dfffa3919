// The main window driven through its real widgets offscreen: commands, layout, start-up from
// the settings, toggles, the close questions and the key preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include "app/main_window.h"
#include "platform/settings/qsettings_store.h"
#include "platform/ui/ui_fonts.h"
#include "support/controls.h"
#include "support/recording_boxes.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// A store in memory that can be told to refuse writes.
class MemoryStore : public SettingsStore {
  public:
    bool Contains(const QString& name) const override { return values_.count(name) > 0; }
    std::optional<QString> ReadString(const QString& name) const override {
        auto it = values_.find(name);
        // The type must match as well as the name. A string stored under a name reads back here,
        // while an integer under the same name yields nothing, as if the setting were absent.
        if (it == values_.end() || it->second.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return it->second.toString();
    }
    std::optional<int32_t> ReadInteger(const QString& name) const override {
        auto it = values_.find(name);
        // The same rule for integers: with {"ShowText", "x"} stored, Contains reports the name but
        // this read returns nothing, so the caller has to fall back to its default.
        if (it == values_.end() || it->second.typeId() != QMetaType::Int) {
            return std::nullopt;
        }
        return it->second.toInt();
    }
    // Binary values are never handed back, even after WriteBinary has recorded one; such a write
    // shows up only in values_ and writes_.
    std::optional<QByteArray> ReadBinary(const QString&) const override { return std::nullopt; }
    bool WriteString(const QString& name, const QString& value) override {
        return Write(name, value);
    }
    bool WriteInteger(const QString& name, int32_t value) override {
        // The cast fixes the stored type as int, which is the type ReadInteger insists on.
        return Write(name, static_cast<int>(value));
    }
    bool WriteBinary(const QString& name, const QByteArray& value) override {
        return Write(name, value);
    }

    // Public so that a test can seed the settings before the window reads them and look at them
    // afterwards.
    std::map<QString, QVariant> values_;
    // The names of the successful writes in order. A name appears once per write, so two writes of
    // the same setting leave two entries.
    std::vector<QString> writes_;
    bool refuseWrites_ = false;

  private:
    // The three write methods end here. A refused write changes neither values_ nor writes_, so
    // both describe only what was really stored.
    bool Write(const QString& name, const QVariant& value) {
        if (refuseWrites_) {
            return false;
        }
        values_[name] = value;
        writes_.push_back(name);
        return true;
    }
};

// A session side that only tells which connections are active.
class Connections final : public CloseGuard {
  public:
    // Both answers are fixed for the object's lifetime; a test that needs another combination
    // builds a new object.
    Connections(bool host, bool client) : host_(host), client_(client) {}
    bool HostActive() const override { return host_; }
    bool ClientActive() const override { return client_; }
    void CloseRequested() override {}
    bool CloseNow() override { return true; }

  private:
    bool host_;
    bool client_;
};

// A test fills stored_ if it needs saved settings, calls Open, then drives window_ and reads the
// results through store_ and boxes_. Nothing is built before Open, so the three pointers are null
// until then.
class MainWindow : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite builds a window, so that the font families the
    // layout test asks for can be resolved.
    static void SetUpTestSuite() { InstallUiFonts(); }

    // Builds a fresh window on a copy of stored_. It may be called again within a test: stored_
    // then supplies the new start state, and the previous window goes away together with its store
    // and boxes. The answer is what the recording boxes are set up with for questions.
    void Open(Answer answer = Answer::Yes) {
        auto store = std::make_unique<MemoryStore>();
        // The plain pointer is taken before the move below, because the window becomes the owner
        // and the local unique_ptr is empty afterwards.
        store_ = store.get();
        // The values must be in place before the window is constructed, as it reads them while
        // starting. Assigning the map directly bypasses Write, so writes_ holds only what the
        // window itself wrote.
        store_->values_ = stored_;
        auto boxes = std::make_unique<test::RecordingBoxes>(answer);
        boxes_ = boxes.get();
        // The new window is complete before the assignment destroys the old one, so for a moment
        // both exist; store_ and boxes_ already belong to the new one.
        window_ = std::make_unique<TfrmMain>(std::move(store), std::move(boxes));
    }

    // Looks through the whole tree of children for an object of type T with that name. A miss is
    // recorded as a failure but does not stop the test, so a caller that dereferences the result
    // asserts on it first where a clean stop matters.
    template <typename T>
    T* Find(const char* name) const {
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Settings for the next Open; changing it later has no effect on a window that is already
    // open. Empty means a first start.
    std::map<QString, QVariant> stored_;
    // Borrowed from window_, as is boxes_. Both are replaced by each Open, so a copy kept across a
    // second Open would dangle.
    MemoryStore* store_ = nullptr;
    test::RecordingBoxes* boxes_ = nullptr;
    std::unique_ptr<TfrmMain> window_;
};

// One row of the table below. The name is the object name of the action, and the names of its slot
// and its tool button are derived from it.
struct ExpectedCommand {
    const char* name;
    const char* text;
    // Several key sequences are separated by "; ", the form QKeySequence::listFromString splits;
    // their order counts in the comparison.
    const char* shortcut;
    const char* hint;  // "" when the command has no tool button
    bool enabled;
    bool checkable;
    bool checked;  // at the first start
};

// The state with no stored settings and no connection. Rows are independent of each other and of
// menu order. Entries such as mnRecentPlans, mnExportPlan and the mnPhase commands have no row
// here; the menu test checks their presence and place.
const ExpectedCommand kExpected[] = {
    {"mnHostSession", "Neue Session eröffnen...", "Ctrl+N", "Neue Session eröffnen", true, false,
     false},
    {"mnLoadScene", "Szenario laden...", "Ctrl+O", "Szenario öffnen", false, false, false},
    {"mnImportScene", "Szenario importieren...", "", "", true, false, false},
    {"mnScenarioFacts", "Szenario-Angaben...", "", "", false, false, false},
    {"mnCopyLink", "Link kopieren", "", "", false, false, false},
    {"mnStopSession", "Session beenden", "Ctrl+S", "", false, false, false},
    {"mnJoinSession", "Session beitreten...", "Ctrl+J", "Session beitreten", true, false, false},
    {"mnQuitSession", "Session verlassen", "Ctrl+Q", "", false, false, false},
    {"mnOpenPlan", "Plan öffnen...", "Ctrl+Shift+O", "Plan öffnen", true, false, false},
    {"mnSavePlan", "Plan speichern...", "Ctrl+Shift+S", "Plan speichern", false, false, false},
    {"mnClosePlan", "Plan schließen", "Ctrl+Shift+W", "", false, false, false},
    {"mnSaveMapPicture", "Karte als Bild speichern...", "Ctrl+Shift+P", "", false, false, false},
    {"mnCopyMap", "Karte kopieren", "Ctrl+Shift+C", "", false, false, false},
    {"mnExit", "Programm beenden", "", "", true, false, false},
    {"mnUndo", "Rückgängig", "Ctrl+Z", "", false, false, false},
    {"mnRedo", "Wiederholen", "Ctrl+Shift+Z; Ctrl+Y", "", false, false, false},
    {"mnDeleteSelection", "Auswahl löschen", "Del", "", false, false, false},
    // The keys desktops take for themselves, and keys that reach the program.
    {"mnRemoveLastLine", "Letzte Linie löschen", "Ctrl+Shift+L; Ctrl+Alt+L", "Letzte Linie löschen",
     false, false, false},
    {"mnRemoveLastText", "Letzte Textmarkierung löschen", "Ctrl+Shift+T; Ctrl+Alt+T",
     "Letzte Textmarkierung löschen", false, false, false},
    {"mnRemoveLines", "Alle Linien löschen", "", "Alle Linien löschen", false, false, false},
    {"mnRemoveText", "Alle Textmarkierungen löschen", "", "Alle Textmarkierungen löschen", false,
     false, false},
    {"mnRemoveAll", "Alles löschen", "Ctrl+Alt+C", "Alles löschen", false, false, false},
    {"mnZoomIn", "Vergrößern", "Ctrl++", "", true, false, false},
    {"mnZoomOut", "Verkleinern", "Ctrl+-", "", true, false, false},
    {"mnZoomActual", "Originalgröße (100 %)", "Ctrl+0", "", true, false, false},
    {"mnFitWindow", "An Fenster anpassen", "Ctrl+Shift+F", "", true, false, false},
    {"mnShowCallouts", "Ortsnamen", "", "", true, true, false},
    {"mnOpenLog", "LogTrace öffnen...", "", "LogTrace öffnen", true, false, false},
    {"mnStartLog", "LogTrace starten", "Ctrl+L", "LogTrace starten", false, false, false},
    {"mnStopLog", "LogTrace beenden", "", "LogTrace beenden", false, false, false},
    {"mnAutoPlay", "LogTrace AutoPlay", "", "", true, true, true},
    {"mnSaveStepPlan", "Schritt als Plan speichern...", "", "", false, false, false},
    {"mnSaveStepPicture", "Schritt als Bild speichern...", "", "", false, false, false},
    {"mnChatSnd", "Chat-Sound", "", "", true, true, true},
    {"mnMapSnd", "Map-Sound", "", "", true, true, true},
    {"mnChatAlert", "Bei neuen Nachrichten aufmerksam machen", "", "", true, true, true},
    {"mnShowLines", "Linien anzeigen", "", "", true, true, true},
    {"mnShowPos", "Positionen anzeigen", "", "", true, true, true},
    {"mnShowText", "Textmarkierungen anzeigen", "", "", true, true, true},
    // Opt-in: off until chosen.
    {"mnFollowPointer", "Dem Zeiger folgen", "", "", true, true, false},
    {"mnKeepBoardAtEnd", "Karte am Ende behalten", "", "", true, true, false},
    {"Hilfe2", "Hilfe", "F1", "", true, false, false},
};

TEST_F(MainWindow, EveryCommandHasItsTextShortcutHintAndStartEnabling) {
    Open();
    for (const ExpectedCommand& expected : kExpected) {
        // Adds the command's name to each failure in the loop, which would otherwise not tell
        // which row it came from.
        SCOPED_TRACE(expected.name);
        auto* action = Find<QAction>(expected.name);
        // Find has already reported a missing action; this ends the test because the lines below
        // dereference it.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(expected.text));
        EXPECT_EQ(action->shortcuts(),
                  QKeySequence::listFromString(QString::fromLatin1(expected.shortcut)));
        EXPECT_EQ(action->isEnabled(), expected.enabled);
        EXPECT_EQ(action->isCheckable(), expected.checkable);
        EXPECT_EQ(action->isChecked(), expected.checked);
        // For mnUndo this gives "mnUndoClick()". indexOfSlot searches the meta-object by signature
        // and returns -1 when nothing matches, so a handler must be declared as a slot without
        // parameters to be found.
        const QByteArray slot = QByteArray(expected.name) + "Click()";
        EXPECT_GE(window_->metaObject()->indexOfSlot(slot.constData()), 0);
        // Skips the first two characters: mnHostSession becomes tbtHostSession. Hilfe2 becomes
        // tbtlfe2, which does no harm because its hint is empty and no button is expected.
        const QString toolName = QStringLiteral("tbt") + QString::fromLatin1(expected.name + 2);
        // Asks the window directly instead of using the fixture's Find, which would count a
        // missing button as a failure even where none is wanted.
        auto* button = window_->findChild<QToolButton*>(toolName);
        if (*expected.hint == '\0') {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), action);  // one action: one enabling, one icon
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected.hint));
        EXPECT_FALSE(action->icon().isNull());
    }
    // With no session the chat takes no part yet, so its list and its input both start disabled.
    EXPECT_FALSE(Find<QListWidget>("lbo_chat")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("edi_chat")->isEnabled());
}

// The menus and the tool bar as lists of texts; "-" stands for a separator.
QStringList Entries(const QList<QAction*>& actions) {
    QStringList entries;
    for (QAction* action : actions) {
        // Object names are compared, not the visible texts, so a changed wording leaves these
        // lists alone while a renamed action breaks them.
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    return entries;
}

TEST_F(MainWindow, MenusAndToolBarStandInTheirOrderWithTheirSeparators) {
    Open();
    QStringList titles;
    std::vector<QStringList> menus;
    for (QAction* menu : window_->menuBar()->actions()) {
        titles << menu->text();
        // Each entry of the menu bar has to be a menu: menu() is null for a plain action, and the
        // call on it would crash.
        menus.push_back(Entries(menu->menu()->actions()));
    }
    EXPECT_EQ(titles,
              QStringList({"Session", "Ansicht", "Phasen", "LogTrace", "Einstellungen", "Hilfe"}));
    // Must stop the test on a mismatch, since the checks below index the vector up to 5.
    ASSERT_EQ(menus.size(), 6u);
    EXPECT_EQ(menus[0], QStringList({"mnHostSession",
                                     "mnLoadScene",
                                     "mnImportScene",
                                     "mnScenarioFacts",
                                     "mnCopyLink",
                                     "mnStopSession",
                                     "-",
                                     "mnJoinSession",
                                     "mnQuitSession",
                                     "-",
                                     "mnOpenPlan",
                                     "mnRecentPlans",
                                     "mnSavePlan",
                                     "mnClosePlan",
                                     "-",
                                     "mnSaveMapPicture",
                                     "mnExportPlan",
                                     "mnCopyMap",
                                     "-",
                                     "mnExit"}));
    EXPECT_EQ(menus[1],
              QStringList({"mnUndo", "mnRedo", "-", "mnDeleteSelection", "-", "mnRemoveLastLine",
                           "mnRemoveLastText", "-", "mnRemoveLines", "mnRemoveText", "-",
                           "mnRemoveAll", "-", "mnZoomIn", "mnZoomOut", "mnZoomActual",
                           "mnFitWindow", "-", "mnShowCallouts"}));
    EXPECT_EQ(menus[2],
              QStringList({"mnPhasePrevious", "mnPhaseNext", "-", "mnPhaseAdd", "mnPhaseRename",
                           "mnPhaseTime", "mnPhaseNote", "mnPhaseDelete", "-", "mnPhasePlay"}));
    EXPECT_EQ(menus[3], QStringList({"mnOpenLog", "-", "mnStartLog", "mnStopLog", "-", "mnAutoPlay",
                                     "-", "mnSaveStepPlan", "mnSaveStepPicture"}));
    EXPECT_EQ(menus[4], QStringList({"mnChatSnd", "mnMapSnd", "mnChatAlert", "-", "mnShowLines",
                                     "mnShowPos", "mnShowText", "-", "mnFollowPointer", "-",
                                     "mnKeepBoardAtEnd", "mnAnimatePhases", "-", "mnLanguage"}));
    EXPECT_EQ(menus[5], QStringList({"Hilfe2"}));
    // The tool bar carries the very actions of the menus, which is why its entries have mn names;
    // the tool column further down has actions of its own named tbt.
    EXPECT_EQ(Entries(test::Find<QToolBar>(*window_, "tbrMain")->actions()),
              QStringList({"mnHostSession", "mnLoadScene", "-", "mnJoinSession", "-", "mnOpenPlan",
                           "mnSavePlan", "-", "mnOpenLog", "-", "mnRemoveLastLine",
                           "mnRemoveLastText", "mnRemoveLines", "mnRemoveText", "-", "mnRemoveAll",
                           "-", "mnStartLog", "mnStopLog"}));
}

TEST_F(MainWindow, EnablingACommandEnablesItsToolButton) {
    Open();
    // The two commands start out opposite, RemoveAll disabled and HostSession enabled, so each
    // line below proves a real change of the button and not its start state.
    window_->Command(CommandId::RemoveAll)->setEnabled(true);
    EXPECT_TRUE(Find<QToolButton>("tbtRemoveAll")->isEnabled());
    window_->Command(CommandId::HostSession)->setEnabled(false);
    EXPECT_FALSE(Find<QToolButton>("tbtHostSession")->isEnabled());
}

TEST_F(MainWindow, ToolColumnHoldsTwoExclusiveGroups) {
    Open();
    // Five tools, a separator, then six line colours. The separator matches the split into the two
    // action groups checked below.
    EXPECT_EQ(Entries(test::Find<QToolBar>(*window_, "tbrSec")->actions()),
              QStringList({"tbtShow", "tbtPos", "tbtLine", "tbtText", "tbtMeasure", "-", "tbtBlue",
                           "tbtGreen", "tbtLila", "tbtRed", "tbtWhite", "tbtYellow"}));
    const std::pair<const char*, const char*> hints[] = {
        {"tbtShow", "Zeigen"},
        {"tbtPos", "Position"},
        {"tbtLine", "Linie"},
        {"tbtText", "Text"},
        {"tbtMeasure", "Messen"},
        {"tbtBlue", "Blau = Wegrichtung"},
        {"tbtGreen", "Grün = Bewegungslinie (Strafen)"},
        {"tbtLila", "Lila = Smoke Granate"},
        {"tbtRed", "Rot = HE Granate"},
        {"tbtWhite", "Weis = Flash Granate"},
        {"tbtYellow", "Gelb = Sichtrichtung"},
    };
    for (const auto& [name, hint] : hints) {
        // An action and its button share one object name here, so the type argument decides which
        // of them is found; the last line of this test asks for the QAction named tbtShow.
        auto* button = Find<QToolButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->height(), 23) << name;
    }
    // Each group starts with one member checked, so there is a tool and a line kind before the
    // user picks any.
    EXPECT_EQ(test::Find<QActionGroup>(*window_, "tools")->checkedAction()->objectName(),
              "tbtShow");
    EXPECT_EQ(test::Find<QActionGroup>(*window_, "lineKinds")->checkedAction()->objectName(),
              "tbtYellow");

    // Shown first so that the clicks below go to visible buttons that have been laid out.
    window_->show();
    QTest::mouseClick(Find<QToolButton>("tbtLine"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("tbtRed"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("tbtRed"), Qt::LeftButton);  // stays down
    // The groups are independent: choosing red after the line tool changes the colour and leaves
    // the tool as it was.
    EXPECT_EQ(test::Find<QActionGroup>(*window_, "tools")->checkedAction()->objectName(),
              "tbtLine");
    EXPECT_EQ(test::Find<QActionGroup>(*window_, "lineKinds")->checkedAction()->objectName(),
              "tbtRed");
    EXPECT_FALSE(Find<QAction>("tbtShow")->isChecked());
}

TEST_F(MainWindow, PopupMenusHoldTheirEntries) {
    Open();
    QStringList chat;
    for (QAction* action : test::Find<QMenu>(*window_, "pmChat")->actions()) {
        // These popups are compared by visible text, unlike the menus, so Entries cannot be used
        // for them.
        chat << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(chat, QStringList({"Operator", "Editor", "User", "None", "-", "Kick"}));
    // front() below needs at least one entry, hence the assertion that stops the test.
    ASSERT_EQ(test::Find<QMenu>(*window_, "pmPos")->actions().size(), 1);
    EXPECT_EQ(test::Find<QMenu>(*window_, "pmPos")->actions().front()->text(),
              QString::fromUtf8("Löschen"));
    // The selection's popup: "Löschen", then the colours as the tool column names them, each
    // telling its line kind.
    QStringList item;
    std::vector<int> kinds;
    // Connected before the loop triggers the entries, so that no kind is missed.
    QObject::connect(window_.get(), &TfrmMain::ItemColourChosen,
                     [&](int kind) { kinds.push_back(kind); });
    for (QAction* action : test::Find<QMenu>(*window_, "pmItem")->actions()) {
        item << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Only the colour entries are triggered. The prefix leaves out the delete entry, which
        // stands in the same menu.
        if (action->objectName().startsWith(QStringLiteral("mnItemColour")))
            action->trigger();
    }
    EXPECT_EQ(item, QStringList({QString::fromUtf8("Löschen"), "-", "Blau = Wegrichtung",
                                 QString::fromUtf8("Grün = Bewegungslinie (Strafen)"),
                                 "Lila = Smoke Granate", "Rot = HE Granate", "Weis = Flash Granate",
                                 "Gelb = Sichtrichtung"}));
    // The kinds follow the menu order: blue gives 1, green 2, lila 3, red 4, white 5 and yellow 6.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MainWindow, LayoutFollowsTheGivenSizesColoursAndFonts) {
    Open();
    window_->show();
    // Sizes and positions are final only once the window has been exposed and its layout has run,
    // so nothing is measured earlier.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(window_->windowTitle(), "Kartoplan Beta 4");
    // The menu bar's height depends on style and font, so it is measured; the fixed height of 514
    // covers only what lies beneath it.
    const int menuHeight = window_->menuBar()->height();
    EXPECT_EQ(window_->size(), QSize(772, 514 + menuHeight));
    // The window opens at its smallest permitted size, so the user can enlarge it but not shrink
    // it below the layout checked here.
    EXPECT_EQ(window_->minimumSize(), window_->size());
    EXPECT_EQ(test::Find<QToolBar>(*window_, "tbrMain")->height(), 29);
    EXPECT_EQ(test::Find<QToolBar>(*window_, "tbrMain")->width(), 772);
    EXPECT_EQ(test::Find<QToolBar>(*window_, "tbrSec")->width(), 29);
    auto* pan = Find<QWidget>("pan");
    // Beneath the tool bar: the map area, a rule and the chat panel.
    EXPECT_EQ(pan->geometry(), QRect(0, 514 - 29 - 106, 772, 106));
    EXPECT_EQ(test::Find<QListWidget>(*window_, "lbo_chat")->width(), 121);
    EXPECT_EQ(test::Find<QListWidget>(*window_, "lbo_chat")->height(), 106);
    EXPECT_EQ(test::Find<QLineEdit>(*window_, "edi_chat")->height(), 13);
    // Log and input share the panel's height with a gap of 2 between them, which leaves 106 - 2 -
    // 13 = 91 for the log.
    EXPECT_EQ(test::Find<QTextEdit>(*window_, "mem_chat")->height() + 2 + 13, 106);
    const QRect map = test::Find<QScrollArea>(*window_, "scb")->geometry();
    // The map area starts right of the tool column and is 743 wide and 377 high. It ends at 377,
    // so the rule takes the 2 pixels up to the chat panel at 379.
    EXPECT_EQ(map, QRect(29, 0, 772 - 29, 514 - 29 - 2 - 106));
    EXPECT_EQ(test::Find<QScrollArea>(*window_, "scb")->frameShape(), QFrame::NoFrame);
    // Reads a rendered pixel, not the palette, so it shows what is really painted while no map is
    // set.
    EXPECT_EQ(test::Find<QScrollArea>(*window_, "scb")->grab().toImage().pixelColor(10, 10),
              QColor(Qt::black));

    // The casts give the three pointers one common type, without which the braced list could not
    // be deduced.
    for (QWidget* control : {static_cast<QWidget*>(test::Find<QListWidget>(*window_, "lbo_chat")),
                             static_cast<QWidget*>(test::Find<QTextEdit>(*window_, "mem_chat")),
                             static_cast<QWidget*>(test::Find<QLineEdit>(*window_, "edi_chat"))}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // The Active group is named explicitly so that the result does not depend on whether the
        // window has the focus at this moment.
        EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
        EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Text), QColor(0, 255, 0));
        // QFontInfo reports the font that was actually resolved. QFont::family() would repeat the
        // requested name even if another font had been substituted.
        EXPECT_EQ(QFontInfo(control->font()).family(), "Tahoma");
        EXPECT_TRUE(control->font().bold());
        EXPECT_EQ(control->font().pointSize(), 8);
    }
    EXPECT_EQ(QFontInfo(WindowFont()).family(), "MS Sans Serif");
    EXPECT_EQ(QFontInfo(SmallFont(7)).family(), "Small Fonts");
}

TEST_F(MainWindow, StoredTogglesBecomeCheckMarksWithoutRunningTheirHandlers) {
    // One case each: 0 unchecks, any other integer such as 5 checks, and a value of the wrong type
    // cannot be read as an integer, so ShowText keeps its default of checked.
    stored_ = {{"MapSnd", 0}, {"ChatSnd", 5}, {"ShowText", QStringLiteral("x")}};
    Open();
    EXPECT_FALSE(window_->IsChecked(CommandId::MapSnd));
    EXPECT_TRUE(window_->IsChecked(CommandId::ChatSnd));
    EXPECT_TRUE(window_->IsChecked(CommandId::ShowText));
    // A toggle that ran its handler while being restored would write its setting back and appear
    // here. Version is written because none was stored.
    EXPECT_EQ(store_->writes_, std::vector<QString>{"Version"});
    EXPECT_TRUE(window_->VersionChanged());
}

TEST_F(MainWindow, AToggleIsWrittenAtOnce) {
    Open();
    // Drops the Version entry from the start, so that the list below holds only the writes of the
    // toggle.
    store_->writes_.clear();
    QAction* autoPlay = window_->Command(CommandId::AutoPlay);
    // With nothing stored AutoPlay starts checked, so the first trigger turns it off and stores 0,
    // and the second stores 1.
    autoPlay->trigger();
    EXPECT_FALSE(autoPlay->isChecked());
    EXPECT_EQ(store_->values_.at("AutoPlay"), QVariant(0));
    autoPlay->trigger();
    EXPECT_EQ(store_->values_.at("AutoPlay"), QVariant(1));
    EXPECT_EQ(store_->writes_, std::vector<QString>({"AutoPlay", "AutoPlay"}));
    EXPECT_TRUE(boxes_->errors.empty());
}

TEST_F(MainWindow, AToggleThatCannotBeWrittenFlipsItsMarkAndShowsAnError) {
    Open();
    // Set only after Open, so that the write of Version at the start still succeeds and causes no
    // error of its own.
    store_->refuseWrites_ = true;
    window_->Command(CommandId::ShowLines)->trigger();
    // ShowLines started checked. The mark stays flipped although nothing was stored: the choice
    // holds for this run and is not rolled back.
    EXPECT_FALSE(window_->IsChecked(CommandId::ShowLines));
    ASSERT_EQ(boxes_->errors.size(), 1u);
    // The message has to name the setting that could not be written.
    EXPECT_TRUE(boxes_->errors.front().contains("ShowLines"));
}

TEST(MainWindowRestart, TogglesAndVersionSurviveARestartThroughTheFile) {
    QTemporaryDir dir;
    // The temporary directory is new, so the folder Kartoplan in this path does not exist yet and
    // has to come into being with the first write.
    const QString path = dir.filePath(QStringLiteral("Kartoplan/Kartoplan.conf"));
    {
        // The inner scope destroys the first window and its store before the second opens the same
        // file, as a real restart would.
        TfrmMain first(std::make_unique<QSettingsStore>(path));
        EXPECT_TRUE(first.VersionChanged());
        first.Command(CommandId::MapSnd)->trigger();
        // Triggered twice on purpose: ShowPos ends up checked again, so the file must hold the
        // last state and not merely the fact that it was touched.
        first.Command(CommandId::ShowPos)->trigger();
        first.Command(CommandId::ShowPos)->trigger();
    }
    TfrmMain second(std::make_unique<QSettingsStore>(path));
    EXPECT_FALSE(second.VersionChanged());
    EXPECT_FALSE(second.IsChecked(CommandId::MapSnd));
    EXPECT_TRUE(second.IsChecked(CommandId::ShowPos));
    // Never triggered in the first run, so it shows that an untouched toggle keeps its default.
    EXPECT_TRUE(second.IsChecked(CommandId::ChatSnd));
}

TEST_F(MainWindow, ClosingAsksTheQuestionOfTheActiveConnection) {
    struct Case {
        bool host;
        bool client;
        Answer answer;
        const char* questionStart;  // nullptr: nothing is asked
        bool closes;
    };
    const Case cases[] = {
        {false, false, Answer::No, nullptr, true},
        {true, true, Answer::No, "Du hostest grade die Session.", false},
        {true, true, Answer::Yes, "Du hostest grade die Session.", true},
        {false, true, Answer::No, "Du bist grade mit einer Session verbunden.", false},
        {false, true, Answer::Yes, "Du bist grade mit einer Session verbunden.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << c.client << (c.answer == Answer::Yes));
        // Each case needs its own window, because the previous one may be closed and its boxes
        // already hold a question.
        Open(c.answer);
        Connections connections(c.host, c.client);
        window_->SetCloseGuard(&connections);
        window_->show();
        // close() returns whether the window accepted the close event, so a declined question
        // shows as false here and as a still visible window below.
        EXPECT_EQ(window_->close(), c.closes);
        EXPECT_EQ(window_->isVisible(), !c.closes);
        if (c.questionStart == nullptr) {
            EXPECT_TRUE(boxes_->questions.empty());
        } else {
            ASSERT_EQ(boxes_->questions.size(), 1u);
            EXPECT_TRUE(boxes_->questions.front().startsWith(c.questionStart));
            // Only start and end are compared; the wording between them is free to differ.
            EXPECT_TRUE(boxes_->questions.front().endsWith(
                QString::fromUtf8("Möchtest du das Programm wirklich beenden?")));
        }
    }
}

TEST_F(MainWindow, ExitRequestsTheCloseLikeTheCloseBox) {
    // No together with an active client keeps the window open, so its visibility afterwards proves
    // that the command went through the question instead of quitting directly.
    Open(Answer::No);
    Connections connections(false, true);
    window_->SetCloseGuard(&connections);
    window_->show();
    window_->Command(CommandId::Exit)->trigger();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(boxes_->questions.size(), 1u);
}

// The real box: only No declines, Escape lets the close go on.
TEST(CloseQuestionBox, EscapeCountsAsYesAndNoDeclines) {
    // AskYesNo blocks in its own event loop until the box is closed, so the key or click has to be
    // scheduled beforehand. The timer fires inside that loop, waits for the box to become the
    // active modal widget and then presses.
    auto answerWith = [](auto press) {
        QTimer::singleShot(0, [press] {
            ASSERT_TRUE(test::WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            press(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        });
        MessageBoxes boxes;
        return boxes.AskYesNo(nullptr, QStringLiteral("?"));
    };
    EXPECT_EQ(answerWith([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }),
              Answer::Yes);
    // Closing the box by its frame has to count like Escape, so only the explicit No button keeps
    // the program running.
    EXPECT_EQ(answerWith([](QMessageBox* box) { box->close(); }), Answer::Yes);
    EXPECT_EQ(answerWith([](QMessageBox* box) { box->button(QMessageBox::No)->click(); }),
              Answer::No);
    EXPECT_EQ(answerWith([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }),
              Answer::Yes);
}

// That a typed character also ends a replay's pause is tested with a real session.
TEST_F(MainWindow, ATypedCharacterStillReachesTheInput) {
    Open();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QLineEdit* input = test::Find<QLineEdit>(*window_, "edi_chat");
    // The input starts disabled and a disabled widget takes no focus, so it is enabled first.
    input->setEnabled(true);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("a"));
    EXPECT_EQ(input->text(), "a");
}

TEST_F(MainWindow, TheWhatsNewTimerStartsOnlyForANewVersion) {
    // The stored version equals the running one, so there is nothing new to tell.
    stored_ = {{"Version", QStringLiteral("beta4")}};
    Open();
    window_->show();
    EXPECT_FALSE(test::Find<QTimer>(*window_, "tim2")->isActive());

    // With the version gone the second window counts as a first start, and its timer runs once the
    // window is shown.
    stored_ = {};
    Open();
    window_->show();
    EXPECT_TRUE(test::Find<QTimer>(*window_, "tim2")->isActive());
    EXPECT_EQ(test::Find<QTimer>(*window_, "tim2")->interval(), 125);
    // F1 opens the help on "About" and cancels the pending notice.
    QString openedPage;
    // Queued before the command is triggered, because the help is modal and trigger() returns only
    // after it has closed. If no dialog appears, openedPage stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* help = QApplication::activeModalWidget()) {
            if (auto* pages = help->findChild<QTabWidget*>())
                openedPage = pages->tabText(pages->currentIndex());
            help->close();
        }
    });
    window_->Command(CommandId::Help)->trigger();
    EXPECT_EQ(openedPage, "About");
    EXPECT_FALSE(test::Find<QTimer>(*window_, "tim2")->isActive());

    // Left alone, the notice opens the help once, on "What's new".
    stored_ = {};
    Open();
    int openings = 0;
    openedPage.clear();
    // It repeats because the moment at which the notice opens is not known: every 5 ms it looks
    // for a modal dialog, counts it, notes its page and closes it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* help = QApplication::activeModalWidget()) {
            ++openings;
            if (auto* pages = help->findChild<QTabWidget*>())
                openedPage = pages->tabText(pages->currentIndex());
            help->close();
        }
    });
    closer.start(5);
    window_->show();
    // Both conditions are needed: the opening is counted before the help has closed, and the
    // notice's timer may still be active at that point.
    ASSERT_TRUE(test::WaitFor(
        [&] { return openings == 1 && !test::Find<QTimer>(*window_, "tim2")->isActive(); }));
    EXPECT_EQ(openedPage, "What's new");
    // Nothing is left to open it again: with every pending event handled its timer stays off.
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::Find<QTimer>(*window_, "tim2")->isActive());
    EXPECT_EQ(openings, 1);
}

TEST_F(MainWindow, TheWhatsNewNoticeWaitsForADialogOpenedFirst) {
    stored_ = {};
    Open();
    // A local object with the window as parent: it is destroyed at the end of the test body,
    // before the fixture's window, and so is not deleted twice.
    QDialog first(window_.get());  // as the join dialog a link opens at the start
    first.setModal(true);
    QString openedOver;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Without a modal widget, or with the first dialog in front, there is nothing to record
        // yet; any other modal widget is taken to be the notice's help.
        if (modal == nullptr || modal == &first)
            return;
        // Records whether the first dialog was still open at that moment, which is the thing under
        // test, and then closes the help so that its loop ends.
        openedOver = first.isVisible() ? QStringLiteral("the dialog") : QStringLiteral("nothing");
        modal->close();
    });
    watcher.start(5);
    auto* notice = test::Find<QTimer>(*window_, "tim2");
    // Attached before the window is shown, so that it counts the timer's turns from the first one.
    QSignalSpy turns(notice, &QTimer::timeout);
    window_->show();
    first.show();
    // Several turns of the notice's timer pass while the dialog is open.
    ASSERT_TRUE(test::WaitFor([&] { return turns.size() >= 3; }));
    EXPECT_EQ(openedOver, "");
    // The timer keeps running while it is held back, so the notice is put off and not dropped.
    EXPECT_TRUE(notice->isActive());
    first.close();
    // Once the dialog is gone a later turn opens the help, and the watcher then finds nothing
    // beneath it.
    ASSERT_TRUE(test::WaitFor([&] { return !openedOver.isEmpty(); }));
    EXPECT_EQ(openedOver, "nothing");
}

TEST_F(MainWindow, AMapWidgetReplacesTheStartContent) {
    Open();
    // Created without a parent: the scroll area takes ownership of the widget set on it and
    // deletes the one it held before, so the test must not delete it.
    auto* map = new QWidget;
    // Larger than the 743 by 377 map area of the start layout, as a map that has to be scrolled
    // would be.
    map->setFixedSize(896, 672);
    window_->SetMapWidget(map);
    EXPECT_EQ(test::Find<QScrollArea>(*window_, "scb")->widget(), map);
}

}  // namespace
}  // namespace kartoplan
