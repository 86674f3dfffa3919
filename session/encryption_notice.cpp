/*
 * Writes one fixed error line behind a time stamp and recognises it again, both from the same
 * kText, so that the two sides cannot drift apart.
 */
#include "session/encryption_notice.h"

#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

// Wire text: German, Windows-1252, the same in every language.
constexpr std::string_view kText =
    " *** Der Host erwartet eine verschl\xFCsselte Verbindung (TLS, ein Link mit kartoplans://).";

}  // namespace

std::string ExpectsEncryptionMessage(const LocalDateTime& now) {
    std::string message(CommandWord(Command::Error));
    message.push_back('&');
    message += NowStamp(now);
    message.append(kText);
    return message;
}

bool IsExpectsEncryptionMessage(Command command, std::string_view message) {
    const std::string_view rest = PayloadOf(command, message);
    // Only the two ends are compared, since the stamp between them differs from message to
    // message.
    return command == Command::Error && rest.ends_with(kText) && rest.starts_with('[');
}

}  // namespace kartoplan
