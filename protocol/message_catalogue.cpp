#include "protocol/message_catalogue.h"

#include <algorithm>

namespace kartoplan {
namespace {

constexpr std::array<std::string_view, kCommandCount> kWords = {
#define KARTOPLAN_WORD(name, word) word,
    KARTOPLAN_COMMANDS(KARTOPLAN_WORD)
#undef KARTOPLAN_WORD
};

constexpr uint32_t Bits(std::initializer_list<int> fields) {
    uint32_t mask = 0;
    for (int f : fields)
        mask |= 1u << f;
    return mask;
}

constexpr PayloadShape None() {
    return {true, 0, false, 0, 0};
}
constexpr PayloadShape Closed(uint8_t n, uint32_t numbers = 0) {
    return {true, n, false, 0, numbers};
}
constexpr PayloadShape Tail(uint8_t closedBefore = 0) {
    return {true, closedBefore, true, 0, 0};
}
constexpr PayloadShape List(uint8_t entryFields, uint32_t numbers = 0) {
    return {true, 0, false, entryFields, numbers};
}
constexpr PayloadShape NotSent() {
    return {};
}

struct Shapes {
    PayloadShape toHost;
    PayloadShape toClient;
};

constexpr Shapes ShapesOf(Command c) {
    const uint32_t xy = Bits({0, 1});
    switch (c) {
        case Command::AuthBeta4:
            return {Closed(2), None()};
        case Command::Session:
            return {NotSent(), Closed(2)};
        case Command::Error:
            return {NotSent(), Tail()};
        case Command::Enter:
            return {None(), Tail()};
        case Command::Leave:
            return {NotSent(), Tail()};
        case Command::GetUserlist:
            return {None(), NotSent()};
        case Command::SendUserlist:
            return {NotSent(), List(1)};
        case Command::GetScene:
            return {None(), NotSent()};
        case Command::SetScene:
            return {Tail(), Tail()};
        case Command::GetObjectlist:
            return {None(), NotSent()};
        case Command::SendObjectlist:
            return {NotSent(), List(kPositionEntryFields, Bits({0, 1, 2}))};
        case Command::GetLineslist:
            return {None(), NotSent()};
        case Command::SendLineslist:
            return {NotSent(), List(kLineEntryFields, Bits({0, 1, 2, 3}))};
        case Command::GetTextlist:
            return {None(), NotSent()};
        case Command::SendTextlist:
            return {NotSent(), List(kTextEntryFields, Bits({1, 2, 3, 4}))};
        case Command::GetPointer:
            return {None(), NotSent()};
        case Command::SetPointer:
            return {Closed(2, xy), Closed(2, xy)};
        case Command::Chat:
            return {Tail(1), Closed(3)};
        case Command::Msg:
            return {NotSent(), Tail()};
        case Command::Rename:
            return {Tail(), Closed(3)};
        case Command::SetMode:
            return {Closed(2), Tail()};
        case Command::Kick:
            return {Tail(), Closed(2)};
        case Command::AddObject:
            return {Closed(4, xy), Closed(5, Bits({0, 1, 2}))};
        case Command::MoveObject:
            return {Closed(3, Bits({0, 1, 2})), Closed(3, Bits({0, 1, 2}))};
        case Command::RemoveObject:
            return {Closed(1, Bits({0})), Closed(1, Bits({0}))};
        case Command::Drawline:
            return {Closed(kLineEntryFields, Bits({0, 1, 2, 3})),
                    Closed(kLineEntryFields, Bits({0, 1, 2, 3}))};
        case Command::Drawtext:
            return {Closed(kTextEntryFields, Bits({1, 2, 3, 4})),
                    Closed(kTextEntryFields, Bits({1, 2, 3, 4}))};
        case Command::RemoveLines:
        case Command::RemoveText:
        case Command::RemoveLastLine:
        case Command::RemoveLastText:
        case Command::RemoveAll:
            return {None(), None()};
    }
    return {};
}

constexpr auto MakeShapeTable() {
    std::array<Shapes, kCommandCount> table{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        table[i] = ShapesOf(static_cast<Command>(i));
    return table;
}

constexpr auto kShapes = MakeShapeTable();

constexpr auto MakeCommandList() {
    std::array<Command, kCommandCount> list{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        list[i] = static_cast<Command>(i);
    return list;
}

constexpr auto kCommands = MakeCommandList();

}  // namespace

std::string_view CommandWord(Command command) {
    return kWords[static_cast<std::size_t>(command)];
}

std::optional<Command> FindCommand(std::string_view word) {
    const auto it = std::find(kWords.begin(), kWords.end(), word);
    if (it == kWords.end())
        return std::nullopt;
    return static_cast<Command>(it - kWords.begin());
}

const std::array<Command, kCommandCount>& AllCommands() {
    return kCommands;
}

std::optional<Command> AnswerOf(Command request) {
    switch (request) {
        case Command::GetUserlist:
            return Command::SendUserlist;
        case Command::GetScene:
            return Command::SetScene;
        case Command::GetObjectlist:
            return Command::SendObjectlist;
        case Command::GetLineslist:
            return Command::SendLineslist;
        case Command::GetTextlist:
            return Command::SendTextlist;
        case Command::GetPointer:
            return Command::SetPointer;
        default:
            return std::nullopt;
    }
}

const PayloadShape& ShapeOf(Command command, Direction direction) {
    const auto& shapes = kShapes[static_cast<std::size_t>(command)];
    return direction == Direction::ToHost ? shapes.toHost : shapes.toClient;
}

}  // namespace kartoplan
