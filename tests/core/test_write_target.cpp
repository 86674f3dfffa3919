// The one rule every writer follows for what it finds at its target (files/write_target.h), tried
// with both ways of writing: the new file renamed into place (plans, scene files, pictures) and
// the LogTrace recorder, which writes in place. Everything lies in a temporary folder.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "files/atomic_file.h"
#include "logtrace/trace_recorder.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Kind = WriteFailure::Kind;

// Neither ours nor root's.
constexpr uid_t kOtherUser = 4321;
// Not root's group, so when the tests run as root, a file made anew without its old group fails
// the st_gid check.
constexpr gid_t kOtherGroup = 4321;

// One way of writing, reduced to path in, result out. The name becomes part of the test's name.
struct Writer {
    const char* name;
    std::function<Result<void, WriteFailure>(const std::string& path)> write;
    std::string written;  // what the file holds after a write
};

const Writer kWriters[] = {
    {"renamed into place", [](const std::string& path) { return WriteFileAtomically(path, "new"); },
     "new"},
    {"recorded in place",
     [](const std::string& path) -> Result<void, WriteFailure> {
         // Only a failure of Create is handed back as the result, since that is where a target is
         // refused. WriteLine and Close are checked on the spot, so a failure there fails the test
         // itself.
         TraceRecorder recorder;
         if (const auto created = recorder.Create(path); !created.Ok())
             return Failed{created.problem().write};
         EXPECT_TRUE(recorder.WriteLine("new").Ok());
         EXPECT_TRUE(recorder.Close().Ok());
         return {};
     },
     "new\r\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Writer. Without it a failing test would print the object's raw bytes.
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

// A regular file beside the target, for links to lead to.
constexpr const char* kBeside = "beside.txt";

struct Case {
    const char* what;
    // Lays out what is at `path`; a reason when this machine does not allow it.
    std::function<std::optional<std::string>(const TempFolder& folder, const std::string& path)>
        layOut;
    std::optional<Kind> refused;  // nothing: written
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// Returns nothing on success and the system's reason otherwise, which the test turns into a skip.
// The chmod is needed because the mode of a newly created file depends on the umask.
std::optional<std::string> MakeFile(const std::string& path, mode_t mode) {
    WriteBytes(path, "old");
    if (::chmod(path.c_str(), mode) != 0)
        return std::strerror(errno);
    // Only root can give a file to a group it is not in; others keep their own.
    if (::geteuid() == 0 && ::chown(path.c_str(), kOtherUser, kOtherGroup) != 0)
        return std::strerror(errno);
    return std::nullopt;
}

// The arguments are the other way round than in symlink(): first the link, then the text it holds.
// The text is stored as given, so `to` need not exist, and a relative one counts from the link's
// own folder.
std::optional<std::string> MakeLink(const std::string& path, const std::string& to) {
    if (::symlink(to.c_str(), path.c_str()) != 0)
        return std::strerror(errno);
    return std::nullopt;
}

// An empty last field means the write must succeed, a Kind that it must be refused so. The nine
// layouts are crossed with the two writers, which gives 18 tests.
const Case kCases[] = {
    {"nothing there", [](const TempFolder&, const std::string&) { return std::nullopt; }, {}},
    {"a 0600 file of another group",
     [](const TempFolder&, const std::string& path) { return MakeFile(path, 0600); },
     {}},
    {"a named pipe",
     [](const TempFolder&, const std::string& path) -> std::optional<std::string> {
         // Nobody reads from this pipe, so a writer that opened it with a plain blocking open
         // would hang instead of failing.
         if (::mkfifo(path.c_str(), 0600) != 0)
             return std::strerror(errno);
         return std::nullopt;
     },
     Kind::Pipe},
    {"a socket",
     [](const TempFolder&, const std::string& path) -> std::optional<std::string> {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // A path of exactly the array's size is refused too, as one byte must remain for the
         // terminating zero. string::copy below writes none; it comes from the zeroed address.
         if (path.size() >= sizeof address.sun_path)
             return "the temporary folder's path is too long for a socket";
         path.copy(address.sun_path, path.size());
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound =
             fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         // Kept before close(), which may overwrite errno.
         const int error = errno;
         // Closing the descriptor does not remove the socket's entry from the folder, so the
         // target is still there for the writer.
         if (fd >= 0)
             ::close(fd);
         if (!bound)
             return std::strerror(error);
         return std::nullopt;
     },
     Kind::Socket},
    {"a folder",
     [](const TempFolder&, const std::string& path) -> std::optional<std::string> {
         if (::mkdir(path.c_str(), 0700) != 0)
             return std::strerror(errno);
         return std::nullopt;
     },
     Kind::Folder},
    {"a device node",
     [](const TempFolder&, const std::string& path) -> std::optional<std::string> {
         // The numbers of the null device: harmless even if it were written.
         if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             return std::string("mknod: ") + std::strerror(errno);
         return std::nullopt;
     },
     Kind::Device},
    {"our link to a 0640 file",
     [](const TempFolder& folder, const std::string& path) {
         if (auto reason = MakeFile(folder.File(kBeside), 0640))
             return reason;
         return MakeLink(path, kBeside);
     },
     {}},
    {"our link to a file not there yet",
     [](const TempFolder&, const std::string& path) { return MakeLink(path, kBeside); },
     {}},
    {"a link of another user",
     [](const TempFolder& folder, const std::string& path) -> std::optional<std::string> {
         if (::geteuid() != 0)
             return "only root can give a link to another user";
         if (auto reason = MakeFile(folder.File(kBeside), 0644))
             return reason;
         if (auto reason = MakeLink(path, folder.File(kBeside)))
             return reason;
         // lchown changes the link itself. chown would follow it and change the file beside,
         // leaving the link with root and the case without a foreign link.
         if (::lchown(path.c_str(), kOtherUser, kOtherGroup) != 0)
             return std::strerror(errno);
         return std::nullopt;
     },
     Kind::ForeignLink},
};

// What lies at a path, as far as the rule concerns it.
struct Seen {
    bool there = false;
    mode_t type = 0;  // of the entry itself (lstat)
    std::string linkText;
    std::optional<struct stat> file;  // where it leads (stat), when that is there
    std::string bytes;

    // Times are left out of the comparison. The inode is in it, so a file replaced by another with
    // the same bytes and mode still counts as changed.
    bool operator==(const Seen& other) const {
        const auto same = [](const std::optional<struct stat>& a,
                             const std::optional<struct stat>& b) {
            // Presence is compared first, so `b` is dereferenced only when both hold a value; two
            // empty ones are equal.
            return a.has_value() == b.has_value() &&
                   (!a || (a->st_mode == b->st_mode && a->st_uid == b->st_uid &&
                           a->st_gid == b->st_gid && a->st_ino == b->st_ino));
        };
        return there == other.there && type == other.type && linkText == other.linkText &&
               same(file, other.file) && bytes == other.bytes;
    }
};

// Looks twice: lstat for the entry itself, stat for what it leads to. A link to a missing file
// therefore gives `there` true with `file` empty.
Seen Look(const std::string& path) {
    Seen seen;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return seen;
    seen.there = true;
    seen.type = status.st_mode & S_IFMT;
    if (S_ISLNK(status.st_mode))
        seen.linkText = std::filesystem::read_symlink(path).string();
    if (::stat(path.c_str(), &status) == 0) {
        seen.file = status;
        // Only regular files are read; opening the named pipe for reading would block.
        if (S_ISREG(status.st_mode))
            seen.bytes = ReadBytes(path);
    }
    return seen;
}

std::set<std::string> Names(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("")))
        names.insert(entry.path().filename().string());
    return names;
}

class WriteRule : public ::testing::TestWithParam<std::tuple<Case, Writer>> {};

TEST_P(WriteRule, LeavesEachTargetAsTheRuleSays) {
    const auto& [c, writer] = GetParam();
    TempFolder folder;
    const std::string path = folder.File("target");
    // Layouts this machine does not allow, such as a device node without the privilege, are
    // skipped with their reason.
    if (const auto reason = c.layOut(folder, path))
        GTEST_SKIP() << c.what << ": " << *reason;
    const Seen before = Look(path);
    const Seen beside = Look(folder.File(kBeside));
    // Taken after the layout and before the write; the written branch adds the name it expects to
    // be new.
    std::set<std::string> names = Names(folder);

    const Result<void, WriteFailure> written = writer.write(path);

    if (c.refused) {
        ASSERT_FALSE(written.Ok());
        // The error code 0 tells a refusal by the rule from a failed system call.
        EXPECT_EQ(written.problem(), (WriteFailure{*c.refused, 0}));
        EXPECT_EQ(Look(path), before) << "left as it was";
        EXPECT_EQ(Look(folder.File(kBeside)), beside);
    } else {
        ASSERT_TRUE(written.Ok()) << static_cast<int>(written.problem().kind) << " "
                                  << written.problem().errorCode;
        const Seen after = Look(path);
        EXPECT_EQ(after.type, before.there ? before.type : S_IFREG) << "a link stays a link";
        EXPECT_EQ(after.linkText, before.linkText);
        EXPECT_EQ(after.bytes, writer.written);
        ASSERT_TRUE(after.file);
        // Empty for a new file and for a link leading nowhere, which have no earlier mode or owner
        // to keep. The inode is not compared, because renaming a new file into place changes it.
        if (before.file) {
            EXPECT_EQ(after.file->st_mode, before.file->st_mode) << "the mode is kept";
            EXPECT_EQ(after.file->st_gid, before.file->st_gid) << "the group is kept";
            EXPECT_EQ(after.file->st_uid, before.file->st_uid) << "root keeps the owner";
        }
        // A write through a link makes the file it leads to: for the link to a missing file,
        // {target} becomes {beside.txt, target}. Where the name was there already, the insert
        // changes nothing.
        names.insert(before.there ? (before.linkText.empty() ? "target" : kBeside) : "target");
    }
    EXPECT_EQ(Names(folder), names) << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteRule,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(kWriters)),
                         [](const ::testing::TestParamInfo<WriteRule::ParamType>& param) {
                             std::string name = std::string(std::get<0>(param.param).what) + " " +
                                                std::get<1>(param.param).name;
                             for (char& c : name) {
                                 // GoogleTest takes only letters, digits and underscores here, so
                                 // "a socket renamed into place" becomes
                                 // "a_socket_renamed_into_place". The cast matters because isalnum
                                 // is undefined for negative values.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace kartoplan
