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

std::string DrawLineMessage(MapPoint from, MapPoint to, int kind) {
    std::string message = Start(Command::Drawline);
    AppendPoint(message, from);
    AppendPoint(message, to);
    AppendField(message, FormatNumber(kind));
    return message;
}

std::string DrawTextMessage(std::string_view text, MapPoint spot, MapPoint end, int kind) {
    std::string message = Start(Command::Drawtext);
    AppendField(message, text);
    AppendPoint(message, spot);
    AppendPoint(message, end);
    AppendField(message, FormatNumber(kind));
    return message;
}

}  // namespace kartoplan
