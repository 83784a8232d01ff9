#pragma once

#include <memory>
#include <string>

#include "backoffice/Database.h"

namespace backoffice {

// One connection to the PostgreSQL database at `address` (a libpq connection URI).
std::unique_ptr<ConnectionBackend> OpenPostgres(const std::string& address);

}  // namespace backoffice
