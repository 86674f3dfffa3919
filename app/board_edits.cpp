/*
 * Connects the item editor, the undo history and the session, so that a user's edit goes out
 * through one place and the host's answers come back through another. Send passes a request to the
 * history, which forwards it to the session; Applied tells the history and then the editor what
 * the host's message did to the scene. Whatever may move the history's deadline is followed by
 * WatchRelays, which keeps one timer set to it.
 */
#include "app/board_edits.h"

#include <QSignalBlocker>
#include <algorithm>

#include "app/main_window.h"
#include "app/session_controller.h"
#include "map/ui/item_editor.h"
#include "protocol/greeting.h"
#include "protocol/message_codec.h"

namespace kartoplan {

BoardEdits::BoardEdits(TfrmMain& window, const ClientState& state, SessionController& session,
                       MapView& map, const Clock& clock, std::function<void(std::string_view)> say,
                       QObject* parent)
    : QObject(parent),
      window_(window),
      state_(state),
      session_(session),
      clock_(clock),
      history_({[this](std::string_view request) { session_.Send(request); }, std::move(say),
                [this] { emit Changed(); }}) {
    ItemEditorHooks hooks;
    // The hooks ask for the state at each call instead of copying it, since the rights, the host
    // and the chosen tool change while the editor lives.
    hooks.mayEdit = [this] { return MayEdit() && window_.SelectedTool() == MapTool::Show; };
    hooks.send = [this](std::string_view request) { Send(request); };
    hooks.openMenu = [this] { window_.PopupItemMenu(); };
    hooks.shownLayers = [this] {
        return ShownLayers{window_.IsChecked(CommandId::ShowLines),
                           window_.IsChecked(CommandId::ShowText)};
    };
    // The editor is a child of this object, which deletes it; editor_ is only a plain pointer to
    // it.
    editor_ = new ItemEditor(state_.scene, map, std::move(hooks), this);
    connect(editor_, &ItemEditor::SelectionChanged, this, &BoardEdits::Changed);
    connect(&window_, &TfrmMain::ItemDeleteChosen, editor_, &ItemEditor::DeleteSelection);
    connect(&window_, &TfrmMain::ItemColourChosen, editor_, &ItemEditor::RecolourSelection);
    connect(&window_, &TfrmMain::LineKindClicked, editor_, &ItemEditor::RecolourSelection);
    relayWatch_.setSingleShot(true);
    connect(&relayWatch_, &QTimer::timeout, this, [this] {
        history_.Tick(state_.scene, clock_.MonotonicMs());
        // The timer fires once, so it has to be set again for a deadline that remains after the
        // tick.
        WatchRelays();
    });
}

bool BoardEdits::HostEdits() const {
    return state_.host.kind == HostFeatures::Kind::Ours && state_.host.Has(kEditFeature);
}

bool BoardEdits::MayEdit() const {
    return state_.CanEdit() && !state_.replay.replaying && HostEdits();
}

void BoardEdits::Send(std::string_view request) {
    // Without the host's edit feature there is nothing to undo, so the request goes out without
    // the history hearing of it.
    if (!HostEdits()) {
        session_.Send(request);
        return;
    }
    history_.Send(request, state_.scene, clock_.MonotonicMs());
    WatchRelays();
}

void BoardEdits::Applied(Command command, std::string_view message) {
    history_.Applied(command, message, state_.scene, clock_.MonotonicMs());
    // The scene has already changed here, so the editor gets the chance to check its selection
    // against it.
    editor_->SceneChanged();
    WatchRelays();
    // The host's greeting decides whether single items may be edited.
    if (SplitCommand(message).command == CommandWord(Command::Hello))
        emit Changed();
}

void BoardEdits::Undo() {
    if (MayEdit())
        history_.Undo(state_.scene, clock_.MonotonicMs());
    WatchRelays();
}

void BoardEdits::Redo() {
    if (MayEdit())
        history_.Redo(state_.scene, clock_.MonotonicMs());
    WatchRelays();
}

void BoardEdits::Reset() {
    // Part of the command-state routine already, which must not run again inside.
    const QSignalBlocker quiet(this);
    history_.Clear();
    editor_->Deselect();
    relayWatch_.stop();
}

void BoardEdits::WatchRelays() {
    const int64_t due = history_.DeadlineMs();
    // A negative deadline means that the history waits for nothing.
    if (due < 0) {
        relayWatch_.stop();
        return;
    }
    // A deadline 100 ms in the past gives -100, which becomes 0 and fires on the next turn of the
    // event loop. The upper bound also keeps the value within the int the timer takes.
    relayWatch_.start(static_cast<int>(
        std::clamp<int64_t>(due - clock_.MonotonicMs(), 0, EditHistory::kRelayWaitMs)));
}

}  // namespace kartoplan
