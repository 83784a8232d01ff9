// A manager's picture upload: checked, decoded, encoded again and named by the server. The
// input is a byte giving the length of the given file name, the name, then the file's bytes.
#include <string>

#include "backoffice/MenuDocument.h"
#include "backoffice/PictureUpload.h"
#include "engine/pictures/PictureCodec.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The test for an empty input comes first because the second one reads data[0]. A length byte
    // of 3 needs at least 4 bytes in all; with exactly 4 the file's bytes are empty and still go
    // to AcceptUpload.
    if (size < 1 || size < 1u + data[0]) {
        return 0;
    }
    // The length is passed explicitly, so a zero byte inside the name doesn't end it.
    const std::string given(reinterpret_cast<const char*>(data + 1), data[0]);
    const std::span<const std::uint8_t> bytes = fuzz::Bytes(data + 1 + data[0], size - 1 - data[0]);
    const backoffice::UploadResult result = backoffice::AcceptUpload(given, bytes);
    fuzz::Check(result.picture.has_value() == result.error.empty(),
                "an upload is refused exactly when it says why");
    if (!result.picture) {
        return 0;
    }
    const backoffice::AcceptedPicture& picture = *result.picture;
    fuzz::Check(backoffice::IsSafeImageName(picture.name), "the stored name is a plain name");
    // This decodes the bytes as uploaded, while the next check decodes the bytes that came out of
    // the second encoding.
    fuzz::Check(engine::DecodePicture(bytes).has_value(), "only a picture that decodes is taken");
    const std::optional<engine::Picture> stored = engine::DecodePicture(picture.bytes);
    fuzz::Check(stored.has_value(), "what is stored decodes");
    fuzz::Check(stored->width == picture.size.width && stored->height == picture.size.height,
                "what is stored keeps the picture's size");
    fuzz::Check(picture.size.width <= backoffice::kMaxUploadSide &&
                    picture.size.height <= backoffice::kMaxUploadSide,
                "what is stored is within the game's bound");
    // The format is read from the stored bytes and not from the given name, which may carry any
    // ending or none.
    const bool png = engine::DetectPictureFormat(picture.bytes) == engine::PictureFormat::Png;
    fuzz::Check(picture.name.ends_with(png ? ".png" : ".jpg"), "the name says the stored format");
    return 0;
}
