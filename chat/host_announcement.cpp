#include "chat/host_announcement.h"

#include <array>
#include <optional>

#include "language/local_text.h"

namespace kartoplan {
namespace {

constexpr const char* kContext = "HostAnnouncement";

// Every form a host sends, after its stamp and a blank: %1 and %2 are names.
constexpr const char* kForms[] = {
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 hat die Session betreten."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 hat die Session verlassen"),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 stellt %2 ruhig."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 macht %2 zum User."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 macht %2 zum Editor."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 macht %2 zum Operator."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 hat sich in %2 umbenannt."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "** %1 hat %2 gekickt."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "*** Das Passwort für diese Session war nicht korrekt!"),
    LOCAL_TEXT_NOOP("HostAnnouncement", "*** Die Anzahl der Positionen ist auf 16 beschränkt."),
    LOCAL_TEXT_NOOP("HostAnnouncement", "*** Die Anzahl der Linien ist auf 20000 beschränkt."),
    LOCAL_TEXT_NOOP("HostAnnouncement",
                    "*** Die Anzahl der Textmarkierungen ist auf 2000 beschränkt."),
};

// "[dd.mm.yyyy hh:nn:ss]", a digit wherever the shape has a 0.
constexpr std::string_view kStampShape = "[00.00.0000 00:00:00]";

bool StartsWithStamp(std::string_view line) {
    if (line.size() < kStampShape.size())
        return false;
    for (std::size_t i = 0; i < kStampShape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (kStampShape[i] == '0' ? !digit : line[i] != kStampShape[i])
            return false;
    }
    return true;
}

using Names = std::array<std::string_view, 2>;

// The names in text when it is of the form (German, Windows-1252, "%1" and "%2" in order), each
// at least one byte. A name ends where the form's text after it first appears, as a reader
// would take it. Nothing when text is not of the form.
std::optional<Names> NamesIn(std::string_view text, std::string_view form) {
    Names names;
    std::size_t at = form.find('%');
    if (at == std::string_view::npos)
        return text == form ? std::optional(names) : std::nullopt;
    if (!text.starts_with(form.substr(0, at)))
        return std::nullopt;
    text.remove_prefix(at);
    form.remove_prefix(at + 2);
    std::size_t count = 0;
    while ((at = form.find('%')) != std::string_view::npos) {
        const std::string_view between = form.substr(0, at);
        const std::size_t end = text.find(between, 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        names[count++] = text.substr(0, end);
        text.remove_prefix(end + between.size());
        form.remove_prefix(at + 2);
    }
    if (text.size() <= form.size() || !text.ends_with(form))
        return std::nullopt;
    names[count] = text.substr(0, text.size() - form.size());
    return names;
}

}  // namespace

std::string ShownAnnouncement(std::string_view line) {
    if (!StartsWithStamp(line) || line.substr(kStampShape.size(), 1) != " ")
        return std::string(line);
    const std::string_view text = line.substr(kStampShape.size() + 1);
    for (const char* form : kForms) {
        const auto names = NamesIn(text, SourceText(form));
        if (!names)
            continue;
        return std::string(line.substr(0, kStampShape.size() + 1))
            .append(FillText(LocalText(kContext, form), {(*names)[0], (*names)[1]}));
    }
    return std::string(line);
}

}  // namespace kartoplan
