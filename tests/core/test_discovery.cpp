/*
 * Checks how a finder learns of the sessions around it, from the query to the list it shows. The
 * finder sends a padded query with a nonce; DiscoveryAnswerer replies with the session's advert
 * and the echoed nonce, provided the query is at least as long as the reply and the rate limits
 * allow it. ParseDiscoveryAnswer then checks the fields and the echo, and FoundSessions keeps one
 * entry per address and port until it falls silent. Time comes from a fake clock or is passed in,
 * so the limits are tested to the millisecond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/discovery.h"
#include "session/discovery_answerer.h"
#include "session/found_sessions.h"
#include "session/session_host.h"
#include "support/fake_clock.h"

namespace kartoplan {
namespace {

using namespace std::string_literals;

// Name, port, participants, password flag; the encrypted flag is left at its default, false.
const SessionAdvert kTraining{"Training", 4199, 3, false};
constexpr std::string_view kNonce = "00ff13a7c0de4b1d";
// "kartoplan_session&Training&4199&3&0&0&"
constexpr std::size_t kTrainingAnswerBytes = 38;

// Fills head up to size with padding. resize would also cut a head longer than size, so size must
// not be smaller than the head a case wants to keep whole.
std::string Padded(std::string_view head, std::size_t size, char padding = 'x') {
    std::string datagram(head);
    datagram.resize(size, padding);
    return datagram;
}

TEST(DiscoveryQuery, OnlyAQueryAsLongAsTheAnswerIsAnswered) {
    struct Case {
        const char* what;
        std::string datagram;
        bool answered;
        // The nonce expected back in the answer. Empty means the query is still answered, but
        // without an echo, as for a nonce that is too short or not closed by "&".
        std::string_view echoed = {};
    };
    // The length limit follows the answer that would really go out. Without an echo that is 38
    // bytes; a valid nonce adds 16 digits and "&", making 55, so a 54-byte query with a nonce is
    // refused although 38 bytes suffice without one. At the upper end 512 bytes pass and 513 do
    // not.
    const Case cases[] = {
        {"our own query", MakeDiscoveryQuery(kNonce), true, kNonce},
        {"an earlier finder's zero padding", Padded("kartoplan_discover&", 512, '\0'), true},
        {"a nonce in capitals", Padded("kartoplan_discover&00FF13A7C0DE4B1D&", 512, '\0'), true,
         "00FF13A7C0DE4B1D"},
        {"a nonce one digit short", Padded("kartoplan_discover&00ff13a7c0de4b1&", 512, '\0'), true},
        {"a nonce unclosed", Padded("kartoplan_discover&00ff13a7c0de4b1d", 512, '\0'), true},
        {"padding of any bytes", Padded("kartoplan_discover&&\xFF", kTrainingAnswerBytes, '\0'),
         true},
        {"just as long as the answer", Padded("kartoplan_discover&", kTrainingAnswerBytes), true},
        {"one byte shorter than the echoing answer",
         Padded("kartoplan_discover&00ff13a7c0de4b1d&", kTrainingAnswerBytes + 16, 'x'), false},
        {"one byte shorter than the answer",
         Padded("kartoplan_discover&", kTrainingAnswerBytes - 1), false},
        {"the word alone", "kartoplan_discover&", false},
        {"longer than a query may be", Padded("kartoplan_discover&", 513), false},
        {"another case", Padded("KARTOPLAN_DISCOVER&", 512), false},
        {"the word unclosed", Padded("kartoplan_discover", 512, ' '), false},
        {"an answer", Padded("kartoplan_session&Training&4199&3&0&", 512), false},
        {"a session message", Padded("auth_beta4&Anna&&", 512), false},
        {"empty", "", false},
    };
    test::FakeClock clock;
    for (const auto& c : cases) {
        // A new answerer for each case: the clock stands still and the asker is the same, so with
        // a shared one the limit of four answers a second would refuse the later queries.
        DiscoveryAnswerer answerer(clock);
        const auto answer = answerer.AnswerTo(c.datagram, "127.0.0.1", kTraining);
        EXPECT_EQ(answer.has_value(), c.answered) << c.what;
        if (answer) {
            const std::string echo = c.echoed.empty() ? "" : std::string(c.echoed) + "&";
            EXPECT_EQ(*answer, "kartoplan_session&Training&4199&3&0&0&" + echo) << c.what;
        }
    }
}

TEST(DiscoveryQuery, OursIsAsLongAsAQueryMayBeAndCarriesItsNonce) {
    // Always sixteen lower-case digits, filled with zeros on the left, because a nonce of fewer
    // digits is not echoed.
    EXPECT_EQ(FormatDiscoveryNonce(0x0123456789abcdefu), "0123456789abcdef");
    EXPECT_EQ(FormatDiscoveryNonce(0xA), "000000000000000a");
    const std::string query = MakeDiscoveryQuery(kNonce);
    EXPECT_EQ(query.size(), kMaxDiscoveryDatagram);
    // The word with its "&" takes 19 bytes and the nonce with its "&" 17, so the padding starts at
    // byte 36.
    EXPECT_EQ(query.substr(0, 36), "kartoplan_discover&00ff13a7c0de4b1d&");
    EXPECT_EQ(query.find_first_not_of('\0', 36), std::string::npos);
    EXPECT_EQ(QueryNonce(query), kNonce);
    // The longest answer, echoing, still fits it.
    const SessionAdvert longest{std::string(500, 'n'), 65535, 4000000000u, true, true};
    // Name and participants are cut to their limits before they are sent. With a name of 128 bytes
    // and 999999 participants the echoing answer has 181 bytes, far below the query's length.
    EXPECT_LE(MakeDiscoveryAnswer(longest, kNonce).size(), query.size());
}

TEST(DiscoveryAnswer, ShapeAndCleanedName) {
    struct Case {
        SessionAdvert advert;
        std::string answer;
    };
    // "&" and control bytes are dropped because they would break the fields apart; the blanks
    // around a dropped "&" both stay, and bytes above 0x7F pass unchanged. A count beyond six
    // digits is sent as 999999. The literal after \x7F is split because the "d" would otherwise be
    // read as part of the hex escape.
    const Case cases[] = {
        {kTraining, "kartoplan_session&Training&4199&3&0&0&"},
        {{"Abend", 1, 0, true}, "kartoplan_session&Abend&1&0&1&0&"},
        {{"Verein", 4199, 2, false, true}, "kartoplan_session&Verein&4199&2&0&1&"},
        {{"K\xE4se & Br\xF6t", 65535, 12, false},
         "kartoplan_session&K\xE4se  Br\xF6t&65535&12&0&0&"},
        {{"a\tb\nc\x7F"
          "d\x1F",
          4199, 1, false},
         "kartoplan_session&abcd&4199&1&0&0&"},
        {{"", 4199, 0, false}, "kartoplan_session&&4199&0&0&0&"},
        {{std::string(200, 'n'), 4199, 0, false},
         "kartoplan_session&" + std::string(kMaxAdvertNameBytes, 'n') + "&4199&0&0&0&"},
        {{"viele", 4199, 5000000, false}, "kartoplan_session&viele&4199&999999&0&0&"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeDiscoveryAnswer(c.advert), c.answer) << c.advert.name;
        // What the finder reads back is what was sent.
        const auto parsed = ParseDiscoveryAnswer(c.answer, kNonce);
        ASSERT_TRUE(parsed) << c.answer;
        // The name comes back in its cleaned form, not as the advert held it. The participants are
        // not compared, since 5000000 comes back as 999999.
        EXPECT_EQ(parsed->name, CleanAdvertName(c.advert.name));
        EXPECT_EQ(parsed->port, c.advert.port);
        EXPECT_EQ(parsed->password, c.advert.password);
        EXPECT_EQ(parsed->encrypted, c.advert.encrypted);
    }
}

TEST(DiscoveryAnswer, ALongNameNeedsALongerQuery) {
    test::FakeClock clock;
    DiscoveryAnswerer answerer(clock);
    const SessionAdvert advert{std::string(kMaxAdvertNameBytes, 'n'), 4199, 0, false};
    // A name of 128 bytes makes the answer 158 bytes long, more than this query's 100. The
    // full-length query below gets the same answer through.
    EXPECT_FALSE(answerer.AnswerTo(Padded("kartoplan_discover&", 100), "127.0.0.1", advert));
    EXPECT_TRUE(answerer.AnswerTo(MakeDiscoveryQuery(kNonce), "127.0.0.1", advert));
}

TEST(DiscoveryAnswer, TellsAuthenticatedParticipantsAndNeverThePassword) {
    // The advert is read from the host's state alone, so what the host sends can be dropped.
    struct NoTransport final : HostTransport {
        void Send(ConnectionId, std::string_view, const SharedText&) override {}
        void Close(ConnectionId) override {}
        void GatherWrites(ConnectionId) override {}
        void Log(std::string_view) override {}
    } transport;
    test::FakeClock clock;
    SessionHost host(transport, clock, {"Abend", "geheim"});
    host.OnConnected(1, "127.0.0.1");
    host.OnMessage(1, "auth_beta4&Anna&geheim&");
    host.OnConnected(2, "127.0.0.1");  // not logged in
    const SessionAdvert advert = AdvertOf(host, 4300, true);
    // One participant, though two are connected: the second never logged in. The password shows
    // only as the flag true.
    EXPECT_EQ(advert, (SessionAdvert{"Abend", 4300, 1, true, true}));
    EXPECT_EQ(MakeDiscoveryAnswer(advert).find("geheim"), std::string::npos);
}

TEST(DiscoveryAnswer, ParsingDropsBadFields) {
    struct Case {
        const char* what;
        std::string datagram;
        bool kept;
    };
    // Numbers must be plain digits within a fixed count, which is why 004199 is refused although
    // its value is a valid port. A field counts only when closed by "&". Unknown fields at the end
    // do not spoil an answer, so later hosts can add some.
    const Case cases[] = {
        {"well-formed", "kartoplan_session&Training&4199&3&1&", true},
        {"fields of a later version", "kartoplan_session&Training&4199&3&1&neu&", true},
        {"umlauts", "kartoplan_session&K\xE4se&4199&0&0&", true},
        {"longest name", "kartoplan_session&" + std::string(128, 'n') + "&4199&0&0&", true},
        {"name too long", "kartoplan_session&" + std::string(129, 'n') + "&4199&0&0&", false},
        {"control byte in the name", "kartoplan_session&a\nb&4199&0&0&", false},
        {"port 0", "kartoplan_session&a&0&0&0&", false},
        {"port too large", "kartoplan_session&a&65536&0&0&", false},
        {"port of six digits", "kartoplan_session&a&004199&0&0&", false},
        {"port not a number", "kartoplan_session&a&41x9&0&0&", false},
        {"port signed", "kartoplan_session&a&+4199&0&0&", false},
        {"port empty", "kartoplan_session&a&&0&0&", false},
        {"participants too many", "kartoplan_session&a&4199&1000000&0&", false},
        {"participants negative", "kartoplan_session&a&4199&-1&0&", false},
        {"participants empty", "kartoplan_session&a&4199&&0&", false},
        {"password flag 2", "kartoplan_session&a&4199&0&2&", false},
        {"password flag empty", "kartoplan_session&a&4199&0&&", false},
        {"password itself", "kartoplan_session&a&4199&0&geheim&", false},
        {"last field unclosed", "kartoplan_session&a&4199&0&0", false},
        {"a field missing", "kartoplan_session&a&4199&0&", false},
        {"another word", "kartoplan_discover&a&4199&0&0&", false},
        {"longer than a datagram may be",
         Padded("kartoplan_session&a&4199&0&0&", kMaxDiscoveryDatagram + 1), false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDiscoveryAnswer(c.datagram, kNonce).has_value(), c.kept) << c.what;
}

TEST(DiscoveryAnswer, EncryptedOnlyWhenTheHostSaysSo) {
    struct Case {
        const char* what;
        std::string datagram;
        bool encrypted;
    };
    // Only a closed "1" in the sixth field means encrypted. Any other content leaves the answer
    // valid but plain, whereas a wrong password flag drops the whole answer.
    const Case cases[] = {
        {"encrypted", "kartoplan_session&a&4199&0&0&1&", true},
        {"plain", "kartoplan_session&a&4199&0&0&0&", false},
        {"an earlier host's answer", "kartoplan_session&a&4199&0&1&", false},
        {"a later version's field", "kartoplan_session&a&4199&0&0&neu&", false},
        {"encrypted, echoed, then a later field",
         "kartoplan_session&a&4199&0&0&1&00ff13a7c0de4b1d&neu&", true},
        {"the flag unclosed", "kartoplan_session&a&4199&0&0&1", false},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseDiscoveryAnswer(c.datagram, kNonce);
        ASSERT_TRUE(parsed) << c.what;
        EXPECT_EQ(parsed->encrypted, c.encrypted) << c.what;
    }
}

// An answer to someone else's query, or a forged one that guessed no nonce, is dropped; an
// earlier host echoes nothing and is listed as before.
TEST(DiscoveryAnswer, OnlyTheEchoOfOurNonceOrNoneAtAll) {
    struct Case {
        const char* what;
        std::string datagram;
        bool kept;
    };
    // Ends after the password flag, so each case adds the encrypted flag and whatever follows it.
    const std::string head = "kartoplan_session&Training&4199&3&0&";
    // The seventh field is always taken for the echo and compared exactly, letter case included. A
    // new field may therefore come only after the echo; in its place it would get the answer
    // dropped.
    const Case cases[] = {
        {"our nonce echoed", head + "1&00ff13a7c0de4b1d&", true},
        {"our nonce echoed, then a later field", head + "1&00ff13a7c0de4b1d&neu&", true},
        {"an earlier host: no echo", head + "1&", true},
        {"the earliest hosts: no ENCRYPTED either", head, true},
        {"another finder's nonce", head + "1&0123456789abcdef&", false},
        {"our nonce in capitals", head + "1&00FF13A7C0DE4B1D&", false},
        {"an empty echo", head + "1&&", false},
        {"a later field where the echo belongs", head + "1&neu&", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDiscoveryAnswer(c.datagram, kNonce).has_value(), c.kept) << c.what;
    // Through the host's answerer and back.
    test::FakeClock clock;
    DiscoveryAnswerer answerer(clock);
    const auto answer = answerer.AnswerTo(MakeDiscoveryQuery(kNonce), "10.0.0.1", kTraining);
    ASSERT_TRUE(answer);
    // Parsing gives back the very advert, so the echo is checked but leaves no trace in the
    // result.
    EXPECT_EQ(ParseDiscoveryAnswer(*answer, kNonce), kTraining);
    EXPECT_FALSE(ParseDiscoveryAnswer(*answer, "0123456789abcdef"));
}

// Each test gets a fixture of its own, so it starts with a fresh answerer at the default limits.
// Clock and answerer are shared within a test, and only the test moves the clock.
class AnswerRateLimit : public ::testing::Test {
  protected:
    bool Asks(std::string_view asker) {
        // A full-length query that fits the answer, so nothing but the limits can refuse it.
        return answerer.AnswerTo(MakeDiscoveryQuery(kNonce), asker, kTraining).has_value();
    }
    int AnswersOf(std::string_view asker, int queries) {
        int answered = 0;
        for (int i = 0; i < queries; ++i)
            answered += Asks(asker) ? 1 : 0;
        return answered;
    }

    test::FakeClock clock;
    DiscoveryAnswerer answerer{clock};
};

TEST_F(AnswerRateLimit, FourAnswersASecondPerAsker) {
    EXPECT_EQ(AnswersOf("10.0.0.1", 10), 4);
    EXPECT_EQ(AnswersOf("10.0.0.2", 10), 4);  // another asker has its own
    // Four a second means one answer regained every 250 ms: nothing after 249 ms, one after 250.
    // The ten refused queries in between do not set the asker back.
    clock.ms += 249;
    EXPECT_EQ(AnswersOf("10.0.0.1", 10), 0);
    clock.ms += 1;
    EXPECT_EQ(AnswersOf("10.0.0.1", 10), 1);
    // A quiet asker saves up no more than a second's worth.
    clock.ms += 60000;
    // A minute would be worth 240 answers at that rate, but the allowance is capped at four.
    EXPECT_EQ(AnswersOf("10.0.0.1", 10), 4);
}

TEST_F(AnswerRateLimit, WhatIsNoQueryTakesNothing) {
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(answerer.AnswerTo("kartoplan_discover&", "10.0.0.1", kTraining));
    // The bare word is too short to be answered, and it is turned away before it is charged.
    // Twenty of them leave all four answers to the same asker.
    EXPECT_EQ(AnswersOf("10.0.0.1", 4), 4);
}

TEST_F(AnswerRateLimit, AllAskersTogetherGetSixtyFourASecond) {
    // Forged sender addresses, each new: the bucket of all bounds what goes out.
    int answered = 0;
    for (int i = 0; i < 1000; ++i)
        answered += Asks("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    EXPECT_EQ(answered, 64);
    EXPECT_LE(answerer.AskersKnown(), AnswerLimits{}.maxAskers);
    clock.ms += 1000;
    answered = 0;
    for (int i = 0; i < 1000; ++i)
        answered += Asks("10.2." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    // One second refills the common allowance completely, and another thousand new addresses again
    // get only 64.
    EXPECT_EQ(answered, 64);
    EXPECT_LE(answerer.AskersKnown(), AnswerLimits{}.maxAskers);
}

TEST_F(AnswerRateLimit, TheAskerHeardLongestAgoIsForgotten) {
    // One answer a second makes a remembered asker easy to tell: it is refused when it asks again
    // within the second. The common limit of 100 is out of reach, and two places force a choice at
    // the third asker.
    DiscoveryAnswerer small(clock, {.perAskerPerSecond = 1, .allPerSecond = 100, .maxAskers = 2});
    const auto asks = [&](std::string_view asker) {
        return small.AnswerTo(MakeDiscoveryQuery(kNonce), asker, kTraining).has_value();
    };
    EXPECT_TRUE(asks("a"));
    clock.ms += 1;
    EXPECT_TRUE(asks("b"));
    EXPECT_FALSE(asks("a"));  // both still remembered
    clock.ms += 1;
    EXPECT_TRUE(asks("c"));  // "a" makes room
    EXPECT_EQ(small.AskersKnown(), 2u);
    // The proof that "a" was dropped and not "b": a forgotten asker would come back with a fresh
    // allowance and be answered.
    EXPECT_FALSE(asks("b"));
    EXPECT_FALSE(asks("c"));
}

// Carries no echo, as from an earlier host, so it is accepted whatever nonce the finder uses.
std::string AnswerOn(uint16_t port, std::string_view name = "S", uint32_t participants = 0) {
    return MakeDiscoveryAnswer({std::string(name), port, participants, false});
}

TEST(FoundSessions, OneEntryPerAddressAndPortUpdatedInPlace) {
    FoundSessions found;
    // Note returns true when the shown list changes, by a new entry or by changed details. The key
    // is the sender's address with the port named in the answer, so a second port at one address
    // is a session of its own.
    EXPECT_TRUE(found.Note("192.168.0.5", AnswerOn(4199, "Abend", 1), kNonce, 0));
    EXPECT_FALSE(found.Note("192.168.0.5", AnswerOn(4199, "Abend", 1), kNonce, 10));  // as shown
    EXPECT_TRUE(found.Note("192.168.0.5", AnswerOn(4199, "Abend", 2), kNonce, 20));
    EXPECT_TRUE(found.Note("192.168.0.5", AnswerOn(4200, "Zweite"), kNonce, 30));
    EXPECT_TRUE(found.Note("192.168.0.6", AnswerOn(4199, "Abend"), kNonce, 40));
    EXPECT_FALSE(found.Note("192.168.0.7", "kartoplan_session&a&0&0&0&", kNonce, 50));
    EXPECT_FALSE(found.Note("192.168.0.7", MakeDiscoveryQuery(kNonce), kNonce, 50));
    ASSERT_EQ(found.Entries().size(), 3u);
    EXPECT_EQ(found.Entries()[0].address, "192.168.0.5");
    EXPECT_EQ(found.Entries()[0].advert, (SessionAdvert{"Abend", 4199, 2, false}));
    // The time of this session's latest answer, from which its silence is counted.
    EXPECT_EQ(found.Entries()[0].heardMs, 20);
    EXPECT_EQ(found.Entries()[1].advert.name, "Zweite");
    EXPECT_EQ(found.Entries()[2].address, "192.168.0.6");
}

TEST(FoundSessions, AFloodFillsNoMoreThanTheBound) {
    FoundSessions found;
    for (uint16_t port = 1; port <= 1000; ++port)
        found.Note("10.0.0.9", AnswerOn(port), kNonce, port);
    ASSERT_EQ(found.Entries().size(), FoundSessions::kMaxEntries);
    // Ports were noted upwards from 1, so the last entry's port equals the bound: a full list
    // turns newcomers away and drops none of its entries for them.
    EXPECT_EQ(found.Entries().back().advert.port, FoundSessions::kMaxEntries);
    // What is listed is still kept up to date.
    EXPECT_TRUE(found.Note("10.0.0.9", AnswerOn(1, "neu"), kNonce, 2000));
    // The entry is changed in place and stays at the front, even with the list full.
    EXPECT_EQ(found.Entries().front().advert.name, "neu");
}

TEST(FoundSessions, SilentSessionsAreForgotten) {
    FoundSessions found;
    found.Note("10.0.0.1", AnswerOn(4199), kNonce, 0);
    found.Note("10.0.0.2", AnswerOn(4199), kNonce, 5000);
    // The first session was heard at 0 and goes exactly when kForgetAfterMs has passed, not a
    // millisecond sooner. The second, heard at 5000, has that much longer and stays.
    EXPECT_FALSE(found.ForgetSilent(FoundSessions::kForgetAfterMs - 1));
    EXPECT_TRUE(found.ForgetSilent(FoundSessions::kForgetAfterMs));
    ASSERT_EQ(found.Entries().size(), 1u);
    EXPECT_EQ(found.Entries()[0].address, "10.0.0.2");
}

}  // namespace
}  // namespace kartoplan
