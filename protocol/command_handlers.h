#pragma once
// A side's dispatch, made from a catalogue: one handler per command that travels to that side,
// none for the others. The side declares a member template `template <Command C> ... On(...)`,
// leaves it undefined and defines it for each command it receives; a row whose command reaches
// the side without its handler fails to link. Adding a command is its row and its handlers, and
// no switch names the commands by hand.
//
//   static constexpr auto kHandlers = MakeHandlerTable<kCommandRows, Direction::ToClient,
//       Handler>([]<Command C> { return &Side::On<C>; });
//   if (const Handler handler = kHandlers[index]) (this->*handler)(...);

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "protocol/message_catalogue.h"

namespace kartoplan {

namespace command_handlers_detail {

template <auto& kRows, Direction kTo, std::size_t kIndex, typename Handler, typename HandlerOf>
constexpr Handler HandlerAt(HandlerOf handlerOf) {
    using Command = typename std::remove_cvref_t<decltype(kRows)>::value_type::Command;
    if constexpr (kRows[kIndex].Shape(kTo).sent)
        return handlerOf.template operator()<static_cast<Command>(kIndex)>();
    else
        return nullptr;
}

}  // namespace command_handlers_detail

// For each row of kRows: handlerOf.operator()<C>() when its command C travels in direction kTo,
// else nullptr; indexed by the command.
template <auto& kRows, Direction kTo, typename Handler, typename HandlerOf>
constexpr auto MakeHandlerTable(HandlerOf handlerOf) {
    constexpr std::size_t kCount = std::size(kRows);
    return [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
        return std::array<Handler, kCount>{
            command_handlers_detail::HandlerAt<kRows, kTo, kIndex, Handler>(handlerOf)...};
    }
    (std::make_index_sequence<kCount>{});
}

}  // namespace kartoplan
