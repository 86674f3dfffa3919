/*
 * Checks how the host serves pictures to connections, takes uploads from operators and reads
 * picture files from folders. PictureHost sets up a session whose folders are kept in memory;
 * Ask() sends one message and returns what its sender got back, and Upload() chains an offer and a
 * single part. An upload runs from an offer, answered with "send", through Base64 parts, each
 * answered with the bytes received so far, to "stored". FolderPicturesTest works on real files in
 * a temporary folder and calls FolderPictures directly, without a host.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "pictures/picture_transfer.h"
#include "session/host_picture_folders.h"
#include "session/session_host.h"
#include "support/hosted_session.h"
#include "support/jpeg_writer.h"
#include "support/progressive_jpeg.h"

namespace kartoplan {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The same colour and side must give the same bytes, since tests compare whole files; different
// colours are used where two pictures must have different hashes.
std::string Jpeg(uint32_t color, int side = 16) {
    const auto bytes = test::EncodeJpeg(side, side, [color](int, int) { return color; });
    return {bytes.begin(), bytes.end()};
}

std::string Answer(std::string_view name, std::string_view file) {
    return SendPictureMessage(name, Sha256Hex(file), EncodeBase64(file));
}
// The answer for a picture the host does not have: the name with an empty hash and empty data, as
// in "send_picture&nowhere&&&".
std::string NoPicture(std::string_view name) {
    return SendPictureMessage(name, {}, {});
}
// The host's answer to an offer or a part. The state is a word such as "send", "have" or "bad", or
// the number of bytes received so far; sha is empty when the host has no valid hash to name.
std::string State(std::string_view name, std::string_view sha, std::string_view state) {
    return std::string("picture_state&")
        .append(name)
        .append("&")
        .append(sha)
        .append("&")
        .append(state)
        .append("&");
}
std::string Offer(std::string_view name, std::string_view sha, std::size_t size) {
    return std::string("put_picture&")
        .append(name)
        .append("&")
        .append(sha)
        .append("&")
        .append(std::to_string(size))
        .append("&");
}
std::string Part(std::string_view name, std::string_view data) {
    return std::string("picture_part&").append(name).append("&").append(data).append("&");
}

// Stands in for folders on disk. An unknown name gives no bytes and an empty problem, which is
// "not found" rather than a file that was refused.
class MemoryFolders final : public HostPictureFolders {
  public:
    explicit MemoryFolders(std::map<std::string, std::string, std::less<>> files)
        : files_(std::move(files)) {}
    PictureFile ReadFile(std::string_view name) override {
        const auto found = files_.find(name);
        return {found == files_.end() ? std::nullopt : std::optional(found->second), {}};
    }

  private:
    std::map<std::string, std::string, std::less<>> files_;
};

const std::string kDust = Jpeg(0x806040);
const std::string kOther = Jpeg(0x2040A0);

// A host with the pictures "de_dust" and "de_aztec" in its folders; operator P1 on 1, P2 and
// P3 on 2 and 3.
struct PictureHost : test::HostedSession {
    // The folders are set before anyone joins. "de_aztec" holds kOther, the same bytes many tests
    // upload, so offering kOther under that name meets a picture the host already has.
    explicit PictureHost(HostPictureLimits limits = {}) : HostedSession({}, {}, limits) {
        host.SetPictureFolders(
            std::make_unique<MemoryFolders>(std::map<std::string, std::string, std::less<>>{
                {"de_dust", kDust}, {"de_aztec", kOther}}));
        for (ConnectionId id : {1, 2, 3})
            Join(id);
    }

    void Join(ConnectionId id) { HostedSession::Join(id, "P" + std::to_string(id)); }
    void MakeOperator(ConnectionId id) {
        host.OnMessage(1, "set_mode&P" + std::to_string(id) + "&operator&");
        transport.Forget();
    }
    // Five operators, on connections 1 to 5.
    void MakeFiveOperators() {
        for (ConnectionId id : {4, 5})
            Join(id);
        // Connection 1 is left out because it is the operator already, and the one that promotes
        // the others.
        for (ConnectionId id : {2, 3, 4, 5})
            MakeOperator(id);
    }
    // What connection id received in answer to message.
    Texts Ask(ConnectionId id, std::string_view message) {
        // Forgetting first limits the result to this one message, but it also discards what
        // earlier messages sent to other connections. A check of another connection therefore
        // covers only the time since the latest Ask().
        transport.Forget();
        host.OnMessage(id, message);
        return transport.To(id);
    }
    // The whole file offered and sent in one part by connection id; the last answer.
    std::string Upload(ConnectionId id, std::string_view name, std::string_view file) {
        // The answer to the offer is dropped. If the offer was not accepted, the part is answered
        // as one without an offer, so the failure still shows in the returned text.
        Ask(id, Offer(name, Sha256Hex(file), file.size()));
        const Texts answers = Ask(id, Part(name, EncodeBase64(file)));
        return answers.empty() ? std::string() : answers.back();
    }
};

class HostPicturesTest : public ::testing::Test, public PictureHost {
  protected:
    explicit HostPicturesTest(HostPictureLimits limits = {}) : PictureHost(limits) {}
};

TEST_F(HostPicturesTest, DownloadGoesOnceToTheAskerAlone) {
    EXPECT_EQ(Ask(2, "get_picture&de_dust&"), Texts{Answer("de_dust", kDust)});
    // Counts what went to every connection, so an answer that was also sent to someone else would
    // fail here.
    EXPECT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(Ask(2, "get_picture&de_dust&"), Texts{});  // a repeat is ignored
    // Another connection gets it too, from the same answer.
    EXPECT_EQ(Ask(3, "get_picture&de_dust&"), Texts{Answer("de_dust", kDust)});

    struct Case {
        std::string_view request, answer;
    };
    // Names that break the rules are answered like unknown ones, with the name sent back
    // unchanged. Such an answer counts as given too: the repeat is met with silence.
    const Case cases[] = {
        {"get_picture&nowhere&", "send_picture&nowhere&&&"},
        {"get_picture&../de_dust&", "send_picture&../de_dust&&&"},
        {"get_picture&C:de_dust&", "send_picture&C:de_dust&&&"},
        {"get_picture&&", "send_picture&&&&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ask(2, c.request), Texts{std::string(c.answer)}) << c.request;
        EXPECT_EQ(Ask(2, c.request), Texts{}) << c.request;
    }
}

TEST_F(HostPicturesTest, RequestsBeforeTheLoginAreIgnored) {
    // Connected but not logged in: the request gets no answer at all, not even the one for an
    // unknown picture.
    host.OnConnected(9, test::kPeerAddress);
    EXPECT_EQ(Ask(9, "get_picture&de_dust&"), Texts{});
}

TEST_F(HostPicturesTest, OriginalClientReceivesNoExtensionMessage) {
    // Connection 3 never asks: it stands for a copy speaking only the original protocol.
    Ask(2, "get_picture&de_dust&");
    Ask(2, "get_picture&nowhere&");
    Upload(1, "new_map", kOther);
    Ask(1, Offer("bad/name", Sha256Hex(kOther), kOther.size()));
    Ask(2, "get_picture&new_map&");
    for (const std::string& text : transport.To(3)) {
        EXPECT_FALSE(text.starts_with("send_picture&") || text.starts_with("picture_state&"))
            << text;
    }
    EXPECT_EQ(transport.To(3), Texts{});
}

TEST_F(HostPicturesTest, UploadInPartsIsServedBeforeTheFolders) {
    const std::string sha = Sha256Hex(kOther);
    const std::string data = EncodeBase64(kOther);
    // The folder picture of this name has another hash, so the host asks for the bytes instead of
    // answering "have".
    EXPECT_EQ(Ask(1, Offer("de_dust", sha, kOther.size())), Texts{State("de_dust", sha, "send")});
    const std::size_t partChars = 64;  // a multiple of 4: whole groups of three bytes
    std::size_t received = 0;
    for (std::size_t at = 0; at < data.size(); at += partChars) {
        const Texts answer = Ask(1, Part("de_dust", data.substr(at, partChars)));
        const bool last = at + partChars >= data.size();
        // 64 characters carry 48 bytes, so the answers run "48", "96" and so on. The min matters
        // for the last part, which may be shorter or padded and must not count beyond the file's
        // size.
        received = std::min(kOther.size(), received + partChars / 4 * 3);
        EXPECT_EQ(answer, Texts{State("de_dust", sha, last ? "stored" : std::to_string(received))});
    }
    EXPECT_EQ(Ask(2, "get_picture&de_dust&"), Texts{Answer("de_dust", kOther)});
    // Offered again, it is there already; so is a folder picture.
    EXPECT_EQ(Ask(1, Offer("de_dust", sha, kOther.size())), Texts{State("de_dust", sha, "have")});
    // This one was never uploaded: the host finds the same hash in the folder's file and needs no
    // transfer.
    EXPECT_EQ(Ask(1, Offer("de_aztec", sha, kOther.size())), Texts{State("de_aztec", sha, "have")});
}

TEST(HostPictureUploadTest, BadUploadsAreRefusedAndStoreNothing) {
    const std::string sha = Sha256Hex(kOther);
    const std::string data = EncodeBase64(kOther);
    const std::string notJpeg = "no picture at all";
    const std::string notJpegSha = Sha256Hex(notJpeg);
    struct Case {
        std::string_view what;
        ConnectionId sender;
        std::string name;
        std::vector<std::string> messages;
        std::string lastAnswer;  // empty: no answer at all
    };
    // "refused" means that no upload was begun or none is open for that name; "bad" means that an
    // open upload failed and was dropped, which is why the part after a bad one is refused. The
    // hash comes back only where the host has a valid one, so a malformed hash and a part without
    // an open upload are answered with an empty field. A non-operator gets no answer of either
    // kind.
    const Case cases[] = {
        {"offer from a non-operator", 2, "m", {Offer("m", sha, kOther.size())}, ""},
        {"part from a non-operator", 2, "m", {Part("m", data)}, ""},
        {"size 0", 1, "m", {Offer("m", sha, 0)}, State("m", sha, "refused")},
        {"size over 4 MiB",
         1,
         "m",
         {Offer("m", sha, kMaxPictureBytes + 1)},
         State("m", sha, "refused")},
        {"size no number", 1, "m", {"put_picture&m&" + sha + "&12x&"}, State("m", sha, "refused")},
        {"sha no hash", 1, "m", {Offer("m", "abc", kOther.size())}, State("m", "", "refused")},
        {"sha in capitals",
         1,
         "m",
         {Offer("m", std::string(64, 'A'), kOther.size())},
         State("m", "", "refused")},
        {"name against the rules",
         1,
         "a/b",
         {Offer("a/b", sha, kOther.size())},
         State("a/b", sha, "refused")},
        {"hash mismatch",
         1,
         "m",
         {Offer("m", Sha256Hex(kDust), kOther.size()), Part("m", data)},
         State("m", Sha256Hex(kDust), "bad")},
        {"not a JPEG",
         1,
         "m",
         {Offer("m", notJpegSha, notJpeg.size()), Part("m", EncodeBase64(notJpeg))},
         State("m", notJpegSha, "bad")},
        {"bytes beyond the size",
         1,
         "m",
         {Offer("m", sha, kOther.size() - 1), Part("m", data)},
         State("m", sha, "bad")},
        {"bad Base64",
         1,
         "m",
         {Offer("m", sha, kOther.size()), Part("m", "ab!d")},
         State("m", sha, "bad")},
        {"Base64 with a line break",
         1,
         "m",
         {Offer("m", sha, kOther.size()), Part("m", "abcd\n")},
         State("m", sha, "bad")},
        {"empty part",
         1,
         "m",
         {Offer("m", sha, kOther.size()), Part("m", "")},
         State("m", sha, "bad")},
        {"part without an offer", 1, "m", {Part("m", data)}, State("m", "", "refused")},
        {"part of another name",
         1,
         "m",
         {Offer("x", sha, kOther.size()), Part("m", data)},
         State("m", "", "refused")},
        {"part after a bad one",
         1,
         "m",
         {Offer("m", sha, kOther.size()), Part("m", "!!!!"), Part("m", data)},
         State("m", "", "refused")},
    };
    for (const Case& c : cases) {
        // A new host for each case, so that neither an upload left open nor a picture already
        // asked for carries over into the next.
        PictureHost h;
        h.host.OnMessage(1, "set_mode&P2&user&");
        h.transport.Forget();
        for (const std::string& message : c.messages)
            h.host.OnMessage(c.sender, message);
        const Texts answers = h.transport.To(c.sender);
        EXPECT_EQ(answers.empty() ? std::string() : answers.back(), c.lastAnswer) << c.what;
        for (ConnectionId other : {1, 2, 3}) {
            if (other != c.sender) {
                EXPECT_EQ(h.transport.To(other), Texts{}) << c.what;
            }
        }
        // Connection 3 has not asked for this name before, so it is sure of an answer, and that
        // answer shows that nothing was stored.
        EXPECT_EQ(h.Ask(3, "get_picture&" + c.name + "&"), Texts{NoPicture(c.name)}) << c.what;
    }
}

TEST_F(HostPicturesTest, FifthUploadAtOnceIsBusy) {
    MakeFiveOperators();
    const std::string sha = Sha256Hex(kOther);
    // Uploads belong to connections, not to names: four of the same name run side by side. The
    // repeated offer must take over its own place; if it took another, the third connection would
    // already be told "busy".
    for (ConnectionId id : {1, 2, 3, 4}) {
        EXPECT_EQ(Ask(id, Offer("m", sha, kOther.size())), Texts{State("m", sha, "send")});
        // A second offer of the same connection replaces its first.
        EXPECT_EQ(Ask(id, Offer("m", sha, kOther.size())), Texts{State("m", sha, "send")});
    }
    EXPECT_EQ(Ask(5, Offer("m", sha, kOther.size())), Texts{State("m", sha, "busy")});
    // A connection that closes halfway frees its place and leaves nothing behind.
    EXPECT_EQ(Ask(1, Part("m", EncodeBase64(kOther.substr(0, 30)))), Texts{State("m", sha, "30")});
    // Closing must drop the 30 bytes received along with the place, or the offer below would still
    // be "busy".
    host.OnClosed(1);
    EXPECT_EQ(Ask(5, Offer("m", sha, kOther.size())), Texts{State("m", sha, "send")});
    EXPECT_EQ(Ask(2, "get_picture&m&"), Texts{NoPicture("m")});
}

TEST_F(HostPicturesTest, StalledUploadIsDroppedAfterThirtySeconds) {
    const std::string sha = Sha256Hex(kOther);
    const std::string data = EncodeBase64(kOther);
    EXPECT_EQ(host.NextDeadlineMs(), -1);
    Ask(1, Offer("m", sha, kOther.size()));
    // The clock starts at 1000, so the upload falls due at 31000. One millisecond before that,
    // Tick() must leave it alone, and the part of 8 characters, 6 bytes, moves the deadline on to
    // 60999.
    EXPECT_EQ(host.NextDeadlineMs(), 1000 + 30000);
    clock.ms += 29999;
    host.Tick();
    EXPECT_EQ(Ask(1, Part("m", data.substr(0, 8))), Texts{State("m", sha, "6")});
    EXPECT_EQ(host.NextDeadlineMs(), clock.ms + 30000);  // each part gives it another 30 s
    // A login due earlier comes first.
    clock.ms -= 1;
    // With the clock set back to 30998, even a login timeout of the same 30 s would end at 60998,
    // ahead of the upload's 60999, so the earlier of the two can be told apart.
    host.OnConnected(9, test::kPeerAddress);
    EXPECT_EQ(host.NextDeadlineMs(), clock.ms + SessionHost::kLoginTimeoutMs);
    host.OnClosed(9);
    clock.ms += 1;
    clock.ms += 30000;
    // The clock now stands exactly at the deadline, which already ends the upload. No deadline is
    // left, and the rest of the data is treated as a part without an offer.
    host.Tick();
    EXPECT_EQ(host.NextDeadlineMs(), -1);
    EXPECT_EQ(Ask(1, Part("m", data.substr(8))), Texts{State("m", "", "refused")});
    EXPECT_EQ(Ask(2, "get_picture&m&"), Texts{NoPicture("m")});
}

// Parts of 3 bytes every 10 s keep an upload from ever being idle: it ends 5 minutes after its
// offer all the same, and four of them no longer keep every other upload busy for good.
TEST_F(HostPicturesTest, TrickledUploadsEndFiveMinutesAfterTheirOffer) {
    MakeFiveOperators();
    const std::string sha = Sha256Hex(kOther);
    const std::string data = EncodeBase64(kOther);
    const int64_t offered = clock.ms;
    for (ConnectionId id : {1, 2, 3, 4})
        Ask(id, Offer("m", sha, kOther.size()));
    // Thirty rounds, 10 s apart. Round n sends 4 characters from offset 4n, so the count received
    // is 3n + 3, reaching 90 bytes; the picture has to be larger than that, or an upload would
    // finish inside the loop.
    for (std::size_t part = 0; clock.ms - offered < 300000; ++part) {
        for (ConnectionId id : {1, 2, 3, 4}) {
            EXPECT_EQ(Ask(id, Part("m", data.substr(part * 4, 4))),
                      Texts{State("m", sha, std::to_string(part * 3 + 3))});
        }
        EXPECT_EQ(Ask(5, Offer("m", sha, kOther.size())), Texts{State("m", sha, "busy")});
        // Up to 270 s the 30 s of idle time decide. From 280 s on, the end at 300 s comes first,
        // because a part no longer moves the deadline past it.
        EXPECT_EQ(host.NextDeadlineMs(), std::min(clock.ms + 30000, offered + 300000));
        clock.ms += 10000;
        host.Tick();
    }
    EXPECT_EQ(host.NextDeadlineMs(), -1);
    // Offset 120 is where the thirty parts of 4 characters ended: a part that would have continued
    // the upload correctly is refused because its time was up.
    EXPECT_EQ(Ask(1, Part("m", data.substr(120, 4))), Texts{State("m", "", "refused")});
    EXPECT_EQ(Ask(5, Offer("m", sha, kOther.size())), Texts{State("m", sha, "send")});
}

// A refused or bad upload is one line a peer can cause at will: the host log limits it with
// the connection lines, and keeps it when only problems are logged.
TEST_F(HostPicturesTest, RefusedAndBadUploadsAreRateLimitedProblemLines) {
    std::vector<HostEvent> events;
    // Set after the joins, so their events are not collected. Of the three messages below, the
    // valid offer must cause no event, which leaves two.
    host.SetEventSink([&events](const HostEvent& event) { events.push_back(event); });
    const std::string sha = Sha256Hex(kOther);
    Ask(1, Offer("m", "no hash", kOther.size()));
    Ask(1, Offer("m", sha, kOther.size()));
    Ask(1, Part("m", "!!!!"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "#1: picture upload \"m\" refused");
    EXPECT_EQ(events[1].text, "#1: picture upload \"m\" bad");
    for (const HostEvent& event : events) {
        EXPECT_TRUE(event.problem) << event.text;
        EXPECT_TRUE(event.perConnection) << event.text;
    }
}

class HostPicturesSmallMemoryTest : public HostPicturesTest {
  protected:
    // Room for two answers of these pictures, not three.
    static HostPictureLimits Limits() {
        // Static, because the constructor needs the result before the base class exists. The limit
        // is measured in whole answers, Base64 and name included, and the half answer to spare
        // absorbs small differences between names and pictures.
        HostPictureLimits limits;
        limits.maxBytes = Answer("m0", kOther).size() * 5 / 2;
        limits.maxAnswersInFlight = 2;
        return limits;
    }
    HostPicturesSmallMemoryTest() : HostPicturesTest(Limits()) {}
};

TEST_F(HostPicturesSmallMemoryTest, OldestPictureIsDroppedFirst) {
    EXPECT_EQ(Upload(1, "m0", kOther), State("m0", Sha256Hex(kOther), "stored"));
    EXPECT_EQ(Ask(2, "get_picture&de_aztec&"), Texts{Answer("de_aztec", kOther)});  // cached
    // The third answer would pass the limit of two and a half, so the oldest, m0, has to go.
    // Nothing but the upload held m0, so it is gone for good, while a folder picture can be read
    // anew.
    EXPECT_EQ(Upload(1, "m1", kOther), State("m1", Sha256Hex(kOther), "stored"));
    // m0 went first; the folder's picture is read again when asked for.
    EXPECT_EQ(Ask(3, "get_picture&m0&"), Texts{NoPicture("m0")});
    EXPECT_EQ(Ask(3, "get_picture&m1&"), Texts{Answer("m1", kOther)});
    EXPECT_EQ(Ask(3, "get_picture&de_aztec&"), Texts{Answer("de_aztec", kOther)});
}

TEST_F(HostPicturesSmallMemoryTest, RequestsWaitForUnsentAnswers) {
    // Bodies stay with the transport as if the connection were slow, and the host must count them
    // as unsent until they are released.
    transport.holdBodies = true;
    EXPECT_EQ(Ask(2, "get_picture&de_dust&").size(), 1u);
    EXPECT_EQ(Ask(2, "get_picture&de_aztec&").size(), 1u);
    EXPECT_EQ(Ask(2, "get_picture&nowhere&"), Texts{});    // two answers wait unsent
    EXPECT_EQ(Ask(3, "get_picture&de_dust&").size(), 1u);  // others go on as before
    transport.held.clear();                                // they went out
    // The same request that got no answer above is answered now, so a request turned away by the
    // limit must not be remembered as one already served.
    EXPECT_EQ(Ask(2, "get_picture&nowhere&"), Texts{NoPicture("nowhere")});
}

class FolderPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so tests of this fixture do not share a folder.
        // Clearing it first removes what a run that stopped before TearDown() may have left.
        root_ = fs::temp_directory_path() / (std::string("kartoplan-host-") + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Write(const fs::path& path, const std::string& bytes) {
        // The stream is a temporary, so the file is complete and closed when the statement ends.
        // An existing file is replaced. The parent folder must exist, as a failed open is not
        // reported here.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A picture padded after its end marker to `size` bytes, which the decoder leaves alone.
    static std::string PaddedJpeg(std::size_t size) {
        std::string bytes = Jpeg(0x408020);
        bytes.resize(size, '\0');
        return bytes;
    }

    fs::path root_;
};

TEST_F(FolderPicturesTest, ReadsPicturesOfTheFirstFolderHoldingOne) {
    // A folder named like a picture is passed over and the search goes on to the next folder,
    // unlike the refused files in the test below, which end it.
    fs::create_directories(root_ / "a" / "dir.jpg");
    fs::create_directories(root_ / "b");
    Write(root_ / "a" / "both.jpg", kDust);
    Write(root_ / "b" / "both.jpg", kOther);
    Write(root_ / "b" / "only_b.jpg", kOther);
    Write(root_ / "b" / "dir.jpg", kDust);
    // Exactly kMaxPictureBytes is still served; the limit is passed only by one byte more.
    Write(root_ / "b" / "fits.jpg", PaddedJpeg(kMaxPictureBytes));
    Write(root_ / "outside.jpg", kDust);
    // The folder itself may be a link.
    fs::create_directory_symlink(root_ / "b", root_ / "linked");
    FolderPictures folders({root_ / "missing", root_ / "a", root_ / "linked"});

    EXPECT_EQ(folders.ReadFile("both").bytes, kDust);
    EXPECT_EQ(folders.ReadFile("only_b").bytes, kOther);
    EXPECT_EQ(folders.ReadFile("dir").bytes, kDust);  // behind a folder of that name
    EXPECT_EQ(folders.ReadFile("fits").bytes, PaddedJpeg(kMaxPictureBytes));
    // Seen from "a", "../outside" would reach the outside.jpg written above. Like an unknown name,
    // it yields neither bytes nor a problem.
    for (const char* none : {"../outside", "nowhere"}) {
        const PictureFile file = folders.ReadFile(none);
        EXPECT_EQ(file.bytes, std::nullopt) << none;
        EXPECT_EQ(file.problem, "") << none;
    }
}

// Only a regular file beneath the folder that decodes within the limits is served; anything
// else is a problem naming the file, and no folder after it is asked.
TEST_F(FolderPicturesTest, ServesNothingButPicturesBeneathTheFolderAndSaysWhy) {
    const fs::path folder = root_ / "shared";
    fs::create_directories(folder);
    fs::create_directories(root_ / "later");
    Write(root_ / "outside.jpg", kDust);
    fs::create_symlink("/proc/self/environ", folder / "env.jpg");
    fs::create_symlink("/etc/passwd", folder / "passwd.jpg");
    fs::create_symlink(root_ / "outside.jpg", folder / "absolute.jpg");
    fs::create_symlink("../outside.jpg", folder / "relative.jpg");
    Write(folder / "text.jpg", "not a picture at all");
    Write(folder / "empty.jpg", "");
    // One byte over the limit. The picture at its start would decode, so only the size can be the
    // reason for refusing it.
    Write(folder / "large.jpg", PaddedJpeg(kMaxPictureBytes + 1));
    const auto bomb = test::ProgressiveJpeg(4096, 4096, 500);
    Write(folder / "bomb.jpg", {bomb.begin(), bomb.end()});
    const auto slow = test::ProgressiveJpeg(1792, 1344, 33);
    Write(folder / "slow.jpg", {slow.begin(), slow.end()});
    // Opening a pipe for reading normally blocks until someone writes to it, so a reader that
    // simply opened this one would hang the test.
    ASSERT_EQ(mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    // Each refused name also exists as a good picture in the second folder. If the search went on
    // after a refusal, kOther would come back in place of no bytes.
    for (const char* name : {"env", "passwd", "absolute", "relative", "text", "empty", "large",
                             "bomb", "slow", "pipe"})
        Write(root_ / "later" / (std::string(name) + ".jpg"), kOther);
    FolderPictures folders({folder, root_ / "later"});

    // Where the system has no openat2, every symbolic link is refused as one.
    const std::string link = "(is a link leading outside its folder|is a symbolic link.*)";
    const std::string undecodable = "is no JPEG picture within the limits of a transferred one";
    struct Case {
        const char* name;
        std::string problem;  // after the file's path, a regular expression
    };
    const Case cases[] = {
        {"env", link},
        {"passwd", link},
        {"absolute", link},
        {"relative", link},
        {"text", undecodable},
        {"empty", "is empty"},
        {"large",
         "is larger than the picture limit of " + std::to_string(kMaxPictureBytes) + " bytes"},
        {"bomb", undecodable},
        {"slow", undecodable},
        {"pipe", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFile file = folders.ReadFile(c.name);
        EXPECT_EQ(file.bytes, std::nullopt);
        const std::string path = (folder / (std::string(c.name) + ".jpg")).string();
        // The path is compared as plain text, since its dots would match any character in a
        // regular expression. It has to be an assertion that stops the test: substr() below throws
        // if the problem is shorter than the path.
        ASSERT_EQ(file.problem.substr(0, path.size() + 1), path + " ");
        EXPECT_TRUE(std::regex_match(file.problem.substr(path.size() + 1), std::regex(c.problem)))
            << file.problem;
    }
}

TEST_F(FolderPicturesTest, AFileThatChangedIsCheckedAnew) {
    const auto bomb = test::ProgressiveJpeg(1792, 1344, 40);
    Write(root_ / "map.jpg", {bomb.begin(), bomb.end()});
    FolderPictures folders({root_});
    // Read twice, so that a refusal remembered from the first time would be used for the second.
    // Once the file is replaced, such a memory must no longer count, and the new picture is served
    // by the same object.
    EXPECT_EQ(folders.ReadFile("map").bytes, std::nullopt);
    EXPECT_EQ(folders.ReadFile("map").bytes, std::nullopt);
    Write(root_ / "map.jpg", kDust);
    EXPECT_EQ(folders.ReadFile("map").bytes, kDust);
}

}  // namespace
}  // namespace kartoplan
