#pragma once
// Recovers message boundaries from the byte stream of one connection. TCP joins and splits
// reads; the protocol has no length prefix or terminator, so boundaries are found from the
// catalogue: command words and the field shapes of the incoming direction.
//
// Rules (details and limits in message_framer.cpp):
// - A message starts with a command word valid in the incoming direction and "&".
// - Closed fields are counted; a closed-field message is delivered when its last "&" arrives.
// - An open tail ends where the next message begins: an "&" after it is preceded by the next
//   command word. CR and LF inside a message are field bytes; line ends that close a message
//   and bytes between messages that start no message are dropped, never delivered.
// - A number field that ends in a command word ends its message short there: the next
//   message began.
// - A list is cut only at an entry boundary where what follows cannot continue as an entry.
// - When the end cannot be seen yet, the text waits kQuietMs after the last bytes (a message
//   that could be complete) or kStallMs (one that is visibly unfinished: closed fields
//   missing, a list entry cut in its middle), then is delivered as it is.
// - A command word of our own extension begins a message only at a certain boundary, or
//   anywhere while it is the awaited answer to this side's own greeting. Once the peer's
//   first greeting names the feature "edit", the edit words begin a message anywhere (the
//   phase words likewise for "phases").
// - More than maxBuffered bytes for one unfinished message cut the peer off.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/message_catalogue.h"

namespace kartoplan {

class MessageFramer {
  public:
    using Deliver = std::function<void(std::string_view message)>;
    // A message whose end only the next message (or quiet) can show has begun: an open tail
    // or a list. Told once per such message, after the one before it was delivered.
    using Begun = std::function<void(Command command)>;

    // incoming: the direction of the messages this framer cuts (ToHost on the host's side).
    // maxBuffered: bytes held for one unfinished message; more cuts the peer off.
    MessageFramer(Direction incoming, std::size_t maxBuffered);

    void SetBegunHook(Begun begun) { begun_ = std::move(begun); }
    // A message this side sent. When it is a request, its answer is what the peer probably
    // sends next: a text list that ends where that answer begins is cut there at once, where
    // a marker whose text is that command word would otherwise keep it open until quiet.
    // Limit: a marker whose text is exactly the awaited word is then read as that answer.
    // After our greeting, the peer's greeting is awaited so: until it comes, or an answer to a
    // later request shows it never will, its word ends a tail or a list like any other.
    void NoteSent(std::string_view message);

    // Appends received bytes and delivers every message whose end is now certain, in order.
    // Returns false when the peer exceeded maxBuffered; nothing more should be fed then.
    // A delivered view stays valid until the deliver callback returns. Deliver must not
    // feed or flush this framer again.
    [[nodiscard]] bool Feed(std::string_view bytes, int64_t nowMs, const Deliver& deliver);

    // Delivers a pending message whose end could not be seen once the quiet time has passed
    // since the last bytes (or at once when force is set, e.g. when the stream ended).
    void FlushIfQuiet(int64_t nowMs, const Deliver& deliver, bool force = false);

    // The monotonic time at which FlushIfQuiet would deliver the pending text, or -1 when
    // nothing is pending.
    int64_t FlushDeadlineMs() const;

    // Inside the deliver callback: the command of the message delivered, whose word it begins
    // with, so that the receiver need not look it up again.
    Command Delivering() const { return command_; }

    // Bytes held in memory (never more than twice maxBuffered).
    std::size_t BufferedBytes() const { return buffer_.size(); }
    // Whether a message has begun and is not delivered yet, and how many have begun so far:
    // a caller that looks after every read sees when the pending one began.
    bool InMessage() const { return phase_ != Phase::Idle; }
    uint64_t MessagesBegun() const { return messagesBegun_; }

    // Offline use: cuts a whole text (e.g. a recorded line holding joined messages) into
    // messages; the end of the text ends the last one.
    static void CutText(std::string_view text, Direction incoming, const Deliver& deliver);

    static constexpr int64_t kQuietMs = 20;
    static constexpr int64_t kStallMs = 2000;
    // A message of our own extension may be megabytes (a picture) that our copies send whole:
    // a pause in it is the network's, waited for longer than the picture's receiver waits.
    static constexpr int64_t kOwnStallMs = 10000;

    class Lexicon;  // the command words of one direction

  private:
    enum class Phase : uint8_t {
        Idle,        // between messages, looking for "word&"
        Fields,      // counting the closed fields of a message
        Tail,        // in an open tail
        EntryStart,  // at an entry boundary of a list: entry or next message?
        Entry,       // inside a list entry known to be one
        Ambiguous,   // a tail or garbage ended in "remove_object&": is it "re" + "move_object"?
    };
    enum class Verdict : uint8_t { Entry, Cut, Pending };

    void Parse(const Deliver& deliver);
    bool Step(const Deliver& deliver);  // false when more bytes are needed
    // At a certain boundary: delivers a whole closed message whose end is plain to see, the
    // common case; false, having changed nothing, for anything else.
    bool TakeWholeClosedMessage(const Deliver& deliver);
    void ResolveAtEnd(const Deliver& deliver);
    void StepIdle(const Deliver& deliver, std::size_t at);
    void StepFields(const Deliver& deliver, std::size_t at);
    void StepTail(const Deliver& deliver, std::size_t at);
    bool StepEntryStart(const Deliver& deliver);
    void StepEntry(const Deliver& deliver, std::size_t at);
    bool StepAmbiguous(const Deliver& deliver);

    // At a certain boundary: begins the message of our own extension whose word is all the text
    // up to amp, line ends before it aside. Returns false when the text is no such word.
    bool BeginOwnWord(const Deliver& deliver, std::size_t amp);
    void StartMessage(std::size_t wordStart, std::size_t amp, Command command);
    void AfterClosedField(const Deliver& deliver);
    void EndMessage(const Deliver& deliver, std::size_t end);
    // certain: the previous message ended by its own shape or by a pause, so what follows
    // begins at a certain boundary.
    void GoIdle(std::size_t at, bool certain);
    void UpdateWords();
    // The peer's first greeting: the words of the features it names are admitted.
    void NoteGreeting(std::string_view message);
    // After "&" at amp that ends text starting at from: begins the message whose word ends
    // at amp. Returns false when no command word fits.
    bool BeginBefore(std::size_t from, std::size_t amp, bool afterTail, const Deliver& deliver);
    Verdict JudgeEntry() const;
    bool PlausibleMessage(Command command, std::size_t firstField) const;
    std::string_view Field(std::size_t index) const;
    // The position of the next "&" from `from` on, or the buffer's size.
    std::size_t NextAmpersand(std::size_t from) const;
    void Compact();

    Direction incoming_;
    const Lexicon& lexicon_;
    std::size_t maxBuffered_;
    Begun begun_;
    std::deque<Command> awaited_;  // answers to requests sent, oldest first
    uint64_t words_;               // the command words that begin a message anywhere now
    uint64_t admitted_ = 0;        // words of our extension that the peer's greeting admitted
    bool greetingSeen_ = false;
    std::string buffer_;
    std::size_t consumed_ = 0;  // bytes before this are delivered or dropped
    std::size_t scan_ = 0;      // next byte to look at
    int64_t lastBytesMs_ = 0;
    uint64_t messagesBegun_ = 0;
    bool failed_ = false;

    Phase phase_ = Phase::Idle;
    bool atBoundary_ = true;      // Idle: only line ends came since a certain boundary
    std::size_t wordStart_ = 0;   // Idle: where the candidate command word begins
    std::size_t fieldStart_ = 0;  // Fields: where the field being read begins
    std::size_t tailStart_ = 0;
    Command command_ = Command::AuthBeta4;  // of the message being read
    PayloadShape shape_;
    bool ownMessage_ = false;  // the message is one of our extension's
    uint32_t fieldsDone_ = 0;  // closed fields of the message, or fields of the current entry

    // Look-ahead at an entry boundary: where the candidate entry begins and where each of its
    // complete fields ends (its "&").
    std::size_t boundary_ = 0;
    std::array<std::size_t, 8> fieldEnds_{};

    // The remove_object / move_object question.
    std::size_t longStart_ = 0;
    std::size_t shortStart_ = 0;
    std::size_t wordAmp_ = 0;
    Command long_ = Command::RemoveObject;
    Command short_ = Command::MoveObject;
    bool afterTail_ = false;
};

}  // namespace kartoplan
