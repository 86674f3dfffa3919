/*
 * Checks the rules that decide which commands the window offers, from plain facts such as a joined
 * client, a running host, a replay or an offline board. EnabledCommands works out the whole set
 * from these facts, ApplyTraceChange adjusts an earlier set when a recording or a replay starts or
 * stops, and UpdateCommandState first resets a window that has no client and then returns the set
 * for what is left. The first two are driven by tables of cases; the last runs against a fake
 * window that logs the reset steps and changes its own facts as they run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_state.h"

namespace kartoplan {
namespace {

// Builds an expected set from the commands that are on. The names are pointers to bool members, so
// a command that is renamed or removed breaks the build here instead of passing unnoticed. Members
// not named keep their default, which the tables count on being off.
CommandEnables Enables(std::initializer_list<bool CommandEnables::*> on) {
    CommandEnables enables;
    for (auto member : on)
        enables.*member = true;
    return enables;
}

// One row of the table below: the facts go in, the whole expected set comes out. Since the set is
// compared as a whole, a command that is on without being listed fails the row just as a missing
// one does.
struct Situation {
    const char* what;
    CommandInputs in;
    CommandEnables expected;
};

using E = CommandEnables;

// Many rows differ from a neighbour in one fact, which shows what that fact brings. With canEdit
// but no scene, a joined editor has quitSession, startLog, userListAndChatInput and openPlan;
// sceneShown adds removeCommands, savePlan and mapPicture. Likewise isOperator without a scene
// adds loadScene. When a rule changes, the other rows that share the fact need a look too.
TEST(CommandState, EnablesPerSituation) {
    // Facts left out of a row keep their defaults, so a row reads as the list of what is true.
    // Designated initializers have to follow the order in which CommandInputs declares its
    // members; a new fact belongs at the matching place, or the row does not compile.
    const Situation situations[] = {
        {"no connection",
         {},
         Enables({&E::newSession, &E::joinSession, &E::openLog, &E::openPlan})},
        {"no connection, a recording still open",
         {.recording = true},
         Enables({&E::newSession, &E::joinSession, &E::openLog, &E::stopLog, &E::openPlan})},
        {"joined, role none or user",
         {.clientActive = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::openPlan})},
        {"joined and recording",
         {.clientActive = true, .recording = true},
         Enables({&E::quitSession, &E::stopLog, &E::userListAndChatInput, &E::openPlan})},
        {"joined editor without scenario",
         {.clientActive = true, .canEdit = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::openPlan})},
        {"joined editor with scenario",
         {.clientActive = true, .canEdit = true, .sceneShown = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::removeCommands,
                  &E::openPlan, &E::savePlan, &E::mapPicture})},
        {"joined operator without scenario",
         {.clientActive = true, .isOperator = true, .canEdit = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::loadScene,
                  &E::openPlan})},
        {"joined operator with scenario",
         {.clientActive = true, .isOperator = true, .canEdit = true, .sceneShown = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::loadScene,
                  &E::removeCommands, &E::openPlan, &E::savePlan, &E::mapPicture})},
        // Undo, redo and the selection's deletion need a host that edits single items.
        {"joined editor at a host that edits, with changes to undo and redo, and a selection",
         {.clientActive = true,
          .canEdit = true,
          .sceneShown = true,
          .hostEdits = true,
          .canUndo = true,
          .canRedo = true,
          .selection = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::removeCommands,
                  &E::openPlan, &E::savePlan, &E::mapPicture, &E::undo, &E::redo,
                  &E::deleteSelection})},
        {"joined editor at a host that edits, nothing to undo",
         {.clientActive = true,
          .canEdit = true,
          .sceneShown = true,
          .hostEdits = true,
          .canRedo = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::removeCommands,
                  &E::openPlan, &E::savePlan, &E::mapPicture, &E::redo})},
        {"joined editor at an original host",
         {.clientActive = true,
          .canEdit = true,
          .sceneShown = true,
          .canUndo = true,
          .canRedo = true,
          .selection = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::removeCommands,
                  &E::openPlan, &E::savePlan, &E::mapPicture})},
        {"a user who lost the edit right keeps nothing to undo",
         {.clientActive = true, .sceneShown = true, .hostEdits = true, .canUndo = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::openPlan,
                  &E::savePlan, &E::mapPicture})},
        // At a host that keeps phases: everyone goes from phase to phase (the presenter for
        // everyone, the others on their own), editors edit them, the presenter plays them;
        // looking at another phase on one's own edits nothing.
        {"joined guest at a host with phases",
         {.clientActive = true, .sceneShown = true, .hostPhases = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::openPlan,
                  &E::savePlan, &E::mapPicture, &E::phases})},
        {"joined editor at a host with phases",
         {.clientActive = true, .canEdit = true, .sceneShown = true, .hostPhases = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::removeCommands,
                  &E::openPlan, &E::savePlan, &E::mapPicture, &E::phases, &E::phaseEdits})},
        {"joined editor at a host with phases, looking at another phase",
         {.clientActive = true,
          .canEdit = true,
          .sceneShown = true,
          .hostEdits = true,
          .canUndo = true,
          .hostPhases = true,
          .ownView = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::openPlan,
                  &E::savePlan, &E::mapPicture, &E::phases})},
        {"joined operator at a host with phases",
         {.clientActive = true,
          .isOperator = true,
          .canEdit = true,
          .sceneShown = true,
          .hostPhases = true},
         Enables({&E::quitSession, &E::startLog, &E::userListAndChatInput, &E::loadScene,
                  &E::removeCommands, &E::openPlan, &E::savePlan, &E::mapPicture, &E::phases,
                  &E::phaseEdits, &E::phasePlay})},
        {"hosting operator",
         {.clientActive = true, .hostActive = true, .isOperator = true, .canEdit = true},
         Enables({&E::stopSession, &E::copyLink, &E::startLog, &E::userListAndChatInput,
                  &E::loadScene, &E::openPlan})},
        {"hosting, own client gone (kicked)",
         {.hostActive = true},
         Enables({&E::stopSession, &E::copyLink, &E::openPlan})},
        // A plan shown without a session: saved, pictured and closed, its phases this copy's
        // own; nothing needs a session.
        {"an offline board",
         {.offlineBoard = true},
         Enables({&E::newSession, &E::joinSession, &E::openLog, &E::openPlan, &E::savePlan,
                  &E::mapPicture, &E::closePlan, &E::phases, &E::phaseEdits, &E::phasePlay})},
        // The facts of a scenario of the user's own pool are the user's to edit, unless a
        // replay shows it.
        {"an offline board on a scenario of the user's pool",
         {.sceneShown = true, .offlineBoard = true, .ownScenario = true},
         Enables({&E::newSession, &E::joinSession, &E::openLog, &E::openPlan, &E::savePlan,
                  &E::mapPicture, &E::closePlan, &E::phases, &E::phaseEdits, &E::phasePlay,
                  &E::scenarioFacts})},
        {"a replay of a scenario of the user's pool",
         {.sceneShown = true, .replaying = true, .ownScenario = true},
         Enables({&E::stopLog, &E::stepCommands, &E::savePlan, &E::mapPicture})},
        {"an offline board while a replay runs",
         {.replaying = true, .offlineBoard = true},
         Enables({&E::stopLog, &E::stepCommands, &E::savePlan, &E::mapPicture, &E::closePlan})},
        // While a join waits for its host, "Session verlassen" cancels it; nothing else changes.
        {"joining, not yet connected",
         {.joinPending = true},
         Enables({&E::newSession, &E::joinSession, &E::openLog, &E::quitSession})},
        {"hosting, own client not yet joined",
         {.joinPending = true, .hostActive = true},
         Enables({&E::stopSession, &E::copyLink})},
    };
    // EXPECT_EQ goes on after a failure, so one run reports each wrong row, and s.what tells which
    // it is.
    for (const auto& s : situations)
        EXPECT_EQ(EnabledCommands(s.in), s.expected) << s.what;
}

// Recording and replaying change only their commands between the moments of the whole update;
// a replay also keeps sessions and a second replay from starting.
TEST(CommandState, RecordingAndReplayingChangeTheirCommandsOnly) {
    // Starting points for the cases, taken from the whole update: joined has quitSession,
    // startLog, userListAndChatInput and openPlan; idle has newSession, joinSession, openLog and
    // openPlan.
    const CommandEnables joined = EnabledCommands({.clientActive = true, .canEdit = true});
    const CommandEnables idle = EnabledCommands({});
    // before is the set as it stood, now the facts after the change. The two may disagree, because
    // the partial update has to leave alone what does not belong to it.
    struct Case {
        const char* what;
        CommandEnables before;
        CommandInputs now;
        CommandEnables expected;
    };
    // The last row shows how this differs from working the set out anew. For the facts {} the
    // whole update gives newSession, joinSession, openLog and openPlan, yet when a replay ends
    // just openPlan comes back here. A starting replay, on the other hand, takes all four away and
    // leaves stopLog and stepCommands.
    const Case cases[] = {
        {"a recording starts",
         joined,
         {.clientActive = true, .recording = true},
         Enables({&E::quitSession, &E::stopLog, &E::userListAndChatInput, &E::openPlan})},
        {"a recording stops", joined, {.clientActive = true}, joined},
        {"the connection was lost, then the recording stops",
         joined,
         {},
         [&] {
             // The client is gone, so startLog goes off, but quitSession and userListAndChatInput
             // stay on from before: withdrawing them is not this function's part. The lambda edits
             // a copy, since joined is const and serves other rows.
             CommandEnables on = joined;
             on.startLog = false;
             return on;
         }()},
        {"a replay starts", idle, {.replaying = true}, Enables({&E::stopLog, &E::stepCommands})},
        {"a recording open during a replay fails",
         idle,
         {.replaying = true},
         Enables({&E::stopLog, &E::stepCommands})},
        {"a replay ends", EnabledCommands({.replaying = true}), {}, Enables({&E::openPlan})},
    };
    for (const Case& c : cases) {
        // ApplyTraceChange changes the set in place, so each case works on its own copy of before.
        CommandEnables on = c.before;
        ApplyTraceChange(on, c.now);
        EXPECT_EQ(on, c.expected) << c.what;
    }
    // Worked out from scratch, a replay gives the same set that the partial update reached above
    // from idle.
    EXPECT_EQ(EnabledCommands({.replaying = true}), Enables({&E::stopLog, &E::stepCommands}));
    // The board a replay shows can be saved as a plan.
    EXPECT_EQ(EnabledCommands({.sceneShown = true, .replaying = true}),
              Enables({&E::stopLog, &E::stepCommands, &E::savePlan, &E::mapPicture}));
}

// A window whose state the reset steps change, recording the steps in order.
class FakeWindow : public CommandStateWindow {
  public:
    // The facts a test starts from. The steps below change them, so they can differ once
    // UpdateCommandState has returned.
    CommandInputs state;
    // The steps by name, in the order of their calls; an empty list means that no reset took
    // place.
    std::vector<std::string> steps;

    // Hands out a copy of the facts as they are at that moment, so a read after a step shows what
    // the step cleared and an earlier one does not.
    CommandInputs ReadCommandInputs() const override { return state; }
    // Losing the user list also takes both rights. A set worked out from facts read before this
    // step would still count the user as an operator who can edit.
    void EmptyUserList() override {
        steps.emplace_back("user list");
        state.isOperator = state.canEdit = false;
    }
    void ClearHostLists() override { steps.emplace_back("host lists"); }
    // Drops sceneShown as well, the fact that savePlan and mapPicture hang on for a joined client.
    void ClearScene() override {
        steps.emplace_back("scene");
        state.sceneShown = false;
    }
    // The text goes into the step, so one comparison checks both the caption and its place in the
    // order.
    void SetCaption(std::string_view caption) override {
        steps.push_back("caption " + std::string(caption));
    }
};

// Covers three ways the reset can go: no step at all while a client is active, four steps once it
// is gone, and three for an offline board, whose scene must survive. The steps are compared as a
// list, so a change of their order fails too.
TEST(CommandState, ResetRunsOnlyWithoutClientAndInOrder) {
    FakeWindow joined;
    // With an active client nothing may be cleared, whatever else is set; a reset here would wipe
    // the users and the scene of a running session.
    joined.state = {.clientActive = true, .isOperator = true, .canEdit = true, .sceneShown = true};
    UpdateCommandState(joined);
    EXPECT_TRUE(joined.steps.empty());

    // The connection ended while an operator showed a scenario and recorded.
    FakeWindow ended;
    ended.state = {.isOperator = true, .canEdit = true, .sceneShown = true, .recording = true};
    // None of the steps clears the recording, which is why stopLog is in the result. newSession
    // and joinSession show that the ended session no longer stands in the way of a new one.
    const CommandEnables after = UpdateCommandState(ended);
    EXPECT_EQ(ended.steps, (std::vector<std::string>{"user list", "host lists", "scene",
                                                     "caption Kartoplan Beta 4"}));
    // The rights went with the user list; the recording can still be stopped.
    EXPECT_EQ(after,
              Enables({&E::newSession, &E::joinSession, &E::openLog, &E::stopLog, &E::openPlan}));

    // A plan shown without a session is no session's leftover.
    FakeWindow offline;
    // offlineBoard keeps the scene step away: sceneShown stays true and three of the four steps
    // remain.
    offline.state = {.sceneShown = true, .offlineBoard = true};
    UpdateCommandState(offline);
    EXPECT_EQ(offline.steps,
              (std::vector<std::string>{"user list", "host lists", "caption Kartoplan Beta 4"}));
}

// The host still runs after its own client has ended, so the lists that belong to it must outlast
// the reset.
TEST(CommandState, HostingCopyKeepsItsListsWhenItsClientEnds) {
    FakeWindow window;
    window.state = {.hostActive = true, .isOperator = true, .canEdit = true};
    const CommandEnables after = UpdateCommandState(window);
    EXPECT_EQ(std::count(window.steps.begin(), window.steps.end(), "host lists"), 0);
    // Without the host lists three steps are left: user list, scene and caption. sceneShown is not
    // set here, so the scene step does not depend on it.
    EXPECT_EQ(window.steps.size(), 3U);
    // The same set as in the table's row for a kicked client: the rights set at the start went
    // with the user list, and loadScene with them.
    EXPECT_EQ(after, Enables({&E::stopSession, &E::copyLink, &E::openPlan}));
}

}  // namespace
}  // namespace kartoplan
