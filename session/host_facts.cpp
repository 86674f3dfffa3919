/*
 * Answers requests for scenario facts from two sources, the uploads held in memory and the files
 * in the folders, and takes in those uploads. Request counts a connection's lookups in requests_
 * and calls Find, which tries uploaded_ before the folders. Facts from either source have been
 * parsed and written anew by FormatScenarioFacts, so an asker gets that text and not the raw file.
 * A connection's count stands until Forget or ForgetAll drops it.
 */
#include "session/host_facts.h"

#include <cstring>
#include <optional>

#include "map/scenario_facts.h"
#include "pictures/picture_transfer.h"
#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

// Why a facts file of a folder is not served, for the host's log; empty when there is none.
std::string RefusalOf(const FactsProblem& problem) {
    using Kind = FactsProblem::Kind;
    switch (problem.kind) {
        case Kind::Missing:
            return {};
        case Kind::NotAFile:
            return "is no regular file beneath its folder";
        case Kind::ReadFailed:
            return std::string("cannot be read: ") + std::strerror(problem.errorCode);
        case Kind::TooLarge:
            return "is larger than the facts limit of " + std::to_string(kMaxFactsFileBytes) +
                   " bytes";
        case Kind::NotFacts:
            return "is no scenario facts file";
        case Kind::NewerVersion:
            return "is of a newer version";
        case Kind::OtherPicture:
            return "names another picture";
        case Kind::BadLine:
            return "is damaged in line " + std::to_string(problem.line);
        case Kind::WriteFailed:
            break;
    }
    return "cannot be read";
}

// "send_facts&NAME&SHA&DATA&"; `file` empty: the answer that there are none.
std::string SendFactsMessage(std::string_view name, std::string_view sha, std::string_view file) {
    std::string message(CommandWord(Command::SendFacts));
    message.push_back('&');
    AppendField(message, name);
    AppendField(message, sha);
    AppendField(message, file.empty() ? std::string() : EncodeBase64(file));
    return message;
}

}  // namespace

std::string HostFacts::Request(ConnectionId id, std::string_view name, std::string_view sha) {
    const bool valid = IsPictureName(name) && IsSha256Hex(sha);
    // The order of the test matters: requests_[id] creates an entry, so an invalid request adds
    // none to the map and uses up none of the 64 lookups.
    const bool lookedUp = valid && requests_[id] < kMaxRequestsPerConnection;
    if (lookedUp)
        ++requests_[id];
    // Empty data tells the asker that there are none, whether the request was invalid, over the
    // limit or without a match.
    return SendFactsMessage(CutTo(name, kMaxScenarioNameBytes),
                            IsSha256Hex(sha) ? sha : std::string_view{},
                            lookedUp ? Find(name, sha) : std::string{});
}

std::string HostFacts::Upload(std::string_view name, std::string_view sha, std::string_view data) {
    std::string answer(CommandWord(Command::FactsState));
    answer.push_back('&');
    AppendField(answer, CutTo(name, kMaxScenarioNameBytes));
    AppendField(answer, IsSha256Hex(sha) ? sha : std::string_view{});
    if (!IsPictureName(name) || !IsSha256Hex(sha)) {
        AppendField(answer, "refused");
        return answer;
    }
    // 46 KiB are 47104 bytes, which make 62808 characters of Base64 and leave 2728 of the 64 KiB
    // for the command word, name and hash.
    const std::optional<std::string> file = DecodeBase64(data, kMaxUploadedFactsBytes);
    if (file && !file->empty()) {
        if (const FactsRead read = ParseScenarioFacts(*file, sha); read.Ok()) {
            // Goes by name alone, so facts for a new picture replace those for the old one. Done
            // before the size test, so that a replacement in a full list does not also push out
            // the oldest.
            std::erase_if(uploaded_, [name](const Uploaded& facts) { return facts.name == name; });
            if (uploaded_.size() >= kMaxUploads)
                uploaded_.erase(uploaded_.begin());
            uploaded_.push_back(
                {std::string(name), std::string(sha), FormatScenarioFacts(read.value())});
            AppendField(answer, "stored");
            return answer;
        }
    }
    // Reached when the Base64 does not decode within the limit, decodes to nothing, or holds no
    // valid facts for this hash.
    AppendField(answer, "bad");
    return answer;
}

std::string HostFacts::Find(std::string_view name, std::string_view sha) {
    for (const Uploaded& facts : uploaded_) {
        // An upload for the same name but another picture is passed over, and the folders are
        // still searched.
        if (facts.name == name && facts.sha == sha)
            return facts.file;
    }
    for (const std::filesystem::path& folder : folders_) {
        const FactsRead read = ReadScenarioFactsFile(folder, name, sha);
        // Only a missing file lets the search go on. Any other failure ends it with nothing, so a
        // damaged file in one folder hides a good one in a later folder.
        if (!read.Ok() && read.problem().kind == FactsProblem::Kind::Missing)
            continue;
        if (!read.Ok()) {
            // Calling an empty std::function would throw, and SetFolders may have been given none.
            if (onProblem_)
                onProblem_(ScenarioFactsPath(folder, name).string() + " " +
                           RefusalOf(read.problem()));
            return {};
        }
        std::string file = FormatScenarioFacts(read.value());
        // The limit is tested on the text written anew, as its length need not be that of the file
        // read.
        return file.size() <= kMaxFactsFileBytes ? file : std::string{};
    }
    return {};
}

}  // namespace kartoplan
