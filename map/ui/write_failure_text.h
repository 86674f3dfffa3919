#pragma once
// Why a file was not written (files/write_target.h), in the user's language: the reason that
// follows "... kann nicht gespeichert werden: " in the window's error box and on the command line.

#include <QString>

#include "files/write_target.h"

namespace kartoplan {

QString DescribeWriteFailure(const WriteFailure& failure);

}  // namespace kartoplan
