/*
 * Opens font files through FreeType and answers questions about their glyphs: index, kerning,
 * rendered bitmap and the atlas for a pixel size. A font is built in steps, from file bytes to a
 * FreeType face to a Font, and a failing step logs and yields null. The face holds one active size
 * at a time, so kerning and rendering first go through Activate, which keeps a FreeType size
 * object for each pixel size used. Atlases are made on demand and call back into RenderGlyph for
 * their pixels.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include "engine/files/Files.h"
#include "engine/files/Resources.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf8.h"
#include "engine/util/Log.h"

namespace engine {

namespace {

std::string Reason(FT_Error error) {
    const char* text = FT_Error_String(error);
    // FT_Error_String returns null when FreeType is built without its message table, so the number
    // is always printed.
    return "FreeType error " + std::to_string(error) + (text ? std::string(" (") + text + ")" : "");
}

// The process's FreeType instance, kept alive by every face made from it.
struct Library {
    FT_Library handle = nullptr;

    ~Library() { FT_Done_FreeType(handle); }

    static std::shared_ptr<Library> Get() {
        // A weak pointer lets FreeType shut down with the last face; a later call then starts a
        // new instance.
        static std::weak_ptr<Library> shared;
        if (std::shared_ptr<Library> library = shared.lock()) {
            return library;
        }
        auto library = std::make_shared<Library>();
        if (const FT_Error error = FT_Init_FreeType(&library->handle)) {
            // The destructor still runs for this object, so it must see null and not a half-made
            // handle.
            library->handle = nullptr;
            Log::Error("FreeType does not start: " + Reason(error));
            return nullptr;
        }
        shared = library;
        return library;
    }
};

}  // namespace

// The destructor body runs before the members are destroyed, so the face is closed while its
// library and bytes still exist. Closing it also frees the size objects in the map.
struct Font::Face {
    std::shared_ptr<Library> library;
    std::vector<std::uint8_t> bytes;  // FreeType reads the face from them for its whole life
    FT_Face handle = nullptr;
    std::unordered_map<int, FT_Size> sizes;  // freed with the face
    // The pixel size now active in FreeType, or 0 when none is known to be.
    int activeSize = 0;

    ~Face() {
        if (handle) {
            FT_Done_Face(handle);
        }
    }
};

std::shared_ptr<Font> Font::Shipped(FontWeight weight) {
    static std::array<std::shared_ptr<Font>, 2> loaded;
    const auto slot = static_cast<std::size_t>(weight);
    if (!loaded[slot]) {
        const char* file = weight == FontWeight::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        // A failed load stores null, which leaves the slot empty for another attempt.
        loaded[slot] = Load(Resources::Root() + "/fonts/" + file);
    }
    return loaded[slot];
}

std::shared_ptr<Font> Font::Load(const std::string& file) {
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(file);
    if (!bytes) {
        Log::Error("font \"" + file + "\" is not loaded; text in it is not drawn");
        return nullptr;
    }
    return FromBytes(std::move(*bytes), file);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    auto face = std::make_unique<Face>();
    face->library = Library::Get();
    if (!face->library) {
        return nullptr;
    }
    face->bytes = std::move(bytes);
    // FreeType does not copy the buffer, so the bytes are moved into the Face first and must not
    // be changed or resized afterwards.
    if (const FT_Error error =
            FT_New_Memory_Face(face->library->handle, face->bytes.data(),
                               static_cast<FT_Long>(face->bytes.size()), 0, &face->handle)) {
        face->handle = nullptr;
        Log::Error("font \"" + name + "\" does not open: " + Reason(error) +
                   "; give a TrueType or OpenType file");
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face->handle)) {
        Log::Error("font \"" + name + "\" has bitmap glyphs only; give an outline font");
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(face), std::move(name)));
}

Font::Font(std::unique_ptr<Face> loadedFace, std::string name)
    : face(std::move(loadedFace)), fontName(std::move(name)) {
    const FT_Face handle = face->handle;
    const auto unitsPerEm = static_cast<float>(handle->units_per_EM);
    // Design units become fractions of the font size: an ascender of 1900 with 2000 units per em
    // gives 0.95, or 38 pixels at size 40. FreeType's descender is negative below the baseline,
    // hence the sign change.
    ascenderPerPixel = static_cast<float>(handle->ascender) / unitsPerEm;
    descenderPerPixel = -static_cast<float>(handle->descender) / unitsPerEm;
    lineHeightPerPixel = static_cast<float>(handle->height) / unitsPerEm;
    // FreeType returns 0, the .notdef glyph, when the face lacks this character, so the fallback
    // is usable either way.
    fallbackGlyph = FT_Get_Char_Index(handle, replacementCharacter);
}

Font::~Font() = default;

bool Font::HasGlyph(char32_t code) const {
    return FT_Get_Char_Index(face->handle, code) != 0;
}

std::uint32_t Font::GlyphIndex(char32_t code) const {
    const FT_UInt index = FT_Get_Char_Index(face->handle, code);
    return index != 0 ? index : fallbackGlyph;
}

// Makes pixelSize the face's current size, which FreeType's kerning and glyph loading read
// implicitly. A size seen before is only switched to; a new one is created, activated and then
// scaled.
bool Font::Activate(int pixelSize) {
    if (face->activeSize == pixelSize) {
        return true;
    }
    FT_Error error = 0;
    if (const auto found = face->sizes.find(pixelSize); found != face->sizes.end()) {
        error = FT_Activate_Size(found->second);
    } else {
        FT_Size size = nullptr;
        error = FT_New_Size(face->handle, &size);
        if (!error) {
            // FT_Set_Pixel_Sizes changes the active size object, so the new one must be active
            // first or the previous size would be rescaled.
            error = FT_Activate_Size(size);
        }
        if (!error) {
            error = FT_Set_Pixel_Sizes(face->handle, 0, static_cast<FT_UInt>(pixelSize));
        }
        if (!error) {
            face->sizes.emplace(pixelSize, size);
        } else if (size) {
            // A size that could not be set up is not cached, so a later request starts afresh.
            FT_Done_Size(size);
        }
    }
    if (error) {
        Log::Error("font \"" + fontName + "\" has no size of " + std::to_string(pixelSize) +
                   " pixels: " + Reason(error));
        // The failed attempt may have changed FreeType's active size, so forgetting it makes the
        // next call activate one again.
        face->activeSize = 0;
        return false;
    }
    face->activeSize = pixelSize;
    return true;
}

float Font::Kerning(int pixelSize, std::uint32_t left, std::uint32_t right) {
    if (!FT_HAS_KERNING(face->handle) || !Activate(pixelSize)) {
        return 0.0f;
    }
    FT_Vector delta{};
    if (FT_Get_Kerning(face->handle, left, right, FT_KERNING_DEFAULT, &delta)) {
        return 0.0f;
    }
    // FreeType gives 26.6 fixed point, 64 units to a pixel: -128 means the pair moves 2 pixels
    // closer.
    return static_cast<float>(delta.x) / 64.0f;
}

bool Font::RenderGlyph(int pixelSize, std::uint32_t glyphIndex, GlyphBitmap& out) {
    if (!Activate(pixelSize)) {
        return false;
    }
    // Rendering overwrites the face's single glyph slot, which is why the coverage pointer given
    // out lasts only until the next glyph.
    if (const FT_Error error = FT_Load_Glyph(face->handle, glyphIndex, FT_LOAD_RENDER)) {
        Log::Error("font \"" + fontName + "\" does not render glyph " + std::to_string(glyphIndex) +
                   ": " + Reason(error));
        return false;
    }
    const FT_GlyphSlot slot = face->handle->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // An empty bitmap, such as a space, passes whatever its pixel mode, because its advance is
    // still needed.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        Log::Error("font \"" + fontName + "\" renders glyph " + std::to_string(glyphIndex) +
                   " in a pixel format other than 8-bit grey; it is not drawn");
        return false;
    }
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.pitch = bitmap.pitch;
    out.coverage = bitmap.buffer;
    // A negative pitch stores the bottom row first.
    if (bitmap.pitch < 0 && bitmap.rows > 0) {
        // With 3 rows and a pitch of -16 the top row starts at byte 32; adding the pitch then
        // leads to 16 and 0, so callers step the same way for both signs.
        out.coverage = bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.rows - 1) * -bitmap.pitch;
    }
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    return true;
}

GlyphAtlas& Font::Atlas(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, maxPixelSize);
    auto found = atlases.find(pixelSize);
    if (found == atlases.end()) {
        // The atlas is held by pointer, so references returned earlier stay valid when the map
        // grows.
        found =
            atlases
                .emplace(pixelSize, std::make_unique<GlyphAtlas>(
                                        *this, pixelSize, GlyphAtlas::DefaultPageSide(pixelSize)))
                .first;
    }
    return *found->second;
}

}  // namespace engine
