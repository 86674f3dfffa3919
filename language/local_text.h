#pragma once
// The texts this program writes of its own (chat-log lines, reasons shown in message boxes) in
// the user's language. The core has no Qt, so the window installs a translator that asks Qt's;
// without one (the headless host, the tests, the fuzzers) the German sources are used. Texts that
// go on the wire, into a file or into a recording never pass through here: they must not change
// with the language.

#include <initializer_list>
#include <string>
#include <string_view>

namespace kartoplan {

// A text this program writes of its own, in the user's language, as Windows-1252 bytes.
// context and source (the German text, UTF-8 in the source file) name it for Qt's lupdate,
// which is run with `-tr-function-alias translate+=LocalText`; without an installed translator
// the source itself is returned (converted to Windows-1252).
std::string LocalText(const char* context, const char* source);

// The German source itself as Windows-1252 bytes, whatever translator is installed: what a
// text of the source language looks like on the wire.
std::string SourceText(const char* source);

// Marks a source kept in a table for lupdate (an alias of QT_TRANSLATE_NOOP); the table's user
// asks LocalText(context, source) for it later.
#define LOCAL_TEXT_NOOP(context, source) source

// pattern with %1..%9 replaced by args in order (all Windows-1252 bytes); a % not followed by
// a digit of an existing argument stays as it is. A placeholder is read as Qt reads one, with
// up to two digits: "%10" is the tenth argument, never the first followed by "0", and as only
// nine are used it stays as it is. The pattern is read once, so an argument holding "%2" is
// copied as it is.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args);

// Returns the translation of source as Windows-1252 bytes. Installed once at the start by the
// window; the headless host installs none, and a test that installs one removes it again.
using TextTranslator = std::string (*)(const char* context, const char* source);
void InstallTextTranslator(TextTranslator translator);  // nullptr: back to the sources

}  // namespace kartoplan
