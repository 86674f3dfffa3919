#pragma once
// Text handed to several readers at once without a copy each: a stored list gives out its
// current text, and a change after that writes into a fresh copy, so what was given out never
// changes under its readers.

#include <memory>
#include <string>

namespace kartoplan {

using SharedText = std::shared_ptr<const std::string>;

}  // namespace kartoplan
