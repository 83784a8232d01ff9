/*
 * Builds the triangles of an image as a plain quad, a nine-slice or a radial wedge. PopulateMesh
 * first sorts out bad input, then takes one of two paths: a sliced image with a usable picture
 * goes to AddSliced, once for its shadow if it has one and once for itself, and everything else
 * gets sprite coordinates and ends as a quad or in AddRadialFill. Rectangles in the picture count
 * rows from the top, while UI space and texture coordinates count from the bottom, so vertical
 * values are flipped on the way.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/pictures/Picture.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/ui/RoundedShapes.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The picture's sprite rectangle in pixels; an empty one means the whole texture.
PixelRect SpriteRect(const Picture& picture) {
    if (picture.rect.width > 0.0f && picture.rect.height > 0.0f) {
        return picture.rect;
    }
    return {0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height)};
}

// Texture coordinates of the sprite's bottom-left and top-right corners; (0, 0) is the
// texture's bottom-left corner, while the sprite rectangle counts from the top-left.
std::pair<glm::vec2, glm::vec2> SpriteUv(const Picture& picture) {
    const PixelRect r = SpriteRect(picture);
    const auto w = static_cast<float>(picture.width);
    const auto h = static_cast<float>(picture.height);
    // In a 100x100 texture, a sprite at x 10, y 20, sized 30x40, gives (0.1, 0.4) and (0.4, 0.8):
    // its lower edge is row 60 from the top, so v is 1 - 0.6.
    return {{r.x / w, 1.0f - (r.y + r.height) / h}, {(r.x + r.width) / w, 1.0f - r.y / h}};
}

Rect FitAspect(const Rect& r, float aspect) {
    if (r.width <= 0.0f || r.height <= 0.0f || aspect <= 0.0f) {
        return r;
    }
    // The rectangle is too wide for the aspect, so the width shrinks and is centred: 200x100 at
    // aspect 1 becomes 100x100, moved right by 50. The other case does the same with the height.
    if (r.width / r.height > aspect) {
        const float width = r.height * aspect;
        return {r.x + (r.width - width) * 0.5f, r.y, width, r.height};
    }
    const float height = r.width / aspect;
    return {r.x, r.y + (r.height - height) * 0.5f, r.width, height};
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
    const float r = std::fmod(degrees, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

// The point of the square [-1, 1]² boundary in the direction `degrees` (0 = right, 90 = up).
glm::vec2 SquareBoundary(float degrees) {
    const float radians = glm::radians(degrees);
    glm::vec2 direction(std::cos(radians), std::sin(radians));
    // cos(90°) comes out as a hair off zero; the edge midpoints must be exact.
    for (int i = 0; i < 2; ++i) {
        direction[i] = std::abs(direction[i]) < 1e-6f ? 0.0f : direction[i];
    }
    // Dividing by the larger component pushes the point out to the square's edge: 30 degrees gives
    // (0.87, 0.5), which becomes (1, 0.58).
    return direction / std::max(std::abs(direction.x), std::abs(direction.y));
}

void AddRadialFill(GraphicMesh& mesh, const Rect& r, glm::vec2 uvMin, glm::vec2 uvMax,
                   glm::u8vec4 colour, float amount, FillOrigin origin, bool clockwise) {
    // Indexed by the enum's value, so the entries must stay in the order of FillOrigin's
    // enumerators.
    constexpr std::array<float, 4> originDegrees = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = originDegrees[static_cast<std::size_t>(origin)];
    const float sweep = amount * 360.0f;
    // Angles grow counter-clockwise, so a clockwise sweep runs towards negative ones.
    const float turn = clockwise ? -1.0f : 1.0f;

    // The wedge's outline on the square: its start, the corners it passes, its end.
    struct Corner {
        float along;
        glm::vec2 point;
    };
    std::array<Corner, 4> passed{};
    std::size_t passedCount = 0;
    constexpr std::array<std::pair<float, glm::vec2>, 4> corners = {{
        {45.0f, {1.0f, 1.0f}},
        {135.0f, {-1.0f, 1.0f}},
        {225.0f, {-1.0f, -1.0f}},
        {315.0f, {1.0f, -1.0f}},
    }};
    for (const auto& [degrees, point] : corners) {
        // How far into the sweep this corner lies, whichever way it turns. Starting at the bottom
        // and going clockwise, the corner at 225 gives (225 + 90) * -1 = -315, wrapped to 45.
        const float along = WrapDegrees((degrees - start) * turn);
        // A corner exactly at the end of the sweep is left out, because the closing vertex already
        // lands on it and would make an empty triangle.
        if (along > 0.0f && along < sweep) {
            // Inserted in order of `along`, since the fan below needs the corners in the order the
            // sweep meets them, and the table lists them by angle.
            std::size_t i = passedCount++;
            for (; i > 0 && passed[i - 1].along > along; --i) {
                passed[i] = passed[i - 1];
            }
            passed[i] = {along, point};
        }
    }

    // Maps the square onto the rectangle and the texture range with the same fraction, so the
    // picture stays in place while the wedge opens and is not stretched by it.
    const auto vertex = [&](glm::vec2 unit) {
        const glm::vec2 t = (unit + 1.0f) * 0.5f;
        return mesh.AddVertex(r.min() + r.size() * t, glm::mix(uvMin, uvMax, t), colour);
    };
    // A fan around the centre, with one triangle more than the corners passed. A quarter from the
    // bottom, clockwise, goes (0, -1), (-1, -1), (-1, 0): one corner, two triangles.
    const std::uint32_t centre = vertex({0.0f, 0.0f});
    std::uint32_t previous = vertex(SquareBoundary(start));
    for (std::size_t i = 0; i < passedCount; ++i) {
        const std::uint32_t next = vertex(passed[i].point);
        mesh.AddTriangle(centre, previous, next);
        previous = next;
    }
    mesh.AddTriangle(centre, previous, vertex(SquareBoundary(start + turn * sweep)));
}

// A border side of at most `most` pixels; negative and NaN sides are none.
float Side(float pixels, float most) {
    return pixels > 0.0f ? std::min(pixels, most) : 0.0f;
}

// Shrinks a pair of sides by a common factor until they fit into `length`.
float PairFit(float a, float b, float length) {
    // Sides of 60 and 40 in a length of 50 give 0.5, so they become 30 and 20; a pair that fits is
    // left at 1 and never enlarged.
    return a + b > length ? std::max(length, 0.0f) / (a + b) : 1.0f;
}

// A nine-slice of `slices` over `r`: a 4 x 4 grid of vertices whose outer columns and rows keep
// the border's size, `scale` UI units per picture pixel, unless it must shrink to fit.
void AddSliced(GraphicMesh& mesh, const Rect& r, const Picture& picture,
               const PictureSlices& slices, float scale, glm::u8vec4 colour) {
    // Written as a negated test so that NaN sizes are turned away too.
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) {
        return;
    }
    const bool whole = !(slices.region.width > 0.0f) || !(slices.region.height > 0.0f);
    const PixelRect region = whole ? SpriteRect(picture) : slices.region;
    // The border's components are left, bottom, right and top, as the grid columns and rows below
    // use them.
    glm::vec4 border(Side(slices.border.x, region.width), Side(slices.border.y, region.height),
                     Side(slices.border.z, region.width), Side(slices.border.w, region.height));
    const float fitX = PairFit(border.x, border.z, region.width);
    const float fitY = PairFit(border.y, border.w, region.height);
    // Fitted to the region in picture pixels first, so the inner texture coordinates cannot cross
    // each other.
    border *= glm::vec4(fitX, fitY, fitX, fitY);

    // From here there are two borders: `border` in picture pixels sets the texture coordinates,
    // `drawn` in UI units sets the positions. Only `drawn` shrinks for a small rectangle, so the
    // whole corner is still shown, just smaller. Borders of 20 at scale 1 in a 100x20 rectangle
    // fit by 1 across and 0.5 down, so all four become 10.
    glm::vec4 drawn = border * scale;
    // One factor for both axes keeps a round corner round.
    drawn *= std::min(PairFit(drawn.x, drawn.z, r.width), PairFit(drawn.y, drawn.w, r.height));

    const auto w = static_cast<float>(picture.width);
    const auto h = static_cast<float>(picture.height);
    const glm::vec2 uvMin(region.x / w, 1.0f - (region.y + region.height) / h);
    const glm::vec2 uvMax((region.x + region.width) / w, 1.0f - region.y / h);
    const std::array<float, 4> xs = {r.x, r.x + drawn.x, r.x + r.width - drawn.z, r.x + r.width};
    // Rows run from bottom to top, and `vs` must follow the same order.
    const std::array<float, 4> ys = {r.y, r.y + drawn.y, r.y + r.height - drawn.w, r.y + r.height};
    const std::array<float, 4> us = {uvMin.x, uvMin.x + border.x / w, uvMax.x - border.z / w,
                                     uvMax.x};
    const std::array<float, 4> vs = {uvMin.y, uvMin.y + border.y / h, uvMax.y - border.w / h,
                                     uvMax.y};

    // The sixteen vertices are shared by the up to nine cells, so neighbouring cells meet without
    // gaps.
    std::array<std::uint32_t, 16> grid{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            grid[row * 4 + column] =
                mesh.AddVertex({xs[column], ys[row]}, {us[column], vs[row]}, colour);
        }
    }
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            // A border squeezed to nothing leaves an empty middle: no triangles for it.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) {
                continue;
            }
            const std::uint32_t bl = grid[row * 4 + column];
            const std::uint32_t br = grid[row * 4 + column + 1];
            const std::uint32_t tl = grid[(row + 1) * 4 + column];
            const std::uint32_t tr = grid[(row + 1) * 4 + column + 1];
            mesh.AddTriangle(bl, tl, tr);
            mesh.AddTriangle(tr, br, bl);
        }
    }
}

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

}  // namespace

void Image::PopulateMesh(GraphicMesh& mesh) {
    const Picture* shown = picture.get();
    if (shown != nullptr && !shown->Drawable()) {
        // The three input checks in this method share one flag, so once one has logged, the others
        // stay quiet while it is set.
        if (!reportedBadInput) {
            reportedBadInput = true;
            Log::Error("Image '" + object().name +
                       "': its picture has no valid pixels; drawing the plain colour instead");
        }
        shown = nullptr;
    }
    // Has to come before the clamp further down: NaN passes through std::clamp and both amount
    // tests, and would reach the wedge code as an angle.
    if (type == ImageType::Filled && !std::isfinite(fillAmount)) {
        if (!reportedBadInput) {
            reportedBadInput = true;
            Log::Error("Image '" + object().name + "': fillAmount " + std::to_string(fillAmount) +
                       " is not a number; nothing is drawn until it is");
        }
        return;
    }
    if (type == ImageType::Sliced && shown != nullptr) {
        float scale = borderScale;
        if (!std::isfinite(scale) || scale <= 0.0f) {
            if (!reportedBadInput) {
                reportedBadInput = true;
                Log::Error("Image '" + object().name + "': borderScale " + std::to_string(scale) +
                           " is not a positive number; 1 is used");
            }
            scale = 1.0f;
        }
        // Set once for shadow and face, as both are cut from the same picture and can then share a
        // draw item.
        mesh.SetTexture(picture);
        const PictureSlices& drop = shadow.slices;
        // An empty region here means there is no shadow, unlike in AddSliced, where it stands for
        // the whole sprite.
        if (drop.region.width > 0.0f && drop.region.height > 0.0f) {
            const Rect r = mesh.rect();
            const Rect below{r.x + shadow.offset.x, r.y + shadow.offset.y, r.width, r.height};
            const float reach = std::isfinite(shadow.reach) ? std::max(shadow.reach, 0.0f) : 0.0f;
            // Added before the face so that it lies underneath. The reach is in picture pixels and
            // is scaled like the border: 8 at scale 0.5 grows the rectangle by 4 on each side. The
            // tint applies to the shadow too, but the image's own colour does not.
            AddSliced(mesh, Grown(below, reach * scale), *shown, drop, scale,
                      ToVertexColour(shadow.colour * tint));
        }
        AddSliced(mesh, mesh.rect(), *shown, slices, scale, VertexColour());
        return;
    }

    // Without a picture a sliced image is the plain rectangle.
    Rect r = mesh.rect();
    glm::vec2 uvMin(0.0f);
    glm::vec2 uvMax(1.0f);
    if (shown != nullptr) {
        std::tie(uvMin, uvMax) = SpriteUv(*shown);
        // Uses the sprite's proportions, not the texture's, which may hold more than this sprite.
        if (preserveAspect) {
            const PixelRect sprite = SpriteRect(*shown);
            r = FitAspect(r, sprite.width / sprite.height);
        }
        mesh.SetTexture(picture);
    }
    const glm::u8vec4 tinted = VertexColour();
    // Types other than Filled ignore fillAmount and count as full, so they end in the quad below.
    const float amount = type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0.0f) {
        return;
    }
    // A full image needs two triangles here, where the wedge would take five.
    if (amount >= 1.0f) {
        mesh.AddQuad(r, uvMin, uvMax, tinted);
        return;
    }
    AddRadialFill(mesh, r, uvMin, uvMax, tinted, amount, fillOrigin, fillClockwise);
}

namespace {

// These strings are the names documents use for the values, so changing one breaks documents that
// contain it.
constexpr std::pair<const char*, ImageType> imageTypes[] = {
    {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
constexpr std::pair<const char*, FillOrigin> fillOrigins[] = {{"Bottom", FillOrigin::Bottom},
                                                              {"Right", FillOrigin::Right},
                                                              {"Top", FillOrigin::Top},
                                                              {"Left", FillOrigin::Left}};

// The shadow's slices and reach are not listed, so documents cannot set them through this table.
void DescribeShadow(FieldTableBuilder<ImageShadow>& shadow) {
    shadow.Field("colour", &ImageShadow::colour).Field("offset", &ImageShadow::offset);
}

}  // namespace

void Image::Describe(ComponentType<Image>& type) {
    // Adds the inherited colour and raycastTarget fields to this type's own.
    ComponentType<Graphic> graphic = type.AsBase<Graphic>();
    Graphic::Describe(graphic);
    type.Field("picture", &Image::picture)
        .Enum("type", &Image::type, imageTypes)
        .Field("fillAmount", &Image::fillAmount)
        .Enum("fillOrigin", &Image::fillOrigin, fillOrigins)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("borderScale", &Image::borderScale)
        // The shared rounded shapes: corners of this radius in UI units.
        .Setter<float>("rounded", [](Image& image, float radius) { MakeRounded(image, radius); })
        .Setter<float>(
            "roundedOutline",
            [](Image& image, float radius) { MakeRounded(image, radius, RoundedStyle::Outlined); })
        // A soft shadow of the rounded shape in this colour, at shadow.offset.
        .Setter<glm::vec4>("roundedShadow",
                           [](Image& image, glm::vec4 colour) {
                               // Hands over the offset the image has at the moment this setter
                               // runs.
                               AddRoundedShadow(image, image.shadow.offset, colour);
                           })
        .Struct("shadow", &Image::shadow, &DescribeShadow);
}

}  // namespace engine
