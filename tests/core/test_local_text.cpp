#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "language/local_text.h"
#include "map/plan_file.h"
#include "pictures/jpeg_picture.h"
#include "session/server_message_dispatcher.h"
#include "session/session_host.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"
#include "support/fake_host_transport.h"

namespace kartoplan {
namespace {

TEST(FillText, PlaceholdersTakeTheirArgumentsOnce) {
    struct Case {
        const char* what;
        std::string filled;
        std::string_view expected;
    };
    const Case cases[] = {
        {"in order", FillText("%1 und %2", {"a", "b"}), "a und b"},
        {"a translation may turn the order", FillText("%2, %1", {"a", "b"}), "b, a"},
        {"repeated", FillText("%1-%1", {"x"}), "x-x"},
        {"an argument never named is left out", FillText("nur %2", {"a", "b"}), "nur b"},
        {"a placeholder without its argument stays", FillText("%1 %3", {"a", "b"}), "a %3"},
        {"no arguments at all", FillText("%1 %", {}), "%1 %"},
        {"%0 is none", FillText("%0%1", {"a"}), "%0a"},
        {"a % before no digit stays", FillText("100 % von %1%", {"a"}), "100 % von a%"},
        {"%% before a placeholder", FillText("%%1", {"a"}), "%a"},
        // Qt reads two digits, so "%10" is the tenth placeholder, which is never filled.
        {"%10 is not %1 and 0", FillText("%10 %1", {"a"}), "%10 a"},
        {"%19 neither, with nine arguments",
         FillText("%19", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}), "%19"},
        {"the ninth is the last", FillText("%9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
         "9"},
        {"an argument is not read again", FillText("%1 %2", {"%2", "b"}), "%2 b"},
        {"Windows-1252 bytes pass through", FillText("\xE4%1\x80", {"\xDF\x85"}),
         "\xE4\xDF\x85\x80"},
        {"an empty argument", FillText("<%1>", {""}), "<>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filled, c.expected) << c.what;
}

// Without a translator the UTF-8 source comes back as the Windows-1252 bytes the window has
// always been given.
TEST(LocalText, WithoutTranslatorTheSourceInWindows1252) {
    struct Case {
        const char* source;
        std::string bytes;
    };
    const Case cases[] = {
        {"*** Szenario-Datei nicht gefunden.", "*** Szenario-Datei nicht gefunden."},
        {"Datei ist unvollständig", "Datei ist unvollst\xE4ndig"},
        {"ungültige Bildgröße",
         "ung\xFCltige Bildgr\xF6\xDF"
         "e"},
        // Beyond Latin-1: the code page's own bytes 0x80..0x9F.
        {"„5 €“ …",
         "\x84"
         "5 \x80\x93 \x85"},
        // What Windows-1252 cannot carry, and a Windows-1252 byte written into a source by
        // mistake, show as "?" instead of bytes the window would misread.
        {"→ ok", "? ok"},
        {"l\xE4nger", "l?nger"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalText("Test", c.source), c.bytes) << c.source;
}

// English for the texts these tests look at, the sources keyed as they stand in the code
// (UTF-8); any other text comes back marked, so one that should not pass through shows.
std::string English(const char* context, const char* source) {
    static const std::map<std::pair<std::string_view, std::string_view>, std::string_view>
        kEnglish = {
            {{"ServerMessageDispatcher", "** Lade Szenario \"%1\" ..."},
             "** Loading scenario \"%1\" ..."},
            {{"ServerMessageDispatcher", "*** Szenario-Datei nicht gefunden."},
             "*** Scenario file not found."},
            {{"ServerMessageDispatcher",
              "*** %1 Positionen vom Host nicht angezeigt: mehr als %2 Positionen."},
             "*** More than %2 positions: %1 from the host not shown."},
            {{"PlanFile", "unbekannter Eintrag \"%1\""}, "unknown entry \"%1\""},
            {{"JpegPicture", "Datei ist unvollständig"}, "file is incomplete"},
        };
    const auto found = kEnglish.find({context, source});
    if (found == kEnglish.end())
        return "[" + std::string(context) + "] " + source;
    return std::string(found->second);
}

// The English translator for the length of a test, removed again whatever the test does.
class WithTranslator : public ::testing::Test {
  protected:
    WithTranslator() { InstallTextTranslator(English); }
    ~WithTranslator() override { InstallTextTranslator(nullptr); }
};

TEST_F(WithTranslator, TheClientsOwnChatLinesComeTranslated) {
    ClientState state;
    test::FakeClientView view{state};
    test::FakeClock clock;
    ServerMessageDispatcher dispatcher{state, view, view, view, clock};
    state.scene.ShowScenario("de_dust", {});
    state.host.kind = HostFeatures::Kind::Original;  // it serves no pictures: no waiting
    view.events.clear();

    dispatcher.HandleServerMessage("set_scene&de_aztec");
    EXPECT_EQ(view.events,
              (std::vector<std::string>{"hide-map", "blue:** Loading scenario \"de_aztec\" ...",
                                        "load:de_aztec", "red:*** Scenario file not found."}));
    // Filled after the translation, which put the numbers the other way round.
    EXPECT_EQ(LeftOutPositionsLine(3), "*** More than 16 positions: 3 from the host not shown.");
}

TEST_F(WithTranslator, ReasonsForMessageBoxesComeTranslated) {
    const PlanRead read = ParsePlan("KARTOPLAN-PLAN 1\r\nwall 1&2&\r\n");
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.problem().detail, "unknown entry \"wall\"");
    const DecodedJpeg decoded = DecodeJpeg(std::vector<unsigned char>{0xFF, 0xD8});
    ASSERT_FALSE(decoded.Ok());
    EXPECT_EQ(decoded.problem(), "file is incomplete");
}

TEST_F(WithTranslator, WhatTheHostSendsStaysAsItIs) {
    test::FakeClock clock;
    test::FakeTransport transport;
    SessionHost host(transport, clock, {"S", "geheim"});
    host.OnConnected(1, "127.0.0.1");
    host.OnMessage(1, "auth_beta4&Anna&falsch&");
    EXPECT_EQ(transport.To(1).back(),
              "error&[07.03.2003 21:05:09] *** Das Passwort f\xFC"
              "r diese Session war nicht korrekt!");
}

TEST(LocalText, RemovingTheTranslatorBringsBackTheSources) {
    InstallTextTranslator(English);
    const std::string translated = ScenarioMissingLine();
    InstallTextTranslator(nullptr);
    EXPECT_EQ(translated, "*** Scenario file not found.");
    EXPECT_EQ(ScenarioMissingLine(), "*** Szenario-Datei nicht gefunden.");
}

}  // namespace
}  // namespace kartoplan
