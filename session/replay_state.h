#pragma once
// Whether a LogTrace replay feeds the client, and the state of its pause. One object, owned by
// the client's state: the replay changes it, the dispatcher, the map tools and the command
// state read it, and event handling inside a pause may change it under the replay's feet.

namespace kartoplan {

struct ReplayState {
    bool replaying = false;   // cleared by "LogTrace beenden" and by closing the window
    bool replayWait = false;  // set while a pause waits; cleared by a typed key
    // A key typed while lines were applied: the events handled between pauses take it from
    // the queue, yet it still ends the next pause, unless a pointer hold uses it up first.
    bool keyPending = false;

    void KeyTyped() {
        replayWait = false;
        keyPending = true;
    }
};

}  // namespace kartoplan
