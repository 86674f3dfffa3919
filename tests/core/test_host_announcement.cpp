// The host's announcements as the chat log shows them: the known forms in the window's
// language with the names and the stamp as sent, everything else as it came; every
// form is one our own host sends, and all it sends are of the known forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "chat/host_announcement.h"
#include "language/local_text.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "session/session_host.h"
#include "support/fake_clock.h"
#include "support/fake_host_transport.h"

namespace kartoplan {
namespace {

constexpr std::string_view kStamp = "[07.03.2003 21:05:09]";

std::string Stamped(std::string_view text) {
    return std::string(kStamp).append(" ").append(text);
}

// Names the form it was asked for (its placeholders as $1, $2) and where the names go, so a
// case shows both.
std::string FormAndNames(const char* context, const char* source) {
    std::string form = SourceText(source);
    std::replace(form.begin(), form.end(), '%', '$');
    return std::string(context) + " {" + form + "} %1|%2";
}

// The host's messages whose text is an announcement.
bool Announces(Command command) {
    switch (command) {
        case Command::Enter:
        case Command::Leave:
        case Command::SetMode:
        case Command::Rename:
        case Command::Kick:
        case Command::Msg:
        case Command::Error:
            return true;
        default:
            return false;
    }
}

class HostAnnouncementTest : public ::testing::Test {
  protected:
    HostAnnouncementTest() { InstallTextTranslator(FormAndNames); }
    ~HostAnnouncementTest() override { InstallTextTranslator(nullptr); }
};

TEST_F(HostAnnouncementTest, KnownFormsAreTranslatedWithTheirNames) {
    struct Case {
        std::string_view text;  // after the stamp
        std::string_view form;
        std::string_view names;
    };
    const Case cases[] = {
        {"** Erik hat die Session betreten.", "** $1 hat die Session betreten.", "Erik|"},
        {"** Erik hat die Session verlassen", "** $1 hat die Session verlassen", "Erik|"},
        {"** Anna stellt Erik ruhig.", "** $1 stellt $2 ruhig.", "Anna|Erik"},
        {"** Anna macht Erik zum User.", "** $1 macht $2 zum User.", "Anna|Erik"},
        {"** Anna macht Erik zum Editor.", "** $1 macht $2 zum Editor.", "Anna|Erik"},
        {"** Anna macht Anna zum Operator.", "** $1 macht $2 zum Operator.", "Anna|Anna"},
        {"** Erik hat sich in Erik_2 umbenannt.", "** $1 hat sich in $2 umbenannt.", "Erik|Erik_2"},
        {"** Anna hat Erik gekickt.", "** $1 hat $2 gekickt.", "Anna|Erik"},
        // A kicked name is taken as asked for, blanks and all; the sender's name has none.
        {"** Anna hat Erik hat Gr\xFC\xDF"
         "e gekickt.",
         "** $1 hat $2 gekickt.",
         "Anna|Erik hat Gr\xFC\xDF"
         "e"},
        {"*** Das Passwort f\xFCr diese Session war nicht korrekt!",
         "*** Das Passwort f\xFCr diese Session war nicht korrekt!", "|"},
        {"*** Die Anzahl der Positionen ist auf 16 beschr\xE4nkt.",
         "*** Die Anzahl der Positionen ist auf 16 beschr\xE4nkt.", "|"},
        {"*** Die Anzahl der Linien ist auf 20000 beschr\xE4nkt.",
         "*** Die Anzahl der Linien ist auf 20000 beschr\xE4nkt.", "|"},
        {"*** Die Anzahl der Textmarkierungen ist auf 2000 beschr\xE4nkt.",
         "*** Die Anzahl der Textmarkierungen ist auf 2000 beschr\xE4nkt.", "|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            ShownAnnouncement(Stamped(c.text)),
            Stamped(std::string("HostAnnouncement {").append(c.form).append("} ").append(c.names)))
            << c.text;
    }
}

TEST_F(HostAnnouncementTest, AnythingElseIsShownAsSent) {
    const std::string lines[] = {
        "** Erik hat die Session betreten.",                        // no stamp
        "[07.03.2003 21:05] ** Erik hat die Session betreten.",     // a stamp of another shape
        "[07.03.2003 21:05:09]** Erik hat die Session betreten.",   // no blank after it
        "[o7.03.2003 21:05:09] ** Erik hat die Session betreten.",  // no digit
        Stamped("** Erik hat gewonnen."),                           // a form of no host
        Stamped("**  hat die Session betreten."),                   // no name
        Stamped("** Anna macht  zum Editor."),                      // no second name
        Stamped("** Erik hat die Session betreten. Willkommen!"),   // more than the form
        Stamped("** Erik hat die Session betreten"),                // less than the form
        Stamped("*** Die Anzahl der Positionen ist auf 17 beschr\xE4nkt."),
        Stamped(""),
        std::string(kStamp),
        "",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(ShownAnnouncement(line), line) << line;
}

TEST(HostAnnouncement, WithoutTranslatorEveryLineStaysAsSent) {
    for (const std::string& line :
         {Stamped("** Erik hat die Session betreten."), Stamped("** Anna hat Erik gekickt."),
          Stamped("*** Das Passwort f\xFCr diese Session war nicht korrekt!")})
        EXPECT_EQ(ShownAnnouncement(line), line);
}

// Every form is one our host sends, and every announcement it sends is of a known form.
TEST_F(HostAnnouncementTest, OurHostSendsEveryKnownFormAndNoOther) {
    test::FakeClock clock;
    test::FakeTransport transport;
    SessionHost host(transport, clock, {"S", "geheim"});
    const auto join = [&](ConnectionId id, std::string_view name) {
        host.OnConnected(id, "127.0.0.1");
        host.OnMessage(id, std::string("auth_beta4&").append(name).append("&geheim&"));
        host.OnMessage(id, "enter&");
    };
    join(1, "Anna");
    join(2, "Erik");
    for (const char* request : {"set_mode&Erik&user&", "set_mode&+Erik&editor&",
                                "set_mode&*Erik&operator&", "set_mode&@Erik&none&"})
        host.OnMessage(1, request);
    host.OnMessage(2, "rename&Erik_2&");
    for (int i = 0; i <= 16; ++i)
        host.OnMessage(1, "add_object&1&1&A&CT&");
    for (int i = 0; i <= 20000; ++i)
        host.OnMessage(1, "drawline&1&2&3&4&1&");
    for (int i = 0; i <= 2000; ++i)
        host.OnMessage(1, "drawtext&t&1&2&3&4&1&");
    join(3, "Bob");
    host.OnMessage(1, "kick&Bob&");
    host.OnClosed(2);
    host.OnConnected(4, "127.0.0.1");
    host.OnMessage(4, "auth_beta4&Eve&falsch&");

    std::set<std::string> forms;
    for (const test::Sent& sent : transport.sent) {
        const SplitText split = SplitCommand(sent.text);
        const auto command = FindCommand(split.command);
        if (!command || !Announces(*command))
            continue;
        // Kick and rename name their names in fields behind the line.
        const std::string_view line = split.rest.substr(0, split.rest.find('&'));
        const std::string shown = ShownAnnouncement(line);
        const std::string head = Stamped("HostAnnouncement {");
        ASSERT_TRUE(shown.starts_with(head)) << sent.text;
        forms.insert(shown.substr(head.size(), shown.find('}') - head.size()));
    }
    EXPECT_EQ(forms.size(), 12u);
}

}  // namespace
}  // namespace kartoplan
