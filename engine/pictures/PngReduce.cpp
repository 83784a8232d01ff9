// A PNG too large to keep whole, read with libpng's row API and averaged in blocks. libpng
// reports errors by longjmp to the setjmp of the reading function: the functions that call
// setjmp write only through pointers to memory owned by their caller, and after a longjmp they
// read nothing but return, so no C++ object is left half-changed.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pictures/detail/Decoders.h"

namespace engine::detail {
namespace {

constexpr int kChannels = 4;

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// What libpng said last, kept for the caller's error text instead of being printed.
struct Messages {
    char text[256] = "unknown error";
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->at) {
        png_error(png, "the data ends early");
    }
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* messages = static_cast<Messages*>(png_get_error_ptr(png));
    std::snprintf(messages->text, sizeof messages->text, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Frees the read and info structs however reading ends.
class PngReader {
public:
    PngReader(MemorySource* source, Messages* messages) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, messages, OnError, OnWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
            png_set_read_fn(png, source, ReadFromMemory);
        }
    }
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Ready() const { return png != nullptr && info != nullptr; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

struct Layout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int interlace = PNG_INTERLACE_NONE;
    png_size_t rowBytes = 0;
};

// Reads the header and asks for 8-bit RGBA rows whatever the file holds.
bool ReadLayout(PngReader& reader, Layout* layout) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) {
        return false;
    }
    png_read_info(reader.png, reader.info);
    layout->interlace = png_get_interlace_type(reader.png, reader.info);
    png_set_expand(reader.png);
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_add_alpha(reader.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(reader.png, reader.info);
    layout->width = png_get_image_width(reader.png, reader.info);
    layout->height = png_get_image_height(reader.png, reader.info);
    layout->rowBytes = png_get_rowbytes(reader.png, reader.info);
    return true;
}

// Where the rows go: one source row, the block sums of one output row (colour weighted by
// alpha, then alpha), and the output pixels.
struct Blocks {
    int reduction;
    std::uint32_t sourceWidth;
    std::uint32_t sourceHeight;
    std::uint32_t width;  // of the output
    std::uint8_t* row;
    std::uint32_t* sums;
    std::uint8_t* out;
};

void AddRow(const Blocks& blocks) {
    for (std::uint32_t x = 0; x < blocks.sourceWidth; ++x) {
        const std::uint8_t* pixel = blocks.row + static_cast<std::size_t>(x) * kChannels;
        std::uint32_t* sum =
            blocks.sums + static_cast<std::size_t>(x / blocks.reduction) * kChannels;
        const std::uint32_t alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            sum[c] += pixel[c] * alpha;
        }
        sum[3] += alpha;
    }
}

// Weighting by alpha keeps the colour of transparent pixels out of their neighbours.
void EmitRow(const Blocks& blocks, std::uint32_t outY, std::uint32_t rowsInBlock) {
    std::uint8_t* out = blocks.out + static_cast<std::size_t>(outY) * blocks.width * kChannels;
    for (std::uint32_t x = 0; x < blocks.width; ++x) {
        std::uint32_t* sum = blocks.sums + static_cast<std::size_t>(x) * kChannels;
        const std::uint32_t columns =
            std::min<std::uint32_t>(blocks.reduction, blocks.sourceWidth - x * blocks.reduction);
        const std::uint32_t count = columns * rowsInBlock;
        for (int c = 0; c < 3; ++c) {
            out[x * kChannels + c] =
                static_cast<std::uint8_t>(sum[3] == 0 ? 0 : (sum[c] + sum[3] / 2) / sum[3]);
        }
        out[x * kChannels + 3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
        std::memset(sum, 0, sizeof(std::uint32_t) * kChannels);
    }
}

bool ReadBlocks(PngReader& reader, const Blocks* blocks) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) {
        return false;
    }
    for (std::uint32_t y = 0; y < blocks->sourceHeight; ++y) {
        png_read_row(reader.png, blocks->row, nullptr);
        AddRow(*blocks);
        const std::uint32_t inBlock = y % blocks->reduction + 1;
        if (inBlock == static_cast<std::uint32_t>(blocks->reduction) ||
            y + 1 == blocks->sourceHeight) {
            EmitRow(*blocks, y / blocks->reduction, inBlock);
        }
    }
    png_read_end(reader.png, nullptr);
    return true;
}

}  // namespace

std::optional<Picture> DecodePngReduced(std::span<const std::uint8_t> bytes, int reduction,
                                        std::string* error) {
    MemorySource source{bytes.data(), bytes.size(), 0};
    Messages messages;
    PngReader reader(&source, &messages);
    if (!reader.Ready()) {
        *error = "cannot start the PNG decoder";
        return std::nullopt;
    }
    Layout layout;
    if (!ReadLayout(reader, &layout)) {
        *error = std::string("unreadable PNG: ") + messages.text;
        return std::nullopt;
    }
    if (layout.interlace != PNG_INTERLACE_NONE) {
        *error = "the PNG is interlaced and larger than allowed here; it is only decoded whole";
        return std::nullopt;
    }
    if (layout.rowBytes != static_cast<png_size_t>(layout.width) * kChannels) {
        *error = "the PNG does not read as 8-bit RGBA rows";
        return std::nullopt;
    }
    const auto shrunk = [reduction](png_uint_32 side) {
        return (side + static_cast<png_uint_32>(reduction) - 1) /
               static_cast<png_uint_32>(reduction);
    };
    const std::uint32_t width = shrunk(layout.width);
    const std::uint32_t height = shrunk(layout.height);
    std::vector<std::uint8_t> row(layout.rowBytes);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * kChannels, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * kChannels);
    const Blocks blocks{reduction,  layout.width, layout.height, width,
                        row.data(), sums.data(),  pixels.data()};
    if (!ReadBlocks(reader, &blocks)) {
        *error = std::string("damaged PNG: ") + messages.text;
        return std::nullopt;
    }
    return Picture(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

}  // namespace engine::detail
