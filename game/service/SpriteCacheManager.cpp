#include "game/service/SpriteCacheManager.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/files/FileWriter.h"
#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/util/Log.h"
#include "game/service/ImageNames.h"
#include "game/service/MenuGetter.h"

engine::Ref<SpriteCacheManager> SpriteCacheManager::instance;
std::string SpriteCacheManager::cacheFolder;
std::map<std::string, SpriteCacheManager::Sprite> SpriteCacheManager::spriteCache;

namespace {

engine::ProcessStateReset resetSpriteCache([] {
    SpriteCacheManager::instance.Reset();
    SpriteCacheManager::cacheFolder.clear();
    SpriteCacheManager::spriteCache.clear();
});

constexpr int downloadAttempts = 3;

// Earlier versions cached names with blanks or letters beyond ASCII under a hashed name. Such a
// file moves to the name's own file when first asked for, so an upgrade downloads nothing again.
bool AdoptEarlierFile(const std::string& spriteName, const std::string& path) {
    const std::optional<std::string> earlier = ImageNames::EarlierCacheFileName(spriteName);
    if (!earlier) {
        return false;
    }
    const std::string earlierPath = SpriteCacheManager::cacheFolder + *earlier;
    return engine::Files::Exists(earlierPath) && engine::Files::Move(earlierPath, path);
}

}  // namespace

void SpriteCacheManager::Awake() {
    instance = engine::Ref(this);
}

void SpriteCacheManager::Intialize() {
    if (instance) {
        return;
    }
    spriteCache.clear();
    engine::Engine& engine = engine::Engine::Current();
    engine::Object& holder = engine.CreateObject("SpriteCacheManager");
    // Awake waits while a scene is being built, and the cache is needed at once.
    instance = engine::Ref(holder.AddComponent<SpriteCacheManager>());
    engine.DontDestroyOnLoad(holder);
    cacheFolder = engine.dataPath() + "/MealCacheFolder/";
    engine::Files::CreateFolders(cacheFolder);
}

void SpriteCacheManager::StartSpriteRequest(std::string imageName, SpriteCallback onSpriteFetch) {
    if (!onSpriteFetch) {
        onSpriteFetch = [](Sprite) {};
    }
    Intialize();
    instance->StartTask(RequestSprite(std::move(imageName), std::move(onSpriteFetch)));
}

engine::Task<> SpriteCacheManager::RequestSprite(std::string imageName,
                                                 SpriteCallback onSpriteFetch) {
    Intialize();
    if (imageName.empty()) {
        onSpriteFetch(nullptr);
        co_return;
    }
    if (auto cached = spriteCache.find(imageName); cached != spriteCache.end()) {
        onSpriteFetch(cached->second);
        co_return;
    }
    if (Sprite fromDisk = LoadSprite(imageName)) {
        spriteCache.emplace(imageName, fromDisk);
        onSpriteFetch(std::move(fromDisk));
        co_return;
    }
    FetchedPicture downloaded = co_await MenuGetter::GetTextureRequest(imageName, downloadAttempts);
    if (!downloaded.picture) {
        onSpriteFetch(nullptr);
        co_return;
    }
    // A picture that cannot be written is still handed over; the next start downloads it again.
    // Until the next start it keeps the bytes it came in: its file is written in the background.
    StoreTexture(imageName, *downloaded.picture, downloaded.encoded());
    spriteCache.emplace(imageName, downloaded.picture);
    onSpriteFetch(std::move(downloaded.picture));
}

std::string SpriteCacheManager::PathToFile(const std::string& fileName) {
    return cacheFolder + ImageNames::CacheFileName(fileName);
}

SpriteCacheManager::Sprite SpriteCacheManager::LoadSprite(const std::string& spriteName) {
    const std::string path = PathToFile(spriteName);
    if (!engine::Files::Exists(path) && !AdoptEarlierFile(spriteName, path)) {
        return nullptr;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = engine::Files::ReadBytes(path);
    if (!bytes) {
        return nullptr;
    }
    // Only the header is read here; the pixels are decoded from the file off the main thread
    // once the picture is drawn, so a warm start answers every picture inside its request at
    // the cost of a read, and the memory cache holds no bytes of it.
    std::string error;
    if (std::optional<engine::Picture> picture =
            engine::StreamedPictureFile(path, *bytes, MenuGetter::pictureBound, &error)) {
        return std::make_shared<const engine::Picture>(std::move(*picture));
    }
    // Left there, a picture too large to keep would be decoded again on every start.
    if (const auto size = engine::ReadPictureSize(*bytes);
        size && !size->Fits(MenuGetter::pictureBound)) {
        engine::Log::Error("the cached picture " + path + " is " + std::to_string(size->width) +
                           "x" + std::to_string(size->height) +
                           " pixels, larger than pictures are kept; it is deleted and downloaded "
                           "again");
        engine::Files::Delete(path);
        return nullptr;
    }
    engine::Log::Error("the cached picture " + path + " does not decode (" + error +
                       "); it is downloaded again");
    return nullptr;
}

bool SpriteCacheManager::StoreTexture(const std::string& spriteName, const engine::Picture& texture,
                                      std::span<const std::uint8_t> asFetched) {
    const engine::PictureFormat format = ImageNames::IsPngName(spriteName)
                                             ? engine::PictureFormat::Png
                                             : engine::PictureFormat::Jpeg;
    const std::string path = PathToFile(spriteName);
    std::optional<std::vector<std::uint8_t>> encoded;
    // Bytes of a picture that was scaled down are never kept: they are what is too large.
    const bool fetchedAsItIs =
        engine::DetectPictureFormat(asFetched) == format &&
        engine::ReadPictureSize(asFetched) == engine::PictureSize{texture.width, texture.height};
    if (!fetchedAsItIs) {
        std::string error;
        std::optional<engine::Picture> decoded;
        if (!texture.Valid() && texture.stream != nullptr) {
            // A streamed picture has only its bytes, in the other format: rare, so decoded here.
            decoded = engine::DecodePicture(texture.stream->encoded, &error);
        }
        const engine::Picture& pixels = decoded ? *decoded : texture;
        encoded = format == engine::PictureFormat::Png
                      ? engine::EncodePng(pixels, &error)
                      : engine::EncodeJpeg(pixels, engine::kDefaultJpegQuality, &error);
        if (!encoded) {
            engine::Log::Error("the picture for " + path + " cannot be encoded (" + error +
                               "); it is not cached");
            return false;
        }
        asFetched = *encoded;
    }
    // Off the frame loop: each write waits for the disk.
    engine::Engine::Current().Service<engine::FileWriter>().Write(
        path, std::vector<std::uint8_t>(asFetched.begin(), asFetched.end()),
        "the picture for " + path +
            " could not be written to the cache; the picture is used all the same");
    return true;
}
