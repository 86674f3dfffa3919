/*
 * Builds the messages as a command word and its fields, each closed by "&". Start opens every one
 * of them; the edit requests reach it through AtPlace and EditRelayMessage, so a request and its
 * relay begin alike. Nothing is checked or escaped here: an "&" inside a name or text would shift
 * all fields behind it, so callers have to keep it out.
 */
#include "map/tool_messages.h"

#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

std::string Start(Command command) {
    std::string message(CommandWord(command));
    message.push_back('&');
    return message;
}

void AppendPoint(std::string& out, MapPoint at) {
    AppendField(out, FormatNumber(at.x));
    AppendField(out, FormatNumber(at.y));
}

// "word&index&" and the entries, each in its stored form.
template <typename... Entries>
std::string AtPlace(Command command, std::size_t index, const Entries&... entries) {
    // Without an entry the relay builder gives just the word and the index; the fold then appends
    // the entries in argument order.
    std::string message = EditRelayMessage(command, index);
    (message.append(entries.Format()), ...);
    return message;
}

}  // namespace

std::string SetPointerMessage(MapPoint at) {
    std::string message = Start(Command::SetPointer);
    AppendPoint(message, at);
    return message;
}

std::string AddObjectMessage(MapPoint at, std::string_view name, bool isCT) {
    std::string message = Start(Command::AddObject);
    AppendPoint(message, at);
    AppendField(message, name);
    // PositionEntry::IsCT compares with exactly this "CT".
    AppendField(message, isCT ? "CT" : "TT");
    return message;
}

std::string MoveObjectMessage(int id, MapPoint at) {
    std::string message = Start(Command::MoveObject);
    AppendField(message, FormatNumber(id));
    AppendPoint(message, at);
    return message;
}

std::string RemoveObjectMessage(int id) {
    std::string message = Start(Command::RemoveObject);
    AppendField(message, FormatNumber(id));
    return message;
}

// The fields stand in the order CutLineEntry expects: (7, 12) to (100, 30) with kind 4 ends in
// "7&12&100&30&4&", as LineEntry::Format writes it. The kind is not checked against its range.
std::string DrawLineMessage(MapPoint from, MapPoint to, int kind) {
    std::string message = Start(Command::Drawline);
    AppendPoint(message, from);
    AppendPoint(message, to);
    AppendField(message, FormatNumber(kind));
    return message;
}

std::string DrawTextMessage(std::string_view text, MapPoint spot, MapPoint end, int kind) {
    std::string message = Start(Command::Drawtext);
    // The text goes before the points, matching the field order of TextEntry::Format.
    AppendField(message, text);
    AppendPoint(message, spot);
    AppendPoint(message, end);
    AppendField(message, FormatNumber(kind));
    return message;
}

std::string EditItemMessage(std::size_t index, const LineEntry& shown, const LineEntry& wanted) {
    // The old entry goes first, then the new one: the index and twice five fields make 11 after
    // the word. A text marker has six fields, so its message has 13.
    return AtPlace(Command::EditLine, index, shown, wanted);
}

std::string EditItemMessage(std::size_t index, const TextEntry& shown, const TextEntry& wanted) {
    return AtPlace(Command::EditText, index, shown, wanted);
}

std::string DeleteItemMessage(std::size_t index, const LineEntry& shown) {
    return AtPlace(Command::DeleteLine, index, shown);
}

std::string DeleteItemMessage(std::size_t index, const TextEntry& shown) {
    return AtPlace(Command::DeleteText, index, shown);
}

std::string InsertItemMessage(std::size_t index, const LineEntry& entry) {
    return AtPlace(Command::InsertLine, index, entry);
}

std::string InsertItemMessage(std::size_t index, const TextEntry& entry) {
    return AtPlace(Command::InsertText, index, entry);
}

std::string EditRelayMessage(Command request, std::size_t index, std::string_view entry) {
    std::string message = Start(request);
    AppendField(message, FormatNumber(static_cast<int64_t>(index)));
    // Appended as it is, because a stored form already closes its last field; AppendField would
    // add a second "&".
    message.append(entry);
    return message;
}

}  // namespace kartoplan
