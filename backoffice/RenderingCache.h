#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "backoffice/PictureScaling.h"

namespace backoffice {

// A GetImage reply body made once and served to every request that asks for it.
struct Rendering {
    std::string contentType;
    std::string body;
    std::string entityTag;
};

// One rendering's name: the menu revision its picture was read at, the picture and the size
// it was scaled to. Requests for boxes that fit to the same size share it; so do all sizes
// at or above the picture's own.
struct RenderingKey {
    std::int64_t revision = 0;
    std::string picture;
    PictureSize size;
    bool operator==(const RenderingKey&) const = default;
};

// The renderings kept in memory, at most `maxBytes` of them (bodies and bookkeeping); the
// least recently used go first. Renderings of an older menu revision are never served and
// age out like any other.
class RenderingCache {
public:
    explicit RenderingCache(std::size_t maxBytes);

    // The rendering for a box, when the picture's size at that revision is known and its
    // rendering is kept. Never waits for a rendering being made.
    std::shared_ptr<const Rendering> Find(std::int64_t revision, std::string_view picture,
                                          PictureSize box);
    // The stored picture's size at `revision`, once a rendering of it has been stored.
    std::optional<PictureSize> OriginalSize(std::int64_t revision, std::string_view picture);

    // The rendering of `key`, made by `make` unless it is kept or another thread is making it
    // (then this waits for that one). `make` may return null (nothing is kept) or throw.
    std::shared_ptr<const Rendering> FindOrMake(
        const RenderingKey& key, const std::function<std::shared_ptr<const Rendering>()>& make);

    // Keeps a rendering made without a key known beforehand, with its picture's size.
    void Store(const RenderingKey& key, PictureSize original,
               std::shared_ptr<const Rendering> rendering);

    std::size_t Bytes();
    std::size_t Count();

private:
    struct KeyHash {
        std::size_t operator()(const RenderingKey& key) const;
    };
    struct Kept {
        std::shared_ptr<const Rendering> rendering;
        std::size_t bytes = 0;
        std::list<RenderingKey>::iterator use;
    };

    std::shared_ptr<const Rendering> FindLocked(const RenderingKey& key);
    void StoreLocked(const RenderingKey& key, std::shared_ptr<const Rendering> rendering);

    std::size_t maxBytes;
    std::mutex mutex;
    std::condition_variable made;
    std::size_t bytes = 0;
    std::list<RenderingKey> uses;  // most recent first
    std::unordered_map<RenderingKey, Kept, KeyHash> kept;
    // By picture name: the size at the newest revision a rendering of it was stored for.
    std::unordered_map<std::string, std::pair<std::int64_t, PictureSize>> originals;
    std::unordered_set<RenderingKey, KeyHash> making;
};

}  // namespace backoffice
