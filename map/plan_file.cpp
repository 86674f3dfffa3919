/*
 * Reads and writes plan files of two versions: version 1 holds one board, version 2 a round of
 * phases. A file is read whole within a size bound, then PlanParser hands each line to the method
 * for its keyword and stops at the first fault, noting the line number. Writing builds the whole
 * text in memory before the file is replaced. The format functions check nothing, so a board or
 * round from elsewhere has to go through FitToPlanFile first, which applies the limits the parser
 * insists on.
 */
#include "map/plan_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "files/atomic_file.h"
#include "files/regular_file.h"
#include "language/local_text.h"
#include "map/keyword_lines.h"
#include "map/scenario_file.h"
#include "map/text_lines.h"
#include "protocol/field_limits.h"
#include "protocol/message_codec.h"
#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

constexpr std::string_view kScenario = "scenario";
constexpr std::string_view kPosition = "position";
constexpr std::string_view kLine = "line";
constexpr std::string_view kText = "text";
constexpr std::string_view kPointer = "pointer";
constexpr std::string_view kPhase = "phase";
constexpr std::string_view kNote = "note";
constexpr int kBoardVersion = 1;
constexpr int kRoundVersion = 2;

std::string Fields(std::initializer_list<std::string_view> fields) {
    std::string out;
    for (const std::string_view field : fields)
        AppendField(out, field);
    return out;
}

// What is wrong with one line; nothing when it is fine.
using Fault = std::optional<std::string>;

// Exactly `count` closed fields and nothing after them.
Fault CutExactly(std::string_view value, std::size_t count, std::vector<std::string_view>& out) {
    // The parser passes the same vector for every line. Its views point into the file's bytes and
    // last until the next call, so whatever is kept has to be copied out.
    out.clear();
    while (!value.empty() && out.size() < count) {
        const auto amp = value.find('&');
        if (amp == std::string_view::npos)
            return LocalText("PlanFile", "ein Feld ohne abschließendes \"&\"");
        out.push_back(value.substr(0, amp));
        value.remove_prefix(amp + 1);
    }
    // With count 2, "10&20&" gives "10" and "20". "10&" stops one field short, and "10&20&30&"
    // leaves "30&" over; both are faults.
    if (out.size() != count || !value.empty())
        return FillText(LocalText("PlanFile", "%1 Felder erwartet"), {std::to_string(count)});
    return std::nullopt;
}

// `out` is written only when the field is a number. The message quotes at most 16 bytes of it, so
// a huge field cannot flood the user.
Fault Number(std::string_view field, int& out) {
    const auto value = ParseNumber(field);
    if (!value)
        return FillText(LocalText("PlanFile", "\"%1\" ist keine Zahl"), {field.substr(0, 16)});
    out = *value;
    return std::nullopt;
}

bool HasControlByte(std::string_view value) {
    for (const char c : value) {
        // Where char is signed, bytes from 0x80 up are negative; the cast gives the test the real
        // byte value.
        if (IsControlByte(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

bool IsCleanText(std::string_view value, std::size_t maxBytes) {
    return value.size() <= maxBytes && !HasControlByte(value);
}

// The text fields of a plan, each with its own sentences: translations cannot be pieced
// together from a field's name.
enum class TextField { ScenarioName, PositionName, MarkerText, PhaseName, PhaseNote };

std::string TooLongText(TextField field, std::size_t maxBytes) {
    const std::string most = std::to_string(maxBytes);
    switch (field) {
        case TextField::ScenarioName:
            return FillText(LocalText("PlanFile", "ein Szenario-Name länger als %1 Zeichen"),
                            {most});
        case TextField::PositionName:
            return FillText(LocalText("PlanFile", "ein Positionsname länger als %1 Zeichen"),
                            {most});
        case TextField::PhaseName:
            return FillText(LocalText("PlanFile", "ein Phasenname länger als %1 Zeichen"), {most});
        case TextField::PhaseNote:
            return FillText(LocalText("PlanFile", "eine Notiz länger als %1 Zeichen"), {most});
        case TextField::MarkerText:
            // Marker texts take the sentence after the switch, which also gives every path a
            // return value.
            break;
    }
    return FillText(LocalText("PlanFile", "ein Text länger als %1 Zeichen"), {most});
}

std::string ControlCharacterText(TextField field) {
    switch (field) {
        case TextField::ScenarioName:
            return LocalText("PlanFile", "ein Szenario-Name mit Steuerzeichen");
        case TextField::PositionName:
            return LocalText("PlanFile", "ein Positionsname mit Steuerzeichen");
        case TextField::PhaseName:
            return LocalText("PlanFile", "ein Phasenname mit Steuerzeichen");
        case TextField::PhaseNote:
            return LocalText("PlanFile", "eine Notiz mit Steuerzeichen");
        case TextField::MarkerText:
            break;
    }
    return LocalText("PlanFile", "ein Text mit Steuerzeichen");
}

Fault Text(std::string_view value, std::size_t maxBytes, TextField field) {
    if (value.size() > maxBytes)
        return TooLongText(field, maxBytes);
    if (HasControlByte(value))
        return ControlCharacterText(field);
    return std::nullopt;
}

Fault Kind(std::string_view kind) {
    // Exactly one digit from 1 to 6: "0", "7", "12" and an empty kind are all refused.
    if (kind.size() == 1 && kind[0] >= '1' && kind[0] <= '6')
        return std::nullopt;
    return FillText(LocalText("PlanFile", "unbekannte Linienart \"%1\""), {kind.substr(0, 8)});
}

// `which` and `out` run in step: the number in field which[i] goes to the i-th target. A marker
// passes {1, 2, 3, 4} because its field 0 is the text. Both lists need the same length, and the
// fields must have been counted by CutExactly before.
Fault Numbers(const std::vector<std::string_view>& fields, std::initializer_list<std::size_t> which,
              std::initializer_list<int*> out) {
    auto target = out.begin();
    for (const std::size_t index : which) {
        if (auto fault = Number(fields[index], **target++))
            return fault;
    }
    return std::nullopt;
}

// Parses one file. The counters are not reset and Run moves the result out, so each parse needs a
// new parser.
class PlanParser {
  public:
    RoundRead Run(std::string_view bytes) {
        TextLines lines(bytes);
        std::string_view line;
        // The size test comes before the index: a line holding nothing but the magic word has no
        // byte after it to look at.
        if (!lines.Next(line) || !line.starts_with(kPlanMagic) ||
            line.size() <= kPlanMagic.size() || line[kPlanMagic.size()] != ' ') {
            return Failed{PlanProblem{PlanProblem::Kind::NotAPlan, {}, 1, 0, {}, {}}};
        }
        const auto version = ParseNumber(line.substr(kPlanMagic.size() + 1));
        if (!version || *version < 1) {
            return Failed{PlanProblem{PlanProblem::Kind::NotAPlan, {}, 1, 0, {}, {}}};
        }
        // Refused before any other line is read, as a later version may give the same keywords
        // another meaning. The version found goes along for the message.
        if (*version > kPlanVersion) {
            return Failed{PlanProblem{
                PlanProblem::Kind::NewerVersion, {}, 1, 0, std::to_string(*version), {}}};
        }
        version_ = *version;
        // A version 1 file is one board: its lines belong to one phase from the start.
        if (version_ == kBoardVersion)
            round_.phases.emplace_back();
        while (lines.Next(line)) {
            // Only version 2 knows optional lines; in a version 1 file such a line is an unknown
            // entry and a fault. Empty lines are skipped in both.
            if (line.empty() || (version_ >= kRoundVersion && line.front() == kOptionalMark))
                continue;
            if (auto fault = Take(line)) {
                return Failed{
                    PlanProblem{PlanProblem::Kind::BadLine, {}, lines.Number(), 0, *fault, {}}};
            }
        }
        // A version 2 file without a phase line still yields one empty phase, so callers can rely
        // on phases.front().
        if (round_.phases.empty())
            round_.phases.emplace_back();
        // The scenario is stored once in the file but is part of every board, so each phase gets
        // its copy at the end.
        for (Phase& phase : round_.phases)
            phase.board.scenario = round_.scenario;
        // A member is not moved on return by itself; without std::move the whole round would be
        // copied.
        return std::move(round_);
    }

  private:
    Fault Take(std::string_view line) {
        const auto [keyword, value] = SplitKeywordLine(line);
        if (keyword == kScenario)
            return TakeScenario(value);
        // In a version 1 file these two keywords fall through to the unknown entry below.
        if (version_ >= kRoundVersion) {
            if (keyword == kPhase)
                return TakePhase(value);
            if (keyword == kNote)
                return TakeNote(value);
        }
        const bool boardLine =
            keyword == kPosition || keyword == kLine || keyword == kText || keyword == kPointer;
        // Board() takes the last phase, so one has to exist. Version 1 has its phase from the
        // start, so this can only stop a version 2 file.
        if (boardLine && round_.phases.empty())
            return LocalText("PlanFile", "ein Eintrag vor der ersten Phase");
        if (keyword == kPosition)
            return TakePosition(value);
        if (keyword == kLine)
            return TakeLine(value);
        if (keyword == kText)
            return TakeText(value);
        if (keyword == kPointer)
            return TakePointer(value);
        return FillText(LocalText("PlanFile", "unbekannter Eintrag \"%1\""),
                        {keyword.substr(0, 16)});
    }

    Plan& Board() { return round_.phases.back().board; }

    Fault TakeScenario(std::string_view name) {
        if (seenScenario_)
            return LocalText("PlanFile", "ein zweites Szenario");
        // Asked of version 2 only: version 1 already has its phase here, and every scenario line
        // would be refused.
        if (version_ >= kRoundVersion && !round_.phases.empty())
            return LocalText("PlanFile", "ein Szenario nach der ersten Phase");
        seenScenario_ = true;
        if (auto fault = Text(name, kMaxScenarioNameBytes, TextField::ScenarioName))
            return fault;
        // The name is the whole value, not a closed field. A scenario line with no name is a
        // fault; a plan without a scenario leaves the line out.
        if (name.empty() || !IsScenarioNameSafe(name))
            return LocalText("PlanFile", "kein gültiger Szenario-Name");
        round_.scenario = std::string(name);
        return std::nullopt;
    }

    Fault TakePhase(std::string_view value) {
        if (round_.phases.size() >= kMaxPhases)
            return FillText(LocalText("PlanFile", "mehr als %1 Phasen"),
                            {std::to_string(kMaxPhases)});
        if (auto fault = CutExactly(value, 2, fields_))
            return fault;
        if (auto fault = Text(fields_[0], kMaxPhaseNameChars, TextField::PhaseName))
            return fault;
        Phase phase;
        phase.name = std::string(fields_[0]);
        // An empty second field means the phase has no round time; anything else has to be a valid
        // one.
        if (!fields_[1].empty()) {
            phase.roundSeconds = ParseRoundTime(fields_[1]);
            if (!phase.roundSeconds)
                return FillText(LocalText("PlanFile", "\"%1\" ist keine Rundenzeit (m:ss)"),
                                {fields_[1].substr(0, 16)});
        }
        round_.phases.push_back(std::move(phase));
        // The count belongs to the last phase, so the first note line of the new one gets no line
        // break in front.
        noteLines_ = 0;
        return std::nullopt;
    }

    // One line of the note of the phase above; the lines are joined by "\n".
    Fault TakeNote(std::string_view value) {
        if (round_.phases.empty())
            return LocalText("PlanFile", "eine Notiz vor der ersten Phase");
        if (auto fault = CutExactly(value, 1, fields_))
            return fault;
        std::string& note = round_.phases.back().note;
        // The length the note would have, with the line break: "ab" followed by "cd" gives 2 + 1 +
        // 2 = 5. It is checked before anything is appended.
        const std::size_t joined = note.size() + (noteLines_ > 0 ? 1 : 0) + fields_[0].size();
        if (HasControlByte(fields_[0]))
            return ControlCharacterText(TextField::PhaseNote);
        if (joined > kMaxPhaseNoteBytes)
            return TooLongText(TextField::PhaseNote, kMaxPhaseNoteBytes);
        // Lines are counted rather than testing the note for being empty: an empty first line
        // followed by "b" has to give "\nb", with its break.
        if (noteLines_++ > 0)
            note.push_back('\n');
        note.append(fields_[0]);
        return std::nullopt;
    }

    Fault TakePosition(std::string_view value) {
        if (Board().positions.size() >= kMaxScenePositions)
            return FillText(LocalText("PlanFile", "mehr als %1 Positionen"),
                            {std::to_string(kMaxScenePositions)});
        if (auto fault = CutExactly(value, 4, fields_))
            return fault;
        // The file holds no id, so the entry keeps its default one until a scene or host numbers
        // it.
        PositionEntry p;
        if (auto fault = Numbers(fields_, {0, 1}, {&p.x, &p.y}))
            return fault;
        if (auto fault = Text(fields_[2], kMaxPositionNameBytes, TextField::PositionName))
            return fault;
        p.name = std::string(fields_[2]);
        // Every client shows a team other than "CT" as the terrorists, and a host relays any
        // word: a plan takes it as they do.
        p.team = fields_[3] == "CT" ? "CT" : "TT";
        Board().positions.push_back(std::move(p));
        return std::nullopt;
    }

    Fault TakeLine(std::string_view value) {
        if (Board().lines.size() >= kMaxSceneLines)
            return FillText(LocalText("PlanFile", "mehr als %1 Linien"),
                            {std::to_string(kMaxSceneLines)});
        // Two bounds apply: one for the board of this phase, and one for all phases together, so
        // that many full phases cannot add up without end.
        if (lines_ >= kMaxRoundLines)
            return FillText(LocalText("PlanFile", "mehr als %1 Linien in allen Phasen"),
                            {std::to_string(kMaxRoundLines)});
        if (auto fault = CutExactly(value, 5, fields_))
            return fault;
        LineEntry l;
        if (auto fault = Numbers(fields_, {0, 1, 2, 3}, {&l.x1, &l.y1, &l.x2, &l.y2}))
            return fault;
        if (auto fault = Kind(fields_[4]))
            return fault;
        l.kind = std::string(fields_[4]);
        Board().lines.push_back(std::move(l));
        // Counted only once the line is accepted, and never reset at a new phase.
        ++lines_;
        return std::nullopt;
    }

    Fault TakeText(std::string_view value) {
        if (Board().texts.size() >= kMaxSceneTexts)
            return FillText(LocalText("PlanFile", "mehr als %1 Textmarkierungen"),
                            {std::to_string(kMaxSceneTexts)});
        if (texts_ >= kMaxRoundTexts)
            return FillText(LocalText("PlanFile", "mehr als %1 Textmarkierungen in allen Phasen"),
                            {std::to_string(kMaxRoundTexts)});
        if (auto fault = CutExactly(value, 6, fields_))
            return fault;
        TextEntry t;
        if (auto fault = Text(fields_[0], kMaxTextMarkerBytes, TextField::MarkerText))
            return fault;
        if (auto fault = Numbers(fields_, {1, 2, 3, 4}, {&t.x1, &t.y1, &t.x2, &t.y2}))
            return fault;
        if (auto fault = Kind(fields_[5]))
            return fault;
        t.text = std::string(fields_[0]);
        t.kind = std::string(fields_[5]);
        Board().texts.push_back(std::move(t));
        ++texts_;
        return std::nullopt;
    }

    Fault TakePointer(std::string_view value) {
        // One pointer for each board: every phase may have its own, but a second in the same phase
        // is a fault.
        if (Board().pointer)
            return LocalText("PlanFile", "ein zweiter Zeiger");
        if (auto fault = CutExactly(value, 2, fields_))
            return fault;
        PointerPoint point;
        if (auto fault = Numbers(fields_, {0, 1}, {&point.x, &point.y}))
            return fault;
        Board().pointer = point;
        return std::nullopt;
    }

    Round round_;
    int version_ = kBoardVersion;
    bool seenScenario_ = false;
    std::size_t noteLines_ = 0;  // of the last phase
    std::size_t lines_ = 0;      // over all phases
    std::size_t texts_ = 0;
    std::vector<std::string_view> fields_;
};

// An unusable name is dropped, not shortened, since a shortened one would name a different
// scenario. Empty means none, and AppendHead then writes no scenario line.
void FitScenario(std::string& scenario) {
    if (!scenario.empty() &&
        (!IsCleanText(scenario, kMaxScenarioNameBytes) || !IsScenarioNameSafe(scenario))) {
        scenario.clear();
    }
}

// Without "&" and control characters (a note keeps its line breaks), cut to maxBytes: one byte
// is one character in Windows-1252, so a cut never splits one.
void CleanField(std::string& field, std::size_t maxBytes, bool keepLineBreaks) {
    // Removed before the cut, so bytes that go anyway do not use up the length. An "&" would end
    // the field early when read back.
    std::erase_if(field, [keepLineBreaks](char c) {
        return c == '&' ||
               (IsControlByte(static_cast<unsigned char>(c)) && !(keepLineBreaks && c == '\n'));
    });
    if (field.size() > maxBytes)
        field.resize(maxBytes);
}

template <typename Entry>
void KeepAtMost(std::vector<Entry>& entries, std::size_t& total, std::size_t bound) {
    // Keeps what is left of the round's bound. With a bound of 100 and 70 used, a phase with 50
    // entries keeps its first 30; the total is then 100 and later phases keep none. The inner min
    // stops the unsigned subtraction from wrapping.
    entries.resize(std::min(entries.size(), bound - std::min(total, bound)));
    total += entries.size();
}

// The order of the fields has to match what the parser's Take methods expect. Ids are not written.
void AppendBoard(std::string& out, const Plan& plan) {
    for (const PositionEntry& p : plan.positions) {
        AppendKeywordLine(
            out, kPosition,
            Fields({FormatNumber(p.x), FormatNumber(p.y), p.name, p.IsCT() ? "CT" : "TT"}));
    }
    for (const LineEntry& l : plan.lines)
        AppendKeywordLine(out, kLine, l.Format());
    for (const TextEntry& t : plan.texts)
        AppendKeywordLine(out, kText, t.Format());
    if (plan.pointer)
        AppendKeywordLine(out, kPointer,
                          Fields({FormatNumber(plan.pointer->x), FormatNumber(plan.pointer->y)}));
}

void AppendHead(std::string& out, int version, const std::string& scenario) {
    AppendKeywordLine(out, kPlanMagic, std::to_string(version));
    if (!scenario.empty())
        AppendKeywordLine(out, kScenario, scenario);
}

// Takes only the first phase: a version 2 file read as a plan loses its other phases and the first
// one's name, time and note. front() is valid because a successful parse has at least one phase.
PlanRead FirstBoard(RoundRead read) {
    if (!read.Ok())
        return Failed{read.problem()};
    return std::move(std::move(read).value().phases.front().board);
}

Result<std::string, PlanProblem> ReadBoundedFile(const std::string& path) {
    PlanProblem problem;
    problem.path = path;
    const auto opened = OpenRegularFile(path);
    if (!opened.Ok()) {
        problem.kind = opened.problem().notRegular ? PlanProblem::Kind::NotAFile
                                                   : PlanProblem::Kind::OpenFailed;
        problem.errorCode = opened.problem().errorCode;
        return Failed{std::move(problem)};
    }
    std::FILE* file = opened.value();
    std::string bytes;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // The bound is checked on the bytes actually read, before they are appended, so a file
        // that grows meanwhile cannot exceed it either.
        if (bytes.size() + got > kMaxPlanFileBytes) {
            std::fclose(file);
            problem.kind = PlanProblem::Kind::TooLarge;
            return Failed{std::move(problem)};
        }
        bytes.append(chunk, got);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. errno
    // is saved before fclose, which may change it.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        problem.kind = PlanProblem::Kind::ReadFailed;
        problem.errorCode = error;
        return Failed{std::move(problem)};
    }
    return bytes;
}

// Shared by both write functions. The problem carries the path and the cause of the failed write;
// line and error code do not apply and stay 0.
Result<void, PlanProblem> WriteBytes(const std::string& path, const std::string& bytes) {
    const auto written = WriteFileAtomically(path, bytes);
    if (written.Ok())
        return {};
    return Failed{PlanProblem{PlanProblem::Kind::WriteFailed, path, 0, 0, {}, written.problem()}};
}

// A name or text field a reader takes back as it is.
bool FitsField(std::string_view field, std::size_t maxBytes) {
    // The parser cuts at every "&", so a field containing one would come back as two.
    return IsCleanText(field, maxBytes) && field.find('&') == std::string_view::npos;
}

}  // namespace

void FitToPlanFile(Plan& plan) {
    FitScenario(plan.scenario);
    // A position whose name the file cannot hold goes as a whole; its name is not altered, unlike
    // the phase names and notes, which are cleaned.
    std::erase_if(plan.positions,
                  [](const PositionEntry& p) { return !FitsField(p.name, kMaxPositionNameBytes); });
    for (PositionEntry& p : plan.positions) {
        if (!p.IsCT())
            p.team = "TT";
    }
    // Kind returns a fault for an unknown kind, so a value here means the line has to go.
    std::erase_if(plan.lines, [](const LineEntry& l) { return Kind(l.kind).has_value(); });
    std::erase_if(plan.texts, [](const TextEntry& t) {
        return Kind(t.kind) || !FitsField(t.text, kMaxTextMarkerBytes);
    });
    // The lists are cut after the unusable entries are gone, so those do not take the place of
    // good ones.
    if (plan.positions.size() > kMaxScenePositions)
        plan.positions.resize(kMaxScenePositions);
    if (plan.lines.size() > kMaxSceneLines)
        plan.lines.resize(kMaxSceneLines);
    if (plan.texts.size() > kMaxSceneTexts)
        plan.texts.resize(kMaxSceneTexts);
}

void FitToPlanFile(Round& round) {
    FitScenario(round.scenario);
    // A round keeps at least one phase, as one read from a file does.
    if (round.phases.empty())
        round.phases.emplace_back();
    // Cut before the boards are counted, so phases that are dropped use up nothing of the round's
    // line and text bounds.
    if (round.phases.size() > kMaxPhases)
        round.phases.resize(kMaxPhases);
    std::size_t lines = 0;
    std::size_t texts = 0;
    for (Phase& phase : round.phases) {
        CleanField(phase.name, kMaxPhaseNameChars, false);
        CleanField(phase.note, kMaxPhaseNoteBytes, true);
        // Only the time is dropped when out of range; the phase itself stays.
        if (phase.roundSeconds &&
            (*phase.roundSeconds < 0 || *phase.roundSeconds > kMaxRoundSeconds))
            phase.roundSeconds.reset();
        phase.board.scenario = round.scenario;
        // The board is first fitted to its own limits, then to what earlier phases left of the
        // round's, so early phases are served first.
        FitToPlanFile(phase.board);
        KeepAtMost(phase.board.lines, lines, kMaxRoundLines);
        KeepAtMost(phase.board.texts, texts, kMaxRoundTexts);
    }
}

std::string FormatPlan(const Plan& plan) {
    std::string out;
    AppendHead(out, kBoardVersion, plan.scenario);
    AppendBoard(out, plan);
    return out;
}

std::string FormatRound(const Round& round) {
    std::string out;
    // A round that is just one board is written as version 1, the same form FormatPlan gives. The
    // test for no phases guards the front() below; such a round has a head only.
    if (round.phases.empty() || IsSingleBoard(round)) {
        AppendHead(out, kBoardVersion, round.scenario);
        if (!round.phases.empty())
            AppendBoard(out, round.phases.front().board);
        return out;
    }
    AppendHead(out, kRoundVersion, round.scenario);
    for (const Phase& phase : round.phases) {
        AppendKeywordLine(
            out, kPhase,
            Fields({phase.name, phase.roundSeconds ? FormatRoundTime(*phase.roundSeconds) : ""}));
        // One line each, an empty one too; no note, no line.
        const std::string_view note = phase.note;
        // A trailing break counts as one more, empty line: "a\n" is written as "a" and "", which
        // TakeNote joins to "a\n" again. An empty note ends the loop before it starts.
        for (std::size_t begin = 0; !note.empty();) {
            const auto end = note.find('\n', begin);
            // At the last line `end` is npos, and the length is larger than what remains; substr
            // then takes the rest.
            AppendKeywordLine(out, kNote, Fields({note.substr(begin, end - begin)}));
            if (end == std::string_view::npos)
                break;
            begin = end + 1;
        }
        AppendBoard(out, phase.board);
    }
    return out;
}

PlanRead ParsePlan(std::string_view bytes) {
    return FirstBoard(ParseRound(bytes));
}

RoundRead ParseRound(std::string_view bytes) {
    return PlanParser().Run(bytes);
}

PlanRead ReadPlanFile(const std::string& path) {
    return FirstBoard(ReadRoundFile(path));
}

RoundRead ReadRoundFile(const std::string& path) {
    auto bytes = ReadBoundedFile(path);
    if (!bytes.Ok())
        return Failed{bytes.problem()};
    // The parsed round holds copies only, so nothing in it refers to `bytes` once this function
    // returns.
    RoundRead parsed = ParseRound(bytes.value());
    if (parsed.Ok())
        return parsed;
    // The parser sees bytes without a name, so the path is added here. ParseRound alone returns a
    // problem with an empty path.
    PlanProblem problem = parsed.problem();
    problem.path = path;
    return Failed{std::move(problem)};
}

Result<void, PlanProblem> WritePlanFile(const std::string& path, const Plan& plan) {
    return WriteBytes(path, FormatPlan(plan));
}

Result<void, PlanProblem> WriteRoundFile(const std::string& path, const Round& round) {
    return WriteBytes(path, FormatRound(round));
}

}  // namespace kartoplan
