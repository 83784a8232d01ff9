#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/pictures/Picture.h"
#include "engine/tasks/Task.h"

// Turns the menu's image names into pictures: from memory, else from the file cache in the data
// folder, else downloaded from the service once and written to the file cache. It lives on an
// object of its own ("SpriteCacheManager") that survives scene loads, so requests outlive the
// scene that started them.
class SpriteCacheManager : public engine::Component {
public:
    using Sprite = std::shared_ptr<const engine::Picture>;
    using SpriteCallback = std::function<void(Sprite)>;

    static engine::Ref<SpriteCacheManager> instance;
    // The data folder followed by "/MealCacheFolder/".
    static std::string cacheFolder;
    // Image name to the picture made for it, for the whole process.
    static std::map<std::string, Sprite> spriteCache;

    // Makes the cache object, the memory cache and the cache folder, once.
    static void Intialize();
    // Answers `onSpriteFetch` exactly once: from memory or disk (and for an empty name) before
    // this returns, after a download on a later frame.
    static void StartSpriteRequest(std::string imageName, SpriteCallback onSpriteFetch);
    static engine::Task<> RequestSprite(std::string imageName, SpriteCallback onSpriteFetch);

    // Where the picture of an image name is cached: the folder followed by the name, unless the
    // name cannot be one safe file name (ImageNames::CacheFileName).
    static std::string PathToFile(const std::string& fileName);
    // The cached picture as a streamed picture (its pixels are decoded once it is drawn), or
    // nothing when there is no file or its header does not read (logged).
    // A file larger than MenuGetter::pictureBound is deleted (logged) and gives nothing.
    // A file that an earlier version cached under a hashed name is moved to its own name first.
    static Sprite LoadSprite(const std::string& spriteName);
    // PNG for names ending exactly in ".png", JPEG (quality 75) for every other. `asFetched`,
    // the bytes the picture came in, is written as it is when it already has that format and
    // the picture's size (it was not scaled down), which spares an encode on the frame loop.
    // The file is written by engine::FileWriter, off the frame loop; a failed write is logged in
    // a later frame. False (logged) when the picture cannot be encoded.
    static bool StoreTexture(const std::string& spriteName, const engine::Picture& texture,
                             std::span<const std::uint8_t> asFetched = {});

protected:
    void Awake() override;
};
