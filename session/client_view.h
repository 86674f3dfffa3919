#pragma once
// What the client's dispatcher asks of the window. The main window implements it with the
// chat log, the user list, the sound cues and the map widget; tests implement it with a
// recorder. Every call happens on the user-interface thread, inside HandleServerMessage.

#include <cstddef>
#include <string>
#include <string_view>

#include "map/client_scene.h"

namespace kartoplan {

struct ScenarioLoad {
    enum class Result { Loaded, Missing, Undecodable };
    Result result = Result::Missing;
    std::string reason;  // Undecodable: what the decoder reported, in German
};

class ClientView {
  public:
    virtual ~ClientView() = default;

    // --- chat, presence, window ---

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

    // --- map; marker indices are creation order, as in ClientScene::Markers() ---

    virtual void HideMapPicture() = 0;
    virtual void ShowMapPicture() = 0;
    // Loads "Szenarios/" + name + ".jpg" beside the program onto the backdrop and into the
    // map picture, which stays hidden until ShowMapPicture. The name holds no path character.
    virtual ScenarioLoad LoadScenario(std::string_view name) = 0;
    // Creates the marker (disabled while replaying, hidden while "Positionen anzeigen" is
    // off). The dispatcher plays "_add" itself.
    virtual void AddPositionMarker(const PositionEntry& entry) = 0;
    // Places marker `index` for the point (x, y) by the move rule.
    virtual void MoveMarker(std::size_t index, int x, int y) = 0;
    virtual void DestroyMarker(std::size_t index) = 0;
    virtual void DestroyAllMarkers() = 0;
    // Shows the pointer with its tip at (x, y).
    virtual void ShowPointer(int x, int y) = 0;
    // Paints one line / text marker on top, in LineColor(kind), when its show setting is on.
    virtual void PaintLine(const LineEntry& line) = 0;
    virtual void DrawTextMarker(const TextEntry& text) = 0;
    // Repaints the map picture from the backdrop and the scene's shown lists.
    virtual void RedrawMap() = 0;
};

// The client connection's send; never called while replaying.
class MessageSender {
  public:
    virtual ~MessageSender() = default;
    virtual void Send(std::string_view message) = 0;
};

}  // namespace kartoplan
