#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "backoffice/Database.h"

namespace backoffice {

// Picture bytes kept once each, named by their BLAKE2b hash, for the menu versions and the
// draft, which share most of their pictures.
std::vector<std::uint8_t> KeepPictureBlob(Connection& db, std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> FindPictureBlob(Connection& db,
                                                         std::span<const std::uint8_t> hash);

}  // namespace backoffice
