#pragma once
// What the client's dispatcher asks of the window beyond the scene, which it changes itself:
// the chat log, the sound cues, the caption, the user list, the command state and the
// connection. The main window implements it; tests implement it with a recorder. Every call
// happens on the user-interface thread, inside a call of the dispatcher.

#include <string_view>

#include "session/picture_report.h"

namespace kartoplan {

class ClientView {
  public:
    virtual ~ClientView() = default;

    // Appends one line to the chat log: the colour rule unless plain, control characters
    // shown as blanks (FormatChatLine), scrolled to the newest line.
    virtual void AddChatLine(std::string_view text, bool plain) = 0;
    // Plays a named cue; the view applies the Chat-Sound/Map-Sound gate and finds the file.
    virtual void PlayCue(std::string_view name) = 0;
    // The window caption, whole ("Kartoplan Beta 4 - " + session name).
    virtual void SetCaption(std::string_view caption) = 0;
    // Shows ClientState::users anew; the selection is gone afterwards.
    virtual void RefillUserList() = 0;
    // Runs the window's command-state routine (local reset when not connected, enabling).
    virtual void UpdateCommandState() = 0;
    // Deactivates the client connection (error reply, own kick); nothing while none is
    // active, as during a replay. The connection's end handler follows, at once or later;
    // the dispatcher does nothing after this call.
    virtual void Disconnect() = 0;
    // A picture on its way to or from the host: progress, or how it ended.
    virtual void ReportPicture(const PictureReport& report) = 0;
    // Someone wrote: a chat line or a msg arrived. The window may ask for the user's
    // attention; views that show nobody ignore it.
    virtual void TextArrived() {}
    // ClientState::facts changed (ShowScenarioFacts): the callouts and measurements follow
    // them; views that show neither ignore it.
    virtual void FactsChanged() {}
};

// The client connection's send; never called while replaying.
class MessageSender {
  public:
    virtual ~MessageSender() = default;
    virtual void Send(std::string_view message) = 0;
};

}  // namespace kartoplan
