#include "language/local_text.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "language/windows1252_code_page.h"

namespace kartoplan {
namespace {

std::atomic<TextTranslator> installedTranslator{nullptr};

// The character at the front of text, taken off it; nothing for a malformed sequence, of which
// one byte is taken.
std::optional<char32_t> TakeUtf8(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF5   ? -1
                     : lead >= 0xF0 ? 3
                     : lead >= 0xE0 ? 2
                     : lead >= 0xC2 ? 1
                                    : -1;
    if (more < 0)
        return std::nullopt;
    char32_t c = lead & (0x3Fu >> more);
    for (int i = 0; i < more; ++i) {
        if (text.empty() || (static_cast<unsigned char>(text.front()) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (static_cast<unsigned char>(text.front()) & 0x3Fu);
        text.remove_prefix(1);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

// A character the code page cannot carry, or a broken sequence, becomes "?".
std::string Utf8ToWindows1252(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        // Most of a German text is ASCII, which is the same in both.
        const auto ascii = std::find_if(
            text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        bytes.append(text.begin(), ascii);
        text.remove_prefix(static_cast<std::size_t>(ascii - text.begin()));
        if (text.empty())
            break;
        const auto c = TakeUtf8(text);
        const auto byte = c ? FromUnicode(*c) : std::nullopt;
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return bytes;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string LocalText(const char* context, const char* source) {
    if (const TextTranslator translator = installedTranslator.load(std::memory_order_acquire))
        return translator(context, source);
    return SourceText(source);
}

std::string SourceText(const char* source) {
    return Utf8ToWindows1252(source);
}

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::size_t size = pattern.size();
    for (const std::string_view arg : args)
        size += arg.size();
    std::string text;
    text.reserve(size);
    std::size_t done = 0;
    for (std::size_t at = pattern.find('%'); at != std::string_view::npos;
         at = pattern.find('%', at + 1)) {
        // Qt reads up to two digits after "%", so a placeholder of ours is one digit 1 to 9
        // that no digit follows.
        const std::string_view next = pattern.substr(at + 1, 2);
        if (next.empty() || next[0] < '1' || next[0] > '9' ||
            (next.size() == 2 && IsDigit(next[1])))
            continue;
        const auto number = static_cast<std::size_t>(next[0] - '0');
        if (number > args.size())
            continue;
        text.append(pattern.substr(done, at - done)).append(args.begin()[number - 1]);
        done = at + 2;
        ++at;
    }
    text.append(pattern.substr(done));
    return text;
}

void InstallTextTranslator(TextTranslator translator) {
    installedTranslator.store(translator, std::memory_order_release);
}

}  // namespace kartoplan
