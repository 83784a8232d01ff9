/*
 * Keeps finished picture renderings in memory within a byte budget and drops the least recently
 * used first. A lookup by box first needs the picture's original size at that revision, which
 * Store records; FindOrMake takes a complete key and leaves the sizes alone. One mutex guards the
 * map, the use list, the sizes and the set of keys being made; FindOrMake gives it up while it
 * makes or awaits a rendering, and the methods ending in Locked expect it held.
 */
#include "backoffice/RenderingCache.h"

namespace backoffice {
namespace {

// What a kept rendering costs beside its bytes: the map node, the list node, the key.
constexpr std::size_t kBookkeepingBytes = 256;
// Picture sizes are a few bytes each; this many means the names are not a menu's.
constexpr std::size_t kMostOriginals = 4096;

}  // namespace

std::size_t RenderingCache::KeyHash::operator()(const RenderingKey& key) const {
    std::size_t hash = std::hash<std::string>()(key.picture);
    for (const std::int64_t part :
         {key.revision, std::int64_t{key.size.width}, std::int64_t{key.size.height}}) {
        // The multiplication comes before the xor, so the order of the parts counts: 100 by 200
        // and 200 by 100 normally hash differently.
        hash = hash * 1'000'003 ^ std::hash<std::int64_t>()(part);
    }
    return hash;
}

RenderingCache::RenderingCache(std::size_t maxBytes) : maxBytes(maxBytes) {}

std::shared_ptr<const Rendering> RenderingCache::Find(std::int64_t revision,
                                                      std::string_view picture, PictureSize box) {
    std::lock_guard lock(mutex);
    const auto original = originals.find(std::string(picture));
    if (original == originals.end() || original->second.first != revision) {
        return nullptr;
    }
    return FindLocked({revision, std::string(picture), FitInside(original->second.second, box)});
}

std::optional<PictureSize> RenderingCache::OriginalSize(std::int64_t revision,
                                                        std::string_view picture) {
    std::lock_guard lock(mutex);
    const auto original = originals.find(std::string(picture));
    if (original == originals.end() || original->second.first != revision) {
        return std::nullopt;
    }
    return original->second.second;
}

std::shared_ptr<const Rendering> RenderingCache::FindOrMake(
    const RenderingKey& key, const std::function<std::shared_ptr<const Rendering>()>& make) {
    std::unique_lock lock(mutex);
    for (;;) {
        if (std::shared_ptr<const Rendering> found = FindLocked(key)) {
            return found;
        }
        if (!making.contains(key)) {
            break;
        }
        // Waking proves nothing: the maker may have failed, or its rendering may be too big to
        // keep. The loop looks again, and one waiter then becomes the next maker.
        made.wait(lock);
    }
    making.insert(key);
    lock.unlock();
    std::shared_ptr<const Rendering> rendering;
    try {
        rendering = make();
    } catch (...) {
        lock.lock();
        // Without this, later calls for the key would wait forever on a maker that has gone.
        making.erase(key);
        made.notify_all();
        throw;
    }
    lock.lock();
    making.erase(key);
    if (rendering) {
        StoreLocked(key, rendering);
    }
    made.notify_all();
    return rendering;
}

void RenderingCache::Store(const RenderingKey& key, PictureSize original,
                           std::shared_ptr<const Rendering> rendering) {
    std::lock_guard lock(mutex);
    auto [known, added] = originals.try_emplace(key.picture, key.revision, original);
    // A late rendering of an older revision must not replace a newer size: with 7 recorded, a
    // Store for 6 leaves 7 in place.
    if (!added && known->second.first <= key.revision) {
        known->second = {key.revision, original};
    }
    if (originals.size() > kMostOriginals) {
        originals.clear();
        originals.try_emplace(key.picture, key.revision, original);
    }
    StoreLocked(key, std::move(rendering));
}

std::size_t RenderingCache::Bytes() {
    std::lock_guard lock(mutex);
    return bytes;
}

std::size_t RenderingCache::Count() {
    std::lock_guard lock(mutex);
    return kept.size();
}

std::shared_ptr<const Rendering> RenderingCache::FindLocked(const RenderingKey& key) {
    const auto found = kept.find(key);
    if (found == kept.end()) {
        return nullptr;
    }
    // Splicing moves the list node itself, so the iterator held in the map entry stays valid.
    uses.splice(uses.begin(), uses, found->second.use);
    return found->second.rendering;
}

void RenderingCache::StoreLocked(const RenderingKey& key,
                                 std::shared_ptr<const Rendering> rendering) {
    const std::size_t size = rendering->body.size() + rendering->contentType.size() +
                             rendering->entityTag.size() + key.picture.size() + kBookkeepingBytes;
    // An oversized rendering would push out everything else and then itself. A second list node
    // for a kept key would have no map entry of its own.
    if (size > maxBytes || kept.contains(key)) {
        return;
    }
    uses.push_front(key);
    kept.emplace(key, Kept{std::move(rendering), size, uses.begin()});
    bytes += size;
    // With a budget of 1000 and entries of 400, the third brings 1200, and dropping the oldest
    // leaves 800. The new entry fits alone, so the loop ends before reaching it.
    while (bytes > maxBytes) {
        const auto oldest = kept.find(uses.back());
        bytes -= oldest->second.bytes;
        kept.erase(oldest);
        uses.pop_back();
    }
}

}  // namespace backoffice
