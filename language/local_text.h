#pragma once
#include <string>
namespace kartoplan {
using TextTranslator = std::string (*)(const char* context, const char* source);
void InstallTextTranslator(TextTranslator translator);
}
