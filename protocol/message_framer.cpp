#include "protocol/message_framer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "protocol/greeting.h"
#include "protocol/message_codec.h"

// How boundaries are found, and where that can go wrong.
//
// Start. A message starts with a command word that the catalogue lists for the incoming
// direction, followed by "&". Between messages every byte that starts no message is dropped:
// unknown words, words of the other direction, a stray "&", blanks, CR and LF. Handlers would
// ignore such text anyway, and dropping it means a delivered text always starts with a valid
// command word. Garbage can never turn field content of a known message into a message,
// because garbage is only looked at outside messages.
//
// Closed fields are counted by their "&". The message is delivered as soon as its last "&"
// is in; nothing that follows can change it.
//
// Open tail. A tail cannot hold "&", so an "&" after the tail began belongs to the next
// message, whose command word ends just before it: the longest valid command word that is a
// suffix of the tail text. When none fits, the tail ends before that "&", and the "&" and
// what follows up to the next message start are dropped. One pair of words nests:
// "move_object" is a suffix of "remove_object", so "...remove_object&" may be "...re" +
// "move_object&". The byte after the first field decides: move_object goes on with a number,
// while after remove_object's one field a new message starts with a letter. No other pair
// of command words nests (the tests check the catalogue for it).
//
// Lists are cut only at an entry boundary, and only where what follows cannot be an entry:
// - entries that start with a number (positions, lines) end where a non-number starts;
// - user-list entries end at a field that is a command word (the host never admits a user
//   name equal to a command word);
// - text-marker entries start with free text; a field that is a command word starts the next
//   message unless the fields after it cannot be that message (wrong number fields, nothing
//   that can follow it) while they fit an entry. Limit: a marker whose text is exactly
//   "drawline", "drawtext", "add_object" or a list command word, with numbers where that
//   message has them, is read as that message.
//
// Waiting. When the end of a message cannot be seen yet (open tail, list at an entry
// boundary, the remove_object question), it waits kQuietMs after the last bytes or until the
// next message starts. A visibly unfinished message (closed fields missing, an entry cut in
// its middle) waits kStallMs, long enough for a TCP retransmission; then it is delivered as
// it is, missing fields empty. A list or tail interrupted by a longer pause than kQuietMs is
// delivered as far as it came; its remainder starts no message and is dropped.
//
// Lines. CR and LF never occur in legitimate fields (every input refuses control
// characters), but a raw peer may send them. Inside a message they are bytes of the field
// like any other (the host cleans names of them); between messages they are dropped, and so
// are line ends that close a message: the last bytes of an open tail or of a message that
// stopped short, and a line end where a list could end. So someone typing "enter&" and
// "chat&Anna&hallo" as lines into a raw TCP connection gets exactly the messages he typed.
//
// Our own words. A command of our extension (hello) is unknown to a copy that speaks only the
// original protocol, and its word may well be text of that copy's messages: a chat text
// "...hello" pasted with an "&", a user named "hello". So its word begins a message only where
// no original message can go on: at a certain boundary (the stream's start, the end of a closed
// message, a pause of the quiet time), where the whole text up to the "&" is the word, line
// ends before it aside; or anywhere while this side awaits it as the answer to its own
// greeting, when it ends an open tail or a list as the other words do. Elsewhere it is text.
// Our client sends its greeting so that it arrives at such a boundary. A peer whose first
// greeting names "edit" is ours: its messages hold no "&" inside a tail, so from then on the
// edit words begin a message anywhere, as the original words do; so do the phase words once it
// names "phases".
//
// Memory. One message may hold maxBuffered bytes; more cuts the peer off. Garbage
// is dropped as it comes, keeping only the last bytes that may begin a command word.

namespace kartoplan {
namespace {

constexpr std::size_t kSliceBytes = 64 * 1024;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool IsNumberStart(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

using WordSet = uint64_t;
static_assert(kCommandCount <= 64);

constexpr WordSet Bit(Command c) {
    return WordSet{1} << static_cast<unsigned>(c);
}

bool IsNumber(std::string_view field) {
    if (!field.empty() && (field.front() == '-' || field.front() == '+'))
        field.remove_prefix(1);
    if (field.empty())
        return false;
    return std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The command words valid in one direction, by length, and their shapes. A lookup counts only
// the words of the set it is given.
class MessageFramer::Lexicon {
  public:
    explicit Lexicon(Direction direction) {
        for (const Command c : AllCommands()) {
            PayloadShape& shape = shapes_[static_cast<std::size_t>(c)];
            shape = ShapeOf(c, direction);
            if (!shape.sent)
                continue;
            const auto word = CommandWord(c);
            byLength_[word.size()].push_back({c, word});
            startsWord_[static_cast<unsigned char>(word.front())] = true;
            endsWord_[static_cast<unsigned char>(word.back())] = true;
            ofLength_[word.size()] |= Bit(c);
            maxLength_ = std::max(maxLength_, word.size());
            (IsExtension(c) ? extensions_ : original_) |= Bit(c);
        }
    }

    std::optional<Command> Find(std::string_view word, WordSet words) const {
        if (word.size() > maxLength_ || (ofLength_[word.size()] & words) == 0)
            return std::nullopt;
        for (const Word& w : byLength_[word.size()]) {
            if ((words & Bit(w.command)) != 0 && w.text[0] == word[0] &&
                std::memcmp(w.text.data(), word.data(), word.size()) == 0) {
                return w.command;
            }
        }
        return std::nullopt;
    }

    struct Suffix {
        Command command;
        std::size_t length;
    };
    // The longest command word of the set, at most maxLength long, that ends text.
    std::optional<Suffix> LongestSuffix(std::string_view text, std::size_t maxLength,
                                        WordSet words) const {
        // Most texts, nearly every number field, fail on their last byte; at a boundary the
        // text is mostly the word itself.
        if (!MayEndInWord(text))
            return std::nullopt;
        const std::size_t longest = std::min({text.size(), maxLength, maxLength_});
        if (longest == text.size()) {
            if (const auto c = Find(text, words))
                return Suffix{*c, longest};
        }
        return SuffixEndingWell(text, longest == text.size() ? longest - 1 : longest, words);
    }

    // Whether the last byte of text is the last of a word.
    bool MayEndInWord(std::string_view text) const {
        return !text.empty() && endsWord_[static_cast<unsigned char>(text.back())];
    }
    const PayloadShape& Shape(Command command) const {
        return shapes_[static_cast<std::size_t>(command)];
    }
    bool IsOwn(Command command) const { return (extensions_ & Bit(command)) != 0; }
    std::size_t MaxLength() const { return maxLength_; }
    WordSet Original() const { return original_; }
    WordSet Extensions() const { return extensions_; }

  private:
    struct Word {
        Command command;
        std::string_view text;
    };

    // LongestSuffix of a text whose last byte ends a word, at most maxLength long (at most
    // maxLength_ and the text's size).
    std::optional<Suffix> SuffixEndingWell(std::string_view text, std::size_t maxLength,
                                           WordSet words) const;

    std::array<std::vector<Word>, 32> byLength_;
    std::array<WordSet, 32> ofLength_{};  // the words of each length
    std::array<bool, 256> startsWord_{};  // the bytes a word begins with
    std::array<bool, 256> endsWord_{};    // and ends with
    std::array<PayloadShape, kCommandCount> shapes_{};
    std::size_t maxLength_ = 0;
    WordSet original_ = 0;
    WordSet extensions_ = 0;
};

std::optional<MessageFramer::Lexicon::Suffix> MessageFramer::Lexicon::SuffixEndingWell(
    std::string_view text, std::size_t maxLength, WordSet words) const {
    for (std::size_t n = maxLength; n > 0; --n) {
        // Most candidates fail on their first byte.
        if (!startsWord_[static_cast<unsigned char>(text[text.size() - n])])
            continue;
        if (const auto c = Find(text.substr(text.size() - n), words))
            return Suffix{*c, n};
    }
    return std::nullopt;
}

namespace {

const MessageFramer::Lexicon& LexiconOf(Direction direction) {
    static const MessageFramer::Lexicon toHost(Direction::ToHost);
    static const MessageFramer::Lexicon toClient(Direction::ToClient);
    return direction == Direction::ToHost ? toHost : toClient;
}

// Whether the byte after the closed fields of longWord tells it from shortWord: the long
// message is closed (a new message starts after it, with a letter) while the short one has a
// number field there.
bool NumberDecides(Command longWord, Command shortWord, Direction direction) {
    const auto& l = ShapeOf(longWord, direction);
    const auto& s = ShapeOf(shortWord, direction);
    return l.IsClosed() && s.closedFields > l.closedFields && s.IsNumber(l.closedFields);
}

}  // namespace

MessageFramer::MessageFramer(Direction incoming, std::size_t maxBuffered)
    : incoming_(incoming),
      lexicon_(LexiconOf(incoming)),
      maxBuffered_(maxBuffered),
      words_(lexicon_.Original()) {}

bool MessageFramer::Feed(std::string_view bytes, int64_t nowMs, const Deliver& deliver) {
    if (failed_)
        return false;
    // A pending text whose quiet time passed before these bytes came is complete, however
    // late the caller's timer is.
    FlushIfQuiet(nowMs, deliver);
    if (!bytes.empty())
        lastBytesMs_ = nowMs;
    while (!bytes.empty()) {
        const auto slice = bytes.substr(0, kSliceBytes);
        bytes.remove_prefix(slice.size());
        buffer_.append(slice);
        Parse(deliver);
        if (failed_ || buffer_.size() - consumed_ > maxBuffered_) {
            failed_ = true;
            buffer_.clear();
            buffer_.shrink_to_fit();
            consumed_ = scan_ = 0;
            phase_ = Phase::Idle;
            atBoundary_ = false;
            return false;
        }
        Compact();
    }
    return true;
}

void MessageFramer::FlushIfQuiet(int64_t nowMs, const Deliver& deliver, bool force) {
    if (failed_)
        return;
    while (phase_ != Phase::Idle) {
        if (!force && nowMs < FlushDeadlineMs())
            break;
        ResolveAtEnd(deliver);
        Parse(deliver);
    }
    if (force && phase_ == Phase::Idle)
        GoIdle(buffer_.size(), true);
    Compact();
}

int64_t MessageFramer::FlushDeadlineMs() const {
    switch (phase_) {
        case Phase::Idle:
            return -1;
        case Phase::Fields:
        case Phase::Entry:
            return lastBytesMs_ + (ownMessage_ ? kOwnStallMs : kStallMs);
        case Phase::Tail:
        case Phase::EntryStart:
        case Phase::Ambiguous:
            return lastBytesMs_ + kQuietMs;
    }
    return -1;
}

void MessageFramer::CutText(std::string_view text, Direction incoming, const Deliver& deliver) {
    MessageFramer framer(incoming, std::numeric_limits<std::size_t>::max());
    static_cast<void>(framer.Feed(text, 0, deliver));  // without a bound it never refuses
    framer.FlushIfQuiet(0, deliver, true);
}

void MessageFramer::Parse(const Deliver& deliver) {
    while (Step(deliver)) {
    }
    if (phase_ == Phase::Idle) {
        // Keep only what may still begin a command word.
        const auto keep = lexicon_.MaxLength();
        if (buffer_.size() - wordStart_ > keep) {
            const auto cut = buffer_.size() - keep;
            const bool lineEnds = atBoundary_ && std::all_of(buffer_.begin() + wordStart_,
                                                             buffer_.begin() + cut, IsLineEnd);
            GoIdle(cut, lineEnds);
        }
        scan_ = buffer_.size();
    }
}

bool MessageFramer::Step(const Deliver& deliver) {
    if (phase_ == Phase::Idle && atBoundary_ && TakeWholeClosedMessage(deliver))
        return true;
    if (phase_ == Phase::EntryStart)
        return StepEntryStart(deliver);
    if (phase_ == Phase::Ambiguous)
        return StepAmbiguous(deliver);
    const auto size = buffer_.size();
    const auto at = NextAmpersand(scan_);
    if (at == size) {
        scan_ = size;
        return false;
    }
    switch (phase_) {
        case Phase::Idle:
            StepIdle(deliver, at);
            break;
        case Phase::Fields:
            StepFields(deliver, at);
            break;
        case Phase::Tail:
            StepTail(deliver, at);
            break;
        case Phase::Entry:
            StepEntry(deliver, at);
            break;
        case Phase::EntryStart:
        case Phase::Ambiguous:
            break;
    }
    return true;
}

bool MessageFramer::TakeWholeClosedMessage(const Deliver& deliver) {
    // What the steps below do with such a message, in one go: its word is the whole text up to
    // the "&" (so it is the longest suffix, and nothing nests), it starts no list or tail, and
    // no number field ends in a word. Anything else is left to them, from where it began.
    if (failed_ || !awaited_.empty())
        return false;
    const char* data = buffer_.data();
    const char* end = data + buffer_.size();
    const char* at = FindAmpersand(data + wordStart_, end);
    if (at == end)
        return false;
    const auto command = lexicon_.Find(
        std::string_view(data + wordStart_, static_cast<std::size_t>(at - data) - wordStart_),
        words_);
    if (!command || lexicon_.IsOwn(*command))
        return false;
    const PayloadShape& shape = lexicon_.Shape(*command);
    if (!shape.IsClosed())
        return false;
    for (uint32_t field = 0; field < shape.closedFields; ++field) {
        const char* fieldStart = at + 1;
        at = FindAmpersand(fieldStart, end);
        if (at == end)
            return false;
        const std::string_view text(fieldStart, static_cast<std::size_t>(at - fieldStart));
        if (shape.IsNumber(field) && lexicon_.MayEndInWord(text) &&
            lexicon_.LongestSuffix(text, text.size(), words_)) {
            return false;
        }
    }
    const auto messageEnd = static_cast<std::size_t>(at - data) + 1;
    if (messageEnd - wordStart_ > maxBuffered_)
        return false;
    command_ = *command;
    deliver(std::string_view(data + wordStart_, messageEnd - wordStart_));
    GoIdle(messageEnd, true);
    return true;
}

void MessageFramer::StepIdle(const Deliver& deliver, std::size_t at) {
    // No word of ours ends in another word, so the original words may be tried first.
    if (BeginBefore(wordStart_, at, false, deliver))
        return;
    if (atBoundary_ && BeginOwnWord(deliver, at))
        return;
    GoIdle(at + 1, false);
}

bool MessageFramer::BeginOwnWord(const Deliver& deliver, std::size_t amp) {
    std::size_t start = wordStart_;
    while (start < amp && IsLineEnd(buffer_[start]))
        ++start;
    const std::string_view text(buffer_.data() + start, amp - start);
    const auto command = lexicon_.Find(text, lexicon_.Extensions());
    if (!command)
        return false;
    StartMessage(start, amp, *command);
    AfterClosedField(deliver);
    return true;
}

void MessageFramer::StepFields(const Deliver& deliver, std::size_t at) {
    // Every closed field that is in already, in one go: most messages arrive whole.
    while (true) {
        if (shape_.IsNumber(fieldsDone_)) {
            // A number field ending in a command word: the message stopped short and the next
            // one began there ("move_object&5&6" then "drawline&..."). A number never holds a
            // word.
            const std::string_view field(buffer_.data() + fieldStart_, at - fieldStart_);
            if (const auto word = lexicon_.LongestSuffix(field, field.size(), words_)) {
                EndMessage(deliver, at - word->length);
                GoIdle(at - word->length, false);
                return;
            }
        }
        ++fieldsDone_;
        scan_ = at + 1;
        if (fieldsDone_ >= shape_.closedFields)
            break;
        fieldStart_ = scan_;
        at = NextAmpersand(scan_);
        if (at == buffer_.size()) {
            scan_ = at;
            return;
        }
    }
    AfterClosedField(deliver);
}

void MessageFramer::StepTail(const Deliver& deliver, std::size_t at) {
    if (BeginBefore(tailStart_, at, true, deliver))
        return;
    EndMessage(deliver, at);
    GoIdle(at + 1, false);
}

void MessageFramer::StepEntry(const Deliver&, std::size_t at) {
    scan_ = at + 1;
    if (++fieldsDone_ == shape_.entryFields) {
        phase_ = Phase::EntryStart;
        boundary_ = scan_;
        fieldsDone_ = 0;
    }
}

bool MessageFramer::StepEntryStart(const Deliver& deliver) {
    const auto size = buffer_.size();
    if (shape_.IsNumber(0)) {
        if (boundary_ >= size)
            return false;
        if (IsNumberStart(buffer_[boundary_])) {
            phase_ = Phase::Entry;
            fieldsDone_ = 0;
            scan_ = boundary_;
        } else {
            EndMessage(deliver, boundary_);
            GoIdle(boundary_, false);
        }
        return true;
    }
    // Text first: a line end where the list could end ends it; otherwise look ahead field by
    // field until the fields tell entry from message.
    if (boundary_ < size && IsLineEnd(buffer_[boundary_])) {
        EndMessage(deliver, boundary_);
        GoIdle(boundary_, false);
        return true;
    }
    while (true) {
        const auto at = NextAmpersand(scan_);
        if (at == size) {
            scan_ = size;
            return false;
        }
        fieldEnds_[fieldsDone_++] = at;
        scan_ = at + 1;
        const Verdict verdict = JudgeEntry();
        if (verdict == Verdict::Pending)
            continue;
        if (verdict == Verdict::Cut) {
            EndMessage(deliver, boundary_);
            GoIdle(boundary_, false);
            return true;
        }
        phase_ = Phase::Entry;
        if (fieldsDone_ == shape_.entryFields) {
            phase_ = Phase::EntryStart;
            boundary_ = scan_;
            fieldsDone_ = 0;
        }
        return true;
    }
}

bool MessageFramer::StepAmbiguous(const Deliver& deliver) {
    const auto size = buffer_.size();
    const auto longFields = lexicon_.Shape(long_).closedFields;
    while (fieldsDone_ < longFields) {
        const auto at = NextAmpersand(scan_);
        if (at == size) {
            scan_ = size;
            return false;
        }
        ++fieldsDone_;
        scan_ = at + 1;
    }
    if (scan_ >= size)
        return false;
    const bool takeShort = IsNumberStart(buffer_[scan_]);
    const auto start = takeShort ? shortStart_ : longStart_;
    if (afterTail_)
        EndMessage(deliver, start);
    StartMessage(start, wordAmp_, takeShort ? short_ : long_);
    AfterClosedField(deliver);
    return true;
}

void MessageFramer::ResolveAtEnd(const Deliver& deliver) {
    // What comes after the pause starts at a certain boundary; bytes of a look-ahead before it
    // do not.
    switch (phase_) {
        case Phase::Idle:
            GoIdle(buffer_.size(), true);
            break;
        case Phase::Fields:
        case Phase::Tail:
        case Phase::Entry:
            EndMessage(deliver, buffer_.size());
            GoIdle(buffer_.size(), true);
            break;
        case Phase::EntryStart:
            EndMessage(deliver, boundary_);
            GoIdle(boundary_, boundary_ == buffer_.size());
            break;
        case Phase::Ambiguous:
            if (afterTail_)
                EndMessage(deliver, longStart_);
            StartMessage(longStart_, wordAmp_, long_);
            AfterClosedField(deliver);
            break;
    }
}

bool MessageFramer::BeginBefore(std::size_t from, std::size_t amp, bool afterTail,
                                const Deliver& deliver) {
    const std::string_view text(buffer_.data() + from, amp - from);
    const auto longest = lexicon_.LongestSuffix(text, text.size(), words_);
    if (!longest)
        return false;
    const auto longStart = amp - longest->length;
    // Before a real boundary nothing can precede the word; elsewhere a nested word may be
    // the true start.
    if (afterTail || longStart > from) {
        const auto shorter = lexicon_.LongestSuffix(text, longest->length - 1, words_);
        if (shorter && NumberDecides(longest->command, shorter->command, incoming_)) {
            phase_ = Phase::Ambiguous;
            long_ = longest->command;
            short_ = shorter->command;
            longStart_ = longStart;
            shortStart_ = amp - shorter->length;
            wordAmp_ = amp;
            afterTail_ = afterTail;
            fieldsDone_ = 0;
            scan_ = amp + 1;
            return true;
        }
    }
    if (afterTail)
        EndMessage(deliver, longStart);
    StartMessage(longStart, amp, longest->command);
    AfterClosedField(deliver);
    return true;
}

void MessageFramer::NoteSent(std::string_view message) {
    const auto request = FindCommand(message.substr(0, message.find('&')));
    const auto answer = request ? AnswerOf(*request) : std::nullopt;
    if (!answer)
        return;
    // Answers that never come must not pile up.
    constexpr std::size_t kMostAwaited = 16;
    if (awaited_.size() == kMostAwaited)
        awaited_.pop_front();
    awaited_.push_back(*answer);
    UpdateWords();
}

void MessageFramer::NoteGreeting(std::string_view message) {
    if (greetingSeen_)
        return;
    message.remove_prefix(CommandWord(Command::Hello).size() + 1);
    const auto features = ParseGreeting(message);
    if (!features)
        return;
    greetingSeen_ = true;
    const auto names = [&features](std::string_view word) {
        return std::find(features->begin(), features->end(), word) != features->end();
    };
    const bool edit = names(kEditFeature);
    const bool phases = names(kPhasesFeature);
    for (const Command c : AllCommands()) {
        if (((edit && IsEditCommand(c)) || (phases && IsPhaseCommand(c))) && lexicon_.Shape(c).sent)
            admitted_ |= Bit(c);
    }
    UpdateWords();
}

void MessageFramer::UpdateWords() {
    words_ = lexicon_.Original() | admitted_;
    for (const Command answer : awaited_) {
        if (IsExtension(answer))
            words_ |= Bit(answer);
    }
}

void MessageFramer::StartMessage(std::size_t wordStart, std::size_t amp, Command command) {
    // Answers come in the order of their requests: one that was skipped (no pointer stored)
    // never comes any more.
    if (!awaited_.empty()) {
        const auto answered = std::find(awaited_.begin(), awaited_.end(), command);
        if (answered != awaited_.end()) {
            awaited_.erase(awaited_.begin(), answered + 1);
            UpdateWords();
        }
    }
    consumed_ = wordStart;
    ++messagesBegun_;
    command_ = command;
    shape_ = lexicon_.Shape(command);
    ownMessage_ = lexicon_.IsOwn(command);
    fieldsDone_ = 0;
    scan_ = fieldStart_ = amp + 1;
    phase_ = Phase::Fields;
    if (begun_ && !shape_.IsClosed() && !failed_)
        begun_(command);
}

void MessageFramer::AfterClosedField(const Deliver& deliver) {
    if (fieldsDone_ < shape_.closedFields) {
        phase_ = Phase::Fields;
        fieldStart_ = scan_;
    } else if (shape_.openTail) {
        phase_ = Phase::Tail;
        tailStart_ = scan_;
    } else if (shape_.IsList()) {
        phase_ = Phase::EntryStart;
        boundary_ = scan_;
        fieldsDone_ = 0;
    } else {
        EndMessage(deliver, scan_);
        GoIdle(scan_, true);
    }
}

void MessageFramer::EndMessage(const Deliver& deliver, std::size_t end) {
    // The limit holds for every message, however the reads split it; nothing of a peer that
    // passed it is delivered any more.
    if (end - consumed_ > maxBuffered_)
        failed_ = true;
    // Line ends that close the message are not its bytes.
    std::size_t last = end;
    while (last > consumed_ && IsLineEnd(buffer_[last - 1]))
        --last;
    if (!failed_) {
        const std::string_view message(buffer_.data() + consumed_, last - consumed_);
        if (command_ == Command::Hello)
            NoteGreeting(message);
        deliver(message);
    }
    consumed_ = end;
}

std::size_t MessageFramer::NextAmpersand(std::size_t from) const {
    const char* data = buffer_.data();
    return static_cast<std::size_t>(FindAmpersand(data + from, data + buffer_.size()) - data);
}

void MessageFramer::GoIdle(std::size_t at, bool certain) {
    phase_ = Phase::Idle;
    consumed_ = wordStart_ = scan_ = at;
    atBoundary_ = certain;
}

MessageFramer::Verdict MessageFramer::JudgeEntry() const {
    const auto command = lexicon_.Find(Field(0), words_);
    if (!command)
        return Verdict::Entry;
    if (shape_.entryFields == 1 || (!awaited_.empty() && *command == awaited_.front()))
        return Verdict::Cut;
    for (uint32_t i = 1; i < fieldsDone_; ++i) {
        if (shape_.IsNumber(i) && !IsNumber(Field(i)))
            return Verdict::Cut;
    }
    if (!PlausibleMessage(*command, 1))
        return Verdict::Entry;
    return fieldsDone_ == shape_.entryFields ? Verdict::Cut : Verdict::Pending;
}

// Whether the look-ahead fields from firstField on can be the payload of command followed by
// the start of the next message.
bool MessageFramer::PlausibleMessage(Command command, std::size_t firstField) const {
    const auto& shape = lexicon_.Shape(command);
    const std::size_t available = fieldsDone_ - firstField;
    const std::size_t closed = std::min<std::size_t>(available, shape.closedFields);
    for (std::size_t i = 0; i < closed; ++i) {
        if (shape.IsNumber(i) && !IsNumber(Field(firstField + i)))
            return false;
    }
    if (available <= shape.closedFields || shape.IsList())
        return true;
    const auto next = Field(firstField + shape.closedFields);
    if (shape.openTail)
        return lexicon_.LongestSuffix(next, next.size(), words_).has_value();
    return lexicon_.Find(next, words_).has_value();
}

std::string_view MessageFramer::Field(std::size_t index) const {
    const auto start = index == 0 ? boundary_ : fieldEnds_[index - 1] + 1;
    return std::string_view(buffer_.data() + start, fieldEnds_[index] - start);
}

void MessageFramer::Compact() {
    if (consumed_ == 0)
        return;
    if (consumed_ * 2 < buffer_.size())
        return;
    const auto shift = consumed_;
    buffer_.erase(0, shift);
    const auto move = [shift](std::size_t& offset) {
        offset = offset >= shift ? offset - shift : 0;
    };
    for (auto* offset : {&consumed_, &scan_, &wordStart_, &fieldStart_, &tailStart_, &boundary_,
                         &longStart_, &shortStart_, &wordAmp_}) {
        move(*offset);
    }
    for (auto& end : fieldEnds_)
        move(end);
}

}  // namespace kartoplan
