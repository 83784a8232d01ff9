/*
 * Stores picture bytes under their hash and finds them again by it, on the caller's connection and
 * so within the caller's transaction.
 */
#include "backoffice/PictureBlobs.h"

#include <sodium.h>

namespace backoffice {

std::vector<std::uint8_t> KeepPictureBlob(Connection& db, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> hash(crypto_generichash_BYTES);
    crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
    // Equal bytes give an equal hash, so a picture already kept makes this insert do nothing, and
    // the returned hash is valid either way.
    db.Prepare("INSERT INTO picture_blobs(hash, bytes) VALUES(?, ?) ON CONFLICT DO NOTHING")
        .BindBlob(1, hash)
        .BindBlob(2, bytes)
        .Run();
    return hash;
}

std::optional<std::vector<std::uint8_t>> FindPictureBlob(Connection& db,
                                                         std::span<const std::uint8_t> hash) {
    Statement query = db.Prepare("SELECT bytes FROM picture_blobs WHERE hash = ?");
    query.BindBlob(1, hash);
    if (!query.Step()) {
        return std::nullopt;
    }
    return query.Blob(0);
}

}  // namespace backoffice
