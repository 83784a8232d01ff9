#pragma once

#include <memory>
#include <string>

#include "backoffice/Database.h"

namespace backoffice {

// One connection to the SQLite file at `path`, created readable by its owner only.
std::unique_ptr<ConnectionBackend> OpenSqlite(const std::string& path);

}  // namespace backoffice
