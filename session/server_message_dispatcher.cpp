#include "session/server_message_dispatcher.h"

#include <optional>

#include "chat/chat_input.h"
#include "session/message_catalogue.h"
#include "session/message_codec.h"
#include "session/windows1252.h"

namespace kartoplan {
namespace {

// A field quoted in a failure line is cut short: a hostile host could send megabytes.
constexpr std::size_t kQuotedFieldMax = 32;

std::string QuoteField(std::string_view field) {
    std::string quoted = BlankControlCharacters(field.substr(0, kQuotedFieldMax));
    if (field.size() > kQuotedFieldMax)
        quoted += "...";
    return "\"" + quoted + "\"";
}

// A scenario name may only name a file in the scenario folder.
bool HoldsPathCharacter(std::string_view name) {
    for (const char c : name) {
        if (c == '\\' || c == '/' || c == ':')
            return true;
        if (IsControlByte(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

}  // namespace

std::string LoadingNotice(std::string_view name) {
    return "** Lade Szenario \"" + std::string(name) + "\" ...";
}

std::string ScenarioUndecodableLine(std::string_view name, std::string_view reason) {
    return "*** Szenario-Datei \"" + std::string(name) +
           ".jpg\" ist kein lesbares Bild: " + std::string(reason);
}

std::string LeftOutPositionsLine(int count) {
    return "*** " + std::to_string(count) +
           (count == 1 ? " Position" : " Positionen") + " vom Host nicht angezeigt: mehr als " +
           std::to_string(kMaxPositions) + " Positionen.";
}

struct ServerMessageDispatcher::Handling {
    std::string_view word;
    std::string_view rest;
    DispatchOutcome outcome;

    // Converts a number field; on failure the message stops (the caller returns).
    std::optional<int> Number(std::string_view field) {
        if (const auto value = ParseNumber(field))
            return *value;
        Fail(field);
        return std::nullopt;
    }

    template <typename Entry>
    bool Accept(const CutEntry<Entry>& cut) {
        if (!cut)
            Fail(cut.badField);
        return static_cast<bool>(cut);
    }

    void Fail(std::string_view field) {
        outcome.failed = true;
        outcome.error = "Fehlerhafte Nachricht vom Host (" + std::string(word) +
                        "): " + QuoteField(field) + " ist keine Zahl.";
    }
};

ServerMessageDispatcher::ServerMessageDispatcher(ClientState& state, ClientView& view,
                                                 MessageSender& sender, const Clock& clock)
    : state_(state), view_(view), sender_(sender), clock_(clock) {}

void ServerMessageDispatcher::Send(std::string_view message) {
    if (!state_.replaying)
        sender_.Send(message);
}

DispatchOutcome ServerMessageDispatcher::HandleServerMessage(std::string_view text) {
    if (record_)
        record_(text);
    FlushFailureLines();

    const SplitText split = SplitCommand(text);
    const auto command = FindCommand(split.command);
    if (!command)
        return {};
    Handling h{split.command, split.rest, {}};

    switch (*command) {
        case Command::AuthBeta4:
            Send("auth_beta4&" + state_.myName + "&" + state_.joinPassword + "&");
            break;
        case Command::Error:
            view_.AddChatLine(h.rest, true);
            view_.Disconnect();
            break;
        case Command::Session:
            OnSession(h);
            break;
        case Command::Enter:
            OnAnnouncement(h, "_enter");
            break;
        case Command::Leave:
            OnAnnouncement(h, "_leave");
            break;
        case Command::SetMode:
            OnAnnouncement(h, {});
            break;
        case Command::SendUserlist:
            OnUserlist(h);
            break;
        case Command::SetScene:
            OnSetScene(h);
            break;
        case Command::SendObjectlist:
            OnObjectlist(h);
            break;
        case Command::SendLineslist:
            OnLineslist(h);
            break;
        case Command::SendTextlist:
            OnTextlist(h);
            break;
        case Command::Chat:
            OnChat(h);
            break;
        case Command::Msg:
            view_.AddChatLine(h.rest, false);
            break;
        case Command::AddObject:
            OnAddObject(h);
            break;
        case Command::MoveObject:
            OnMoveObject(h);
            break;
        case Command::RemoveObject:
            OnRemoveObject(h);
            break;
        case Command::SetPointer:
            OnSetPointer(h);
            break;
        case Command::Rename:
            OnRename(h);
            break;
        case Command::Kick:
            OnKick(h);
            break;
        case Command::Drawline:
            OnDrawline(h);
            break;
        case Command::Drawtext:
            OnDrawtext(h);
            break;
        case Command::RemoveLines:
            OnRemoveFromList(h, state_.scene.ShownLines(), true);
            break;
        case Command::RemoveText:
            OnRemoveFromList(h, state_.scene.ShownTexts(), true);
            break;
        case Command::RemoveLastLine:
            OnRemoveFromList(h, state_.scene.ShownLines(), false);
            break;
        case Command::RemoveLastText:
            OnRemoveFromList(h, state_.scene.ShownTexts(), false);
            break;
        case Command::RemoveAll:
            OnRemoveAll(h);
            break;
        default:
            break;  // requests of the other direction mean nothing here
    }
    // Shown only now, after the message, never from inside a handler.
    if (h.outcome.failed)
        ReportFailure(h.outcome);
    return h.outcome;
}

void ServerMessageDispatcher::ReportFailure(const DispatchOutcome& outcome) {
    for (const auto& line : failureLines_.Admit("*** " + outcome.error, clock_.MonotonicMs())) {
        view_.AddChatLine(line, false);
    }
}

void ServerMessageDispatcher::FlushFailureLines() {
    if (auto line = failureLines_.Flush(clock_.MonotonicMs()))
        view_.AddChatLine(*line, false);
}

void ServerMessageDispatcher::OnSession(Handling& h) {
    const auto sessionName = NextField(h.rest);
    const auto confirmedName = NextField(h.rest);
    view_.SetCaption(std::string(kWindowCaption) + " - " + std::string(sessionName));
    state_.myName = std::string(confirmedName);
    Send("enter&");
}

void ServerMessageDispatcher::OnAnnouncement(Handling& h, std::string_view cue) {
    view_.AddChatLine(h.rest, false);
    Send("get_userlist&");
    if (!cue.empty())
        view_.PlayCue(cue);
}

void ServerMessageDispatcher::OnUserlist(Handling& h) {
    state_.users.Replace(h.rest);
    view_.RefillUserList();
    if (!state_.replaying)
        view_.UpdateCommandState();
    Send("get_scene&");
}

void ServerMessageDispatcher::OnSetScene(Handling& h) {
    const std::string_view name = h.rest;
    ClientScene& scene = state_.scene;
    if (name == scene.Scenario()) {
        // The chooser hid its picture when it asked for the scenario already shown; the
        // relay of that name shows it again. Nothing is fetched anew.
        if (!name.empty())
            view_.ShowMapPicture();
        return;
    }
    view_.HideMapPicture();
    scene.ClearMarkers();
    view_.DestroyAllMarkers();
    scene.ShownLines().clear();
    scene.ShownTexts().clear();
    view_.AddChatLine(LoadingNotice(name), false);

    if (HoldsPathCharacter(name)) {
        view_.AddChatLine(kScenarioMissingLine, false);
        return;
    }
    const ScenarioLoad load = view_.LoadScenario(name);
    switch (load.result) {
        case ScenarioLoad::Result::Missing:
            view_.AddChatLine(kScenarioMissingLine, false);
            return;
        case ScenarioLoad::Result::Undecodable:
            view_.AddChatLine(ScenarioUndecodableLine(name, load.reason), false);
            return;
        case ScenarioLoad::Result::Loaded:
            break;
    }
    scene.SetScenario(std::string(name));
    view_.ShowMapPicture();
    h.outcome.replayPause = true;
    if (state_.replaying)
        return;
    view_.UpdateCommandState();
    Send("get_objectlist&");
}

void ServerMessageDispatcher::OnObjectlist(Handling& h) {
    int leftOut = 0;
    while (HasField(h.rest)) {
        const auto cut = CutPositionEntry(h.rest);
        if (!h.Accept(cut))
            break;
        if (!AddPosition(h, *cut.entry))
            ++leftOut;
    }
    ReportLeftOut(leftOut);
    if (!h.outcome.failed)
        Send("get_lineslist&");
}

void ServerMessageDispatcher::OnLineslist(Handling& h) {
    auto& lines = state_.scene.ShownLines();
    lines.clear();
    while (HasField(h.rest)) {
        const auto cut = CutLineEntry(h.rest);
        if (!h.Accept(cut))
            return;
        lines.push_back(cut.entry->Format());
        view_.PaintLine(*cut.entry);
        h.outcome.replayPause = true;
    }
    Send("get_textlist&");
}

void ServerMessageDispatcher::OnTextlist(Handling& h) {
    auto& texts = state_.scene.ShownTexts();
    texts.clear();
    while (HasField(h.rest)) {
        const auto cut = CutTextEntry(h.rest);
        if (!h.Accept(cut))
            return;
        view_.DrawTextMarker(*cut.entry);
        texts.push_back(cut.fields);
        h.outcome.replayPause = true;
    }
    Send("get_pointer&");
}

void ServerMessageDispatcher::OnChat(Handling& h) {
    const auto stamp = NextField(h.rest);
    const auto name = NextField(h.rest);
    const auto text = NextField(h.rest);
    view_.AddChatLine(std::string(stamp) + " <" + std::string(name) + "> " + std::string(text),
                      true);
    if (const auto cue = CueOfChatText(text))
        view_.PlayCue(*cue);
}

void ServerMessageDispatcher::OnAddObject(Handling& h) {
    const auto cut = CutPositionEntry(h.rest);
    if (!h.Accept(cut)) {
        h.outcome.replayPause = true;
        return;
    }
    if (!AddPosition(h, *cut.entry))
        ReportLeftOut(1);
}

bool ServerMessageDispatcher::AddPosition(Handling& h, const PositionEntry& entry) {
    if (state_.scene.MarkersFull())
        return false;
    state_.scene.AddMarker(entry);
    view_.AddPositionMarker(entry);
    view_.PlayCue("_add");
    h.outcome.replayPause = true;
    return true;
}

void ServerMessageDispatcher::ReportLeftOut(int count) {
    if (count == 0)
        return;
    // A flood of single positions gives a few lines a second, the rest counted.
    for (const auto& line : failureLines_.Admit(LeftOutPositionsLine(count), clock_.MonotonicMs()))
        view_.AddChatLine(line, false);
}

void ServerMessageDispatcher::OnMoveObject(Handling& h) {
    const auto id = h.Number(NextField(h.rest));
    if (!id)
        return;
    const auto x = h.Number(NextField(h.rest));
    if (!x)
        return;
    const auto y = h.Number(NextField(h.rest));
    if (!y)
        return;
    const auto index = state_.scene.FirstMarkerWithId(*id);
    if (!index)
        return;
    state_.scene.MoveMarker(*index, *x, *y);
    view_.MoveMarker(*index, *x, *y);
    view_.PlayCue("_move");
    h.outcome.replayPause = true;
}

void ServerMessageDispatcher::OnRemoveObject(Handling& h) {
    const auto id = h.Number(NextField(h.rest));
    if (!id)
        return;
    const auto index = state_.scene.FirstMarkerWithId(*id);
    if (!index)
        return;
    state_.scene.RemoveMarker(*index);
    view_.DestroyMarker(*index);
    view_.PlayCue("_remove");
    h.outcome.replayPause = true;
}

void ServerMessageDispatcher::OnSetPointer(Handling& h) {
    const auto x = h.Number(NextField(h.rest));
    if (!x)
        return;
    const auto y = h.Number(NextField(h.rest));
    if (!y)
        return;
    state_.scene.SetPointer({*x, *y});
    view_.ShowPointer(*x, *y);
    h.outcome.pointerMoved = true;
}

void ServerMessageDispatcher::OnRename(Handling& h) {
    view_.AddChatLine(NextField(h.rest), false);
    const auto oldName = NextField(h.rest);
    if (oldName == state_.myName)
        state_.myName = std::string(NextField(h.rest));
    Send("get_userlist&");
}

void ServerMessageDispatcher::OnKick(Handling& h) {
    view_.AddChatLine(NextField(h.rest), false);
    if (NextField(h.rest) == state_.myName)
        view_.Disconnect();
}

void ServerMessageDispatcher::OnDrawline(Handling& h) {
    h.outcome.replayPause = true;
    state_.scene.ShownLines().emplace_back(h.rest);
    const auto cut = CutLineEntry(h.rest);
    if (!h.Accept(cut))
        return;
    view_.PaintLine(*cut.entry);
    view_.PlayCue(LineCue(cut.entry->kind));
}

void ServerMessageDispatcher::OnDrawtext(Handling& h) {
    h.outcome.replayPause = true;
    state_.scene.ShownTexts().emplace_back(h.rest);
    const auto cut = CutTextEntry(h.rest);
    if (!h.Accept(cut))
        return;
    view_.DrawTextMarker(*cut.entry);
}

void ServerMessageDispatcher::OnRemoveFromList(Handling& h, std::vector<std::string>& list,
                                               bool wholeList) {
    if (list.empty())
        return;
    if (wholeList) {
        list.clear();
    } else {
        list.pop_back();
    }
    view_.RedrawMap();
    view_.PlayCue("_remove2");
    h.outcome.replayPause = true;
}

void ServerMessageDispatcher::OnRemoveAll(Handling& h) {
    ClientScene& scene = state_.scene;
    scene.ShownTexts().clear();
    scene.ShownLines().clear();
    scene.ClearMarkers();
    view_.DestroyAllMarkers();
    view_.RedrawMap();
    view_.PlayCue("_disconnect");
    h.outcome.replayPause = true;
}

}  // namespace kartoplan
