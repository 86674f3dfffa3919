// The plan file: a board written, read and written again gives the same bytes; damaged and
// hostile files are refused with the line and the reason; a failed write leaves the old file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

Plan Board() {
    Plan plan;
    plan.scenario = "de_dust";
    plan.positions = {{0, 120, 340, "Alpha", "CT"}, {0, -5, 700, "J\xFCrgen", "TT"}};
    plan.lines = {{10, 20, 300, 400, "3"}, {300, 400, 320, 420, "4"}};
    plan.texts = {{" Smoke B ", 500, 100, 560, 120, "6"}};
    plan.pointer = PointerPoint{400, 300};
    return plan;
}

TEST(PlanFile, ARoundTripKeepsEveryByte) {
    const std::string bytes = FormatPlan(Board());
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
    const PlanRead edited = ParsePlan("KARTOPLAN-PLAN 1\nscenario de_dust\n\nline 1&2&3&4&1&\r");
    ASSERT_TRUE(edited.Ok());
    EXPECT_EQ(edited.value().lines.size(), 1u);
}

// Every client shows a team other than "CT" as the terrorists, and a host relays any word: a
// plan reads it as they do and writes it as "TT".
TEST(PlanFile, ATeamOtherThanCTIsTheTerrorists) {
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
        {"KARTOPLAN-PLAN 2\r\nfuture things\r\n", PlanProblem::Kind::NewerVersion, 1, "2"},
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
        {manyPositions, PlanProblem::Kind::BadLine, 18, "mehr als 16 Positionen"},
        {manyLines, PlanProblem::Kind::BadLine, 20'002, "mehr als 20000 Linien"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        const PlanRead read = ParsePlan(c.bytes);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.problem().kind, c.kind);
        EXPECT_EQ(read.problem().line, c.line);
        EXPECT_EQ(read.problem().detail, c.detail);
    }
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
    WriteBytes(huge, FormatPlan(Board()) + std::string(kMaxPlanFileBytes, '\n'));
    EXPECT_EQ(ReadPlanFile(huge).problem().kind, PlanProblem::Kind::TooLarge);

    // The disk fills while the new plan is written: the old one stays as it was.
    const std::string before = ReadBytes(path);
    Plan bigger = Board();
    bigger.lines.resize(50, {1, 2, 3, 4, "1"});
    const auto written = [&] {
        const FullDisk full(100);
        return WritePlanFile(path, bigger);
    }();
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.problem().kind, PlanProblem::Kind::WriteFailed);
    EXPECT_EQ(written.problem().write, (WriteFailure{WriteFailure::Kind::Failed, EFBIG}));
    EXPECT_EQ(ReadBytes(path), before);
    std::size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += entry.path().filename().string().starts_with("plan.kplan") ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

// A write cut off by the death of its process leaves its temporary file; the next start
// removes it, but never one that a running process may still be writing.
TEST(PlanFile, TemporariesOfDeadWritersAreRemoved) {
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);

    TempFolder folder;
    const std::string path = folder.File("scene.kplan");
    const std::string stale = path + ".tmp-" + std::to_string(dead) + "-1";
    const std::string running = path + ".tmp-" + std::to_string(getpid()) + "-1";
    const std::string other = folder.File("other.kplan.tmp-") + std::to_string(dead) + "-1";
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
    plan.positions.push_back({0, 1, 1, "Odd", "ct"});
    plan.lines.push_back({1, 1, 1, 1, "7"});
    plan.lines.push_back({1, 1, 1, 1, ""});
    plan.texts.push_back({"tab\there", 1, 1, 1, 1, "1"});
    plan.texts.push_back({"ok", 1, 1, 1, 1, "0"});
    plan.texts.push_back({std::string(257, 't'), 1, 1, 1, 1, "1"});
    Plan expected = Board();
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
    const PlanRead read = ParsePlan(FormatPlan(many));
    ASSERT_TRUE(read.Ok()) << read.problem().detail;
    EXPECT_EQ(read.value(), many);
    EXPECT_EQ(many.positions.size(), kMaxScenePositions);
    EXPECT_EQ(many.lines.size(), kMaxSceneLines);
    EXPECT_EQ(many.texts.size(), kMaxSceneTexts);
}

TEST(PlanFile, TheBoardIsWhatTheSceneShows) {
    ClientScene scene;
    scene.ShowScenario("de_dust", {});
    scene.AddPosition({93015, 1, 2, "A", "CT"});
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
