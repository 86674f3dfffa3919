// The plan file: a board or a round written, read and written again gives the same bytes; a
// single board stays version 1; damaged and hostile files are refused with the line and the
// reason; a failed write leaves the old file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/atomic_file.h"
#include "map/plan_file.h"
#include "protocol/field_limits.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::FullDisk;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// The plan most tests here start from. Its values sit on edges of the format: a negative
// coordinate, a Latin-1 byte in a name, a text with outer spaces, both team words. It is already
// in the form a file can hold, so writing, reading and fitting must all give it back equal; a
// value added here that a file cannot hold would break those tests.
Plan Board() {
    Plan plan;
    plan.scenario = "de_dust";
    // The leading 0 of a position is not written to the file, and a position read back has 0
    // there. Any other number here would make the comparison after a round trip fail.
    plan.positions = {{0, 120, 340, "Alpha", "CT"}, {0, -5, 700, "J\xFCrgen", "TT"}};
    plan.lines = {{10, 20, 300, 400, "3"}, {300, 400, 320, 420, "4"}};
    plan.texts = {{" Smoke B ", 500, 100, 560, 120, "6"}};
    plan.pointer = PointerPoint{400, 300};
    return plan;
}

TEST(PlanFile, ARoundTripKeepsEveryByte) {
    const std::string bytes = FormatPlan(Board());
    // Lines end in CR LF, and each field is closed by "&", the last one too; the scenario name
    // alone has none. In the text line the first space ends the keyword and the second belongs to
    // the text, so outer spaces survive.
    EXPECT_EQ(bytes,
              "KARTOPLAN-PLAN 1\r\n"
              "scenario de_dust\r\n"
              "position 120&340&Alpha&CT&\r\n"
              "position -5&700&J\xFCrgen&TT&\r\n"
              "line 10&20&300&400&3&\r\n"
              "line 300&400&320&420&4&\r\n"
              "text  Smoke B &500&100&560&120&6&\r\n"
              "pointer 400&300&\r\n");
    const PlanRead read = ParsePlan(bytes);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value(), Board());
    EXPECT_EQ(FormatPlan(read.value()), bytes);

    // An empty board, and a file saved by an editor with other line ends and blank lines.
    EXPECT_EQ(ParsePlan(FormatPlan({})).value(), Plan{});
    // Bare line feeds, a blank line and a last line closed by a lone carriage return all have to
    // be accepted.
    const PlanRead edited = ParsePlan("KARTOPLAN-PLAN 1\nscenario de_dust\n\nline 1&2&3&4&1&\r");
    ASSERT_TRUE(edited.Ok());
    EXPECT_EQ(edited.value().lines.size(), 1u);
}

// Every client shows a team other than "CT" as the terrorists, and a host relays any word: a
// plan reads it as they do and writes it as "TT".
TEST(PlanFile, ATeamOtherThanCTIsTheTerrorists) {
    // The comparison with "CT" is exact, so lower case "ct" counts as the other team. With the
    // empty word the line reads "position 1&2&A&&": an empty field is still a field, and the count
    // of four holds.
    for (const std::string team : {"TT", "XX", "ct", "", "Terroristen"}) {
        SCOPED_TRACE(team);
        const PlanRead read = ParsePlan("KARTOPLAN-PLAN 1\r\nposition 1&2&A&" + team + "&\r\n");
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(FormatPlan(read.value()), "KARTOPLAN-PLAN 1\r\nposition 1&2&A&TT&\r\n");
    }
}

TEST(PlanFile, DamagedFilesNameTheLineAndTheReason) {
    struct Case {
        std::string bytes;
        PlanProblem::Kind kind;
        int line;
        std::string detail;
    };
    const std::string head = "KARTOPLAN-PLAN 1\r\n";
    std::string manyPositions = head;
    for (int i = 0; i < 17; ++i)
        manyPositions += "position 1&1&P&CT&\r\n";
    std::string manyLines = head;
    for (int i = 0; i <= 20'000; ++i)
        manyLines += "line 1&1&2&2&1&\r\n";
    const Case cases[] = {
        {"", PlanProblem::Kind::NotAPlan, 1, ""},
        {"\x89PNG\r\n", PlanProblem::Kind::NotAPlan, 1, ""},
        {"KARTOPLAN-PLAN x\r\n", PlanProblem::Kind::NotAPlan, 1, ""},
        {"KARTOPLAN-PLAN 3\r\nfuture things\r\n", PlanProblem::Kind::NewerVersion, 1, "3"},
        {head + "line 1&2&3&x&1&\r\n", PlanProblem::Kind::BadLine, 2, "\"x\" ist keine Zahl"},
        {head + "line 1&2&3&99999999999&1&\r\n", PlanProblem::Kind::BadLine, 2,
         "\"99999999999\" ist keine Zahl"},
        {head + "line 1&2&3&4&9&\r\n", PlanProblem::Kind::BadLine, 2, "unbekannte Linienart \"9\""},
        {head + "line 1&2&3&4&\r\n", PlanProblem::Kind::BadLine, 2, "5 Felder erwartet"},
        {head + "position 1&2&A&B&CT&\r\n", PlanProblem::Kind::BadLine, 2, "4 Felder erwartet"},
        {head + "position 1&2&A\x01&CT&\r\n", PlanProblem::Kind::BadLine, 2,
         "ein Positionsname mit Steuerzeichen"},
        {head + "text " + std::string(300, 't') + "&1&2&3&4&1&\r\n", PlanProblem::Kind::BadLine, 2,
         "ein Text l\xE4nger als 256 Zeichen"},
        {head + "pointer 1&2\r\n", PlanProblem::Kind::BadLine, 2,
         "ein Feld ohne abschlie\xDF"
         "endes \"&\""},
        {head + "pointer 1&2&\r\npointer 3&4&\r\n", PlanProblem::Kind::BadLine, 3,
         "ein zweiter Zeiger"},
        {head + "scenario ../../etc/passwd\r\n", PlanProblem::Kind::BadLine, 2,
         "kein g\xFCltiger Szenario-Name"},
        {head + "\r\nwall 1&2&\r\n", PlanProblem::Kind::BadLine, 3, "unbekannter Eintrag \"wall\""},
        // What version 2 brings is unknown to a version 1 file.
        {head + "phase A&&\r\n", PlanProblem::Kind::BadLine, 2, "unbekannter Eintrag \"phase\""},
        {head + "+glow 1&\r\n", PlanProblem::Kind::BadLine, 2, "unbekannter Eintrag \"+glow\""},
        {manyPositions, PlanProblem::Kind::BadLine, 18, "mehr als 16 Positionen"},
        {manyLines, PlanProblem::Kind::BadLine, 20'002, "mehr als 20000 Linien"},
    };
    for (const Case& c : cases) {
        // The trace shows just the start of the bytes, since the case with too many lines is about
        // 340,000 bytes long.
        SCOPED_TRACE(c.bytes.substr(0, 60));
        const PlanRead read = ParsePlan(c.bytes);
        // A file wrongly accepted has no problem to look at, so the test stops here instead of
        // going on to problem(); the rows after it are then not run.
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.problem().kind, c.kind);
        EXPECT_EQ(read.problem().line, c.line);
        EXPECT_EQ(read.problem().detail, c.detail);
    }
}

// Three phases that differ in what they leave out: the first has everything, the second neither
// name, time nor pointer, the third no note and no pointer. Each board repeats the scenario of the
// round, because the reader fills it into every phase although the file names it once.
Round ThreePhases() {
    Round round;
    round.scenario = "de_dust";
    Phase setup;
    setup.name = "Aufstellung";
    setup.roundSeconds = 115;
    // A note is written as one "note" line for each of its lines, so the blank line in the middle
    // becomes "note &" and must not be dropped on reading.
    setup.note = "Alle warten am Spawn.\n\nJ\xFCrgen ruft.";
    setup.board = Board();
    Phase unnamed;  // no name, no time, a note that ends with a line break
    // The line break at the end has to survive too: it is written as a second, empty note line.
    // Without that line the note would come back one byte shorter.
    unnamed.note = "nur eine Zeile\n";
    unnamed.board.scenario = "de_dust";
    unnamed.board.positions = {{0, 200, 300, "Alpha", "CT"}};
    Phase execute;
    execute.name = "Ausf\xFChrung";
    // Zero seconds is a time of its own, written as "0:00", while a phase without a time has an
    // empty field. Treating 0 as "no time" would lose this difference.
    execute.roundSeconds = 0;
    execute.board = Board();
    execute.board.pointer.reset();
    round.phases = {setup, unnamed, execute};
    return round;
}

TEST(PlanFile, ARoundTripOfPhasesKeepsEveryByte) {
    const std::string bytes = FormatRound(ThreePhases());
    // Within a phase the order is fixed: the phase line, its notes, positions, lines, texts and
    // then the pointer. Times are written as minutes and two-digit seconds, so 115 becomes "1:55".
    EXPECT_EQ(bytes,
              "KARTOPLAN-PLAN 2\r\n"
              "scenario de_dust\r\n"
              "phase Aufstellung&1:55&\r\n"
              "note Alle warten am Spawn.&\r\n"
              "note &\r\n"
              "note J\xFCrgen ruft.&\r\n"
              "position 120&340&Alpha&CT&\r\n"
              "position -5&700&J\xFCrgen&TT&\r\n"
              "line 10&20&300&400&3&\r\n"
              "line 300&400&320&420&4&\r\n"
              "text  Smoke B &500&100&560&120&6&\r\n"
              "pointer 400&300&\r\n"
              "phase &&\r\n"
              "note nur eine Zeile&\r\n"
              "note &\r\n"
              "position 200&300&Alpha&CT&\r\n"
              "phase Ausf\xFChrung&0:00&\r\n"
              "position 120&340&Alpha&CT&\r\n"
              "position -5&700&J\xFCrgen&TT&\r\n"
              "line 10&20&300&400&3&\r\n"
              "line 300&400&320&420&4&\r\n"
              "text  Smoke B &500&100&560&120&6&\r\n");
    const RoundRead read = ParseRound(bytes);
    // The detail after "<<" is evaluated only when the assertion fails, so problem() is not asked
    // of a successful read.
    ASSERT_TRUE(read.Ok()) << read.problem().detail;
    EXPECT_EQ(read.value(), ThreePhases());
    EXPECT_EQ(FormatRound(read.value()), bytes);
    // Read as one board, a round is its first phase.
    EXPECT_EQ(ParsePlan(bytes).value(), Board());
}

// A board of one phase without name, time or note is written as version 1, byte for byte as a
// plan, so that older copies read it; a version 1 file reads as that one phase.
TEST(PlanFile, ASingleBoardStaysVersionOne) {
    const Round single = RoundOfPlan(Board());
    EXPECT_EQ(FormatRound(single), FormatPlan(Board()));
    const RoundRead read = ParseRound(FormatPlan(Board()));
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value(), single);
    EXPECT_EQ(FormatRound(Round{}), FormatPlan(Plan{}));

    // A name, a time or a note alone makes it a round.
    Round named = single;
    // The time is the smallest change that version 1 cannot hold, since a plan has no field for
    // it. Name and note stay empty here.
    named.phases[0].roundSeconds = 100;
    // The first 36 characters are the header and the scenario line, 18 bytes each with their line
    // ends. What follows them is checked by the round trip below.
    EXPECT_EQ(FormatRound(named).substr(0, 36), "KARTOPLAN-PLAN 2\r\nscenario de_dust\r\n");
    EXPECT_EQ(ParseRound(FormatRound(named)).value(), named);
}

// Version 2 lets later versions add lines without a new number: a line whose keyword begins
// with "+" is skipped wherever it stands.
TEST(PlanFile, OptionalLinesAreSkipped) {
    // Optional lines stand before the scenario, between a phase and its note, and between a note
    // and a line; a bare "+" is one as well. The first also shows that a skipped line is not taken
    // for an entry before the first phase.
    const RoundRead read = ParseRound(
        "KARTOPLAN-PLAN 2\r\n"
        "+colour-scheme dark&\r\n"
        "scenario de_dust\r\n"
        "phase Granaten&1:40&\r\n"
        "+arrow 1&2&3&4&\r\n"
        "note Rauch auf B&\r\n"
        "+\r\n"
        "line 1&2&3&4&3&\r\n");
    ASSERT_TRUE(read.Ok()) << read.problem().detail;
    ASSERT_EQ(read.value().phases.size(), 1u);
    const Phase& phase = read.value().phases[0];
    EXPECT_EQ(phase.name, "Granaten");
    EXPECT_EQ(phase.roundSeconds, 100);
    EXPECT_EQ(phase.note, "Rauch auf B");
    EXPECT_EQ(phase.board.lines.size(), 1u);
    EXPECT_EQ(phase.board.scenario, "de_dust");

    // A version 2 file without a phase line is one empty phase of its scenario.
    const RoundRead bare = ParseRound("KARTOPLAN-PLAN 2\r\nscenario de_dust\r\n");
    ASSERT_TRUE(bare.Ok());
    // The five members are the scenario, then no positions, lines, texts or pointer. The phase
    // that the reader supplies has no name, time or note, just as RoundOfPlan makes it from a
    // plan.
    EXPECT_EQ(bare.value(), RoundOfPlan(Plan{"de_dust", {}, {}, {}, {}}));
}

TEST(PlanFile, DamagedRoundsNameTheLineAndTheReason) {
    struct Case {
        std::string bytes;
        int line;
        std::string detail;
    };
    const std::string head = "KARTOPLAN-PLAN 2\r\nscenario de_dust\r\n";
    const std::string phase = "phase A&1:00&\r\n";
    std::string manyPhases = head;
    for (std::size_t i = 0; i <= kMaxPhases; ++i)
        manyPhases += phase;
    // Every phase within its own bounds, the round past its totals.
    std::string manyLines = head;
    for (std::size_t i = 0; i < kMaxRoundLines / kMaxSceneLines; ++i) {
        manyLines += phase;
        for (std::size_t l = 0; l < kMaxSceneLines; ++l)
            manyLines += "line 1&1&2&2&1&\r\n";
    }
    manyLines += phase + "line 1&1&2&2&1&\r\n";
    std::string manyTexts = head;
    for (std::size_t i = 0; i < kMaxRoundTexts / kMaxSceneTexts; ++i) {
        manyTexts += phase;
        for (std::size_t t = 0; t < kMaxSceneTexts; ++t)
            manyTexts += "text t&1&1&2&2&1&\r\n";
    }
    manyTexts += phase + "text t&1&1&2&2&1&\r\n";
    // The bound counts the text of the note and the line breaks that join its lines, not the
    // keyword or the closing "&".
    const std::string longestNote = "note " + std::string(kMaxPhaseNoteBytes - 2, 'n') + "&\r\n";
    // A time has one digit for the minutes and seconds up to 59, so "10:00" and "1:60" are both
    // refused. "note a&b&" fails by its field count, because "&" ends a field wherever it stands
    // and cannot be part of a note. A scenario line after a phase gets one of two reasons: a
    // second scenario if one was named before, otherwise one that comes too late.
    const Case cases[] = {
        {manyPhases, 67, "mehr als 64 Phasen"},
        {head + "phase A&\r\n", 3, "2 Felder erwartet"},
        {head + "phase A&1:00&x&\r\n", 3, "2 Felder erwartet"},
        {head + "phase A&100&\r\n", 3, "\"100\" ist keine Rundenzeit (m:ss)"},
        {head + "phase A&1:60&\r\n", 3, "\"1:60\" ist keine Rundenzeit (m:ss)"},
        {head + "phase A&10:00&\r\n", 3, "\"10:00\" ist keine Rundenzeit (m:ss)"},
        {head + "phase " + std::string(33, 'p') + "&&\r\n", 3,
         "ein Phasenname l\xE4nger als 32 Zeichen"},
        {head + "phase A\x7F&&\r\n", 3, "ein Phasenname mit Steuerzeichen"},
        {head + "note Ohne Phase&\r\n", 3, "eine Notiz vor der ersten Phase"},
        {head + phase + "note a\tb&\r\n", 4, "eine Notiz mit Steuerzeichen"},
        {head + phase + "note a&b&\r\n", 4, "1 Felder erwartet"},
        // 1,022 bytes, a line break and one more byte are 1,024; a second one is past.
        {head + phase + longestNote + "note x&\r\nnote y&\r\n", 6,
         "eine Notiz l\xE4nger als 1024 Zeichen"},
        {head + "line 1&2&3&4&1&\r\n", 3, "ein Eintrag vor der ersten Phase"},
        {"KARTOPLAN-PLAN 2\r\npointer 1&2&\r\n", 2, "ein Eintrag vor der ersten Phase"},
        {head + phase + "scenario de_dust\r\n", 4, "ein zweites Szenario"},
        {"KARTOPLAN-PLAN 2\r\n" + phase + "scenario de_dust\r\n", 3,
         "ein Szenario nach der ersten Phase"},
        {head + phase + "pointer 1&2&\r\npointer 3&4&\r\n", 5, "ein zweiter Zeiger"},
        {manyLines, 100'009, "mehr als 100000 Linien in allen Phasen"},
        {manyTexts, 10'009, "mehr als 10000 Textmarkierungen in allen Phasen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 80));
        const RoundRead read = ParseRound(c.bytes);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.problem().kind, PlanProblem::Kind::BadLine);
        EXPECT_EQ(read.problem().line, c.line);
        EXPECT_EQ(read.problem().detail, c.detail);
    }
    // The longest note is taken.
    const RoundRead longest = ParseRound(head + phase + longestNote + "note x&\r\n");
    ASSERT_TRUE(longest.Ok()) << longest.problem().detail;
    EXPECT_EQ(longest.value().phases[0].note.size(), kMaxPhaseNoteBytes);
}

TEST(PlanFile, FilesAreBoundedAndWrittenWholeOrNotAtAll) {
    TempFolder folder;
    const std::string path = folder.File("plan.kplan");
    ASSERT_TRUE(WritePlanFile(path, Board()).Ok());
    const PlanRead read = ReadPlanFile(path);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value(), Board());

    EXPECT_EQ(ReadPlanFile(folder.File("missing.kplan")).problem().kind,
              PlanProblem::Kind::OpenFailed);
    const std::string huge = folder.File("huge.kplan");
    // The content is a valid plan followed by blank lines, which the reader ignores, so the size
    // alone is the reason to refuse it.
    WriteBytes(huge, FormatPlan(Board()) + std::string(kMaxPlanFileBytes, '\n'));
    EXPECT_EQ(ReadPlanFile(huge).problem().kind, PlanProblem::Kind::TooLarge);

    // A round of exactly 8 MiB is read; one byte more is not.
    ASSERT_TRUE(WriteRoundFile(path, ThreePhases()).Ok());
    EXPECT_EQ(ReadRoundFile(path).value(), ThreePhases());
    const std::string round = FormatRound(ThreePhases());
    const std::string largest = folder.File("largest.kplan");
    // The padding fills the file to the bound to the byte. As blank lines add nothing, the round
    // read back must still equal the one written.
    WriteBytes(largest, round + std::string(kMaxPlanFileBytes - round.size(), '\n'));
    EXPECT_EQ(ReadRoundFile(largest).value(), ThreePhases());
    WriteBytes(largest, round + std::string(kMaxPlanFileBytes - round.size() + 1, '\n'));
    EXPECT_EQ(ReadRoundFile(largest).problem().kind, PlanProblem::Kind::TooLarge);

    // The disk fills while the new plan is written: the old one stays as it was.
    const std::string before = ReadBytes(path);
    Plan bigger = Board();
    // Adds 48 lines of 17 bytes each, so the new plan is far longer than the 100 given to FullDisk
    // and cannot be written whole.
    bigger.lines.resize(50, {1, 2, 3, 4, "1"});
    // The lambda bounds the life of the FullDisk object: it is gone before the checks below read
    // the file and list the folder.
    const auto written = [&] {
        const FullDisk full(100);
        return WritePlanFile(path, bigger);
    }();
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.problem().kind, PlanProblem::Kind::WriteFailed);
    EXPECT_EQ(written.problem().write, (WriteFailure{WriteFailure::Kind::Failed, EFBIG}));
    EXPECT_EQ(ReadBytes(path), before);
    std::size_t files = 0;
    // A temporary file is named after its target with ".tmp-" and numbers added, so it would share
    // this prefix and raise the count to 2. The files huge.kplan and largest.kplan do not match.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += entry.path().filename().string().starts_with("plan.kplan") ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

// A write cut off by the death of its process leaves its temporary file; the next start
// removes it, but never one that a running process may still be writing.
TEST(PlanFile, TemporariesOfDeadWritersAreRemoved) {
    // The child exists just to supply the number of a process that has surely ended.
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    // The child leaves through _exit, so it neither runs the remaining tests nor flushes output
    // buffers copied from the parent.
    if (dead == 0)
        _exit(0);
    // Until it is waited for, an ended child stays as a zombie and its process number is still
    // taken. The wait has to come before RemoveStaleTemporaries, or the writer might still seem to
    // be running.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);

    TempFolder folder;
    const std::string path = folder.File("scene.kplan");
    // The name of a temporary is the target, ".tmp-", the number of the writing process, "-" and a
    // further number. The number of the process decides whether the file is stale; this test's own
    // number stands for a writer still at work.
    const std::string stale = path + ".tmp-" + std::to_string(dead) + "-1";
    const std::string running = path + ".tmp-" + std::to_string(getpid()) + "-1";
    // Its writer is dead as well, but it belongs to another target: cleaning up for one path must
    // not touch the temporaries of its neighbours.
    const std::string other = folder.File("other.kplan.tmp-") + std::to_string(dead) + "-1";
    // Without a process number nobody can tell whether its writer has ended, so it is kept.
    const std::string odd = path + ".tmp-x-1";
    for (const std::string& file : {path, stale, running, other, odd})
        ASSERT_TRUE(WriteFileAtomically(file, "x").Ok());
    RemoveStaleTemporaries(path);
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::string& kept : {path, running, other, odd})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}

TEST(PlanFile, WhatAFileCannotHoldIsLeftOut) {
    Plan plan = Board();
    plan.scenario = "maps/de_dust";
    plan.positions.push_back({0, 1, 1, "A&B", "CT"});
    plan.positions.push_back({0, 1, 1, std::string(65, 'p'), "CT"});
    // This position is kept, unlike the two before it, but its team becomes "TT", the word a
    // reader would give it. Otherwise the fitted plan would differ from what is read back.
    plan.positions.push_back({0, 1, 1, "Odd", "ct"});
    plan.lines.push_back({1, 1, 1, 1, "7"});
    plan.lines.push_back({1, 1, 1, 1, ""});
    plan.texts.push_back({"tab\there", 1, 1, 1, 1, "1"});
    plan.texts.push_back({"ok", 1, 1, 1, 1, "0"});
    plan.texts.push_back({std::string(257, 't'), 1, 1, 1, 1, "1"});
    Plan expected = Board();
    // An invalid scenario name is emptied and the rest of the plan stays; an entry that does not
    // fit is dropped whole, without shortening its name or text.
    expected.scenario.clear();
    expected.positions.push_back({0, 1, 1, "Odd", "TT"});
    FitToPlanFile(plan);
    EXPECT_EQ(plan, expected);
    FitToPlanFile(plan);
    EXPECT_EQ(plan, expected) << "a fitted plan stays as it is";

    // Beyond the bounds.
    Plan many;
    many.positions.assign(20, {0, 1, 1, "P", "CT"});
    many.lines.assign(kMaxSceneLines + 1, {1, 1, 1, 1, "1"});
    many.texts.assign(kMaxSceneTexts + 1, {"t", 1, 1, 1, 1, "1"});
    FitToPlanFile(many);
    // The purpose of fitting: what it leaves can be written, is accepted by the reader and comes
    // back equal.
    const PlanRead read = ParsePlan(FormatPlan(many));
    ASSERT_TRUE(read.Ok()) << read.problem().detail;
    EXPECT_EQ(read.value(), many);
    EXPECT_EQ(many.positions.size(), kMaxScenePositions);
    EXPECT_EQ(many.lines.size(), kMaxSceneLines);
    EXPECT_EQ(many.texts.size(), kMaxSceneTexts);
}

TEST(PlanFile, WhatARoundFileCannotHoldIsLeftOut) {
    Round round = ThreePhases();
    round.scenario = "maps/de_dust";
    // Forbidden characters go first, then the name is cut to 32: "Aufstellung" has 11 characters,
    // which leaves room for 21 of the 40 x. Cutting first would leave a name of 30.
    round.phases[0].name = "Auf&stellung\t" + std::string(40, 'x');
    // The "&" and the carriage return are removed while line feeds stay, as they separate the
    // lines of a note. Then the note is cut to its bound.
    round.phases[0].note = "a&b\r\nc\n" + std::string(2000, 'n');
    // A time past the bound is removed, not lowered to the largest one allowed.
    round.phases[1].roundSeconds = kMaxRoundSeconds + 1;
    round.phases[2].board.positions.push_back({0, 1, 1, "A&B", "CT"});
    const Phase extra = round.phases[1];
    // The three phases stay in front and copies of the second follow, 67 in all; fitting drops
    // phases from the end.
    round.phases.resize(kMaxPhases + 3, extra);
    FitToPlanFile(round);
    EXPECT_EQ(round.scenario, "");
    ASSERT_EQ(round.phases.size(), kMaxPhases);
    EXPECT_EQ(round.phases[0].name, "Aufstellung" + std::string(21, 'x'));
    EXPECT_EQ(round.phases[0].note.substr(0, 6), "ab\nc\nn");
    EXPECT_EQ(round.phases[0].note.size(), kMaxPhaseNoteBytes);
    EXPECT_FALSE(round.phases[1].roundSeconds);
    EXPECT_EQ(round.phases[2].board.positions.size(), 2u);
    // The phases came with "de_dust", a valid name, yet lose it: the scenario of the round applies
    // to every phase, as the file has one place for it.
    for (const Phase& phase : round.phases)
        EXPECT_EQ(phase.board.scenario, "");
    const Round fitted = round;
    FitToPlanFile(round);
    EXPECT_EQ(round, fitted) << "a fitted round stays as it is";
    EXPECT_EQ(ParseRound(FormatRound(round)).value(), round);

    // Past the totals: the later phases lose what is too much; none is left without a phase.
    Round many;
    // Six full phases where the totals have room for five: 5 times 20,000 lines and 5 times 2,000
    // texts. The sixth loses all its lines and texts but stays as an empty phase.
    many.phases.resize(6);
    for (Phase& phase : many.phases) {
        phase.board.lines.assign(kMaxSceneLines, {1, 1, 1, 1, "1"});
        phase.board.texts.assign(kMaxSceneTexts, {"t", 1, 1, 1, 1, "1"});
    }
    FitToPlanFile(many);
    EXPECT_EQ(many.phases[4].board.lines.size(), kMaxSceneLines);
    EXPECT_EQ(many.phases[5].board.lines.size(), 0u);
    EXPECT_EQ(many.phases[4].board.texts.size(), kMaxSceneTexts);
    EXPECT_EQ(many.phases[5].board.texts.size(), 0u);
    const RoundRead read = ParseRound(FormatRound(many));
    ASSERT_TRUE(read.Ok()) << read.problem().detail;
    EXPECT_EQ(read.value(), many);
    Round none;
    FitToPlanFile(none);
    EXPECT_EQ(none.phases.size(), 1u);
}

// The example round that ships with the program: four named phases with their times and notes
// on de_dust, the positions moving between them by the same names, written as the writer would.
TEST(PlanFile, TheExampleRoundIsFourPhasesOfDeDust) {
    const std::string path = std::string(std::getenv("KARTOPLAN_SOURCE_DIR")) +
                             "/data/Plans/de_dust_beispielrunde.kplan";
    const RoundRead read = ReadRoundFile(path);
    ASSERT_TRUE(read.Ok()) << read.problem().line << ": " << read.problem().detail;
    const Round& round = read.value();
    EXPECT_EQ(round.scenario, "de_dust");
    ASSERT_EQ(round.phases.size(), 4u);
    // The times fall from phase to phase: 1:55, 1:40, 1:25 and 0:40 as the file writes them.
    const std::pair<std::string, int> expected[] = {
        {"Aufstellung", 115}, {"Granaten", 100}, {"Ausf\xFChrung", 85}, {"Nach dem Legen", 40}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Phase& phase = round.phases[i];
        EXPECT_EQ(phase.name, expected[i].first);
        EXPECT_EQ(phase.roundSeconds, expected[i].second);
        EXPECT_FALSE(phase.note.empty());
        EXPECT_FALSE(phase.board.lines.empty());
        EXPECT_FALSE(phase.board.texts.empty());
        // The first phase has none before it to compare with. Positions are matched by name
        // between phases, so the first one must keep its name while its place changes.
        if (i > 0) {
            const PositionEntry& before = round.phases[i - 1].board.positions.front();
            const PositionEntry& now = phase.board.positions.front();
            EXPECT_EQ(now.name, before.name);
            EXPECT_NE(std::pair(now.x, now.y), std::pair(before.x, before.y)) << "Alpha moves";
        }
    }
    // Comparing bytes holds the shipped file to the exact form of the writer. A bare line feed or
    // a blank line left by an editor would still be read, but fails here.
    EXPECT_EQ(FormatRound(round), ReadBytes(path));
}

TEST(PlanFile, TheBoardIsWhatTheSceneShows) {
    ClientScene scene;
    scene.ShowScenario("de_dust", {});
    scene.AddPosition({93015, 1, 2, "A", "CT"});
    // A line in the scene pairs the text received with the entry read from it, if there is one.
    // PlanOf takes the entries, so of the two lines appended here one reaches the plan.
    scene.AppendLine({"1&2&3&4&1&", LineEntry{1, 2, 3, 4, "1"}});
    scene.AppendLine({"1&x&3&4&1&", std::nullopt});  // shows nothing, is not kept
    scene.AppendText({"T&1&2&3&4&5&", TextEntry{"T", 1, 2, 3, 4, "5"}});
    const Plan plan = PlanOf(scene);
    EXPECT_EQ(plan.scenario, "de_dust");
    EXPECT_EQ(plan.positions.size(), 1u);
    EXPECT_EQ(plan.lines.size(), 1u);
    EXPECT_EQ(plan.texts.size(), 1u);
    EXPECT_FALSE(plan.pointer);
}

}  // namespace
}  // namespace kartoplan
