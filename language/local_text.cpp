#include "language/local_text.h"
namespace kartoplan {
void InstallTextTranslator(TextTranslator) {}
}
