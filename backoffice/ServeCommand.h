#pragma once

#include "backoffice/CommandLine.h"

namespace backoffice {

// Runs `serve` until SIGINT or SIGTERM. Returns the exit code: 0 after a signal, 1 when the
// database or the port cannot be used, 2 for a setting that makes no sense.
int RunServe(const CommandLine& options);

}  // namespace backoffice
