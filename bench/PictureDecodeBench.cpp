// Picture decoding of the demo restaurant's pictures: the engine's decoder beside the libraries
// called directly into one reused buffer (the reference), and the worker pool's throughput.
// scripts/bench --compare prints engine / reference.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/pictures/PictureDecoder.h"

namespace {

// The files stay encoded in memory, so the benchmarks do no disk reads while decoding them; pixels
// is the total over all of them.
struct DemoPictures {
    std::vector<std::vector<std::uint8_t>> files;
    std::size_t pixels = 0;
};

// The folder is read on the first call only, so every benchmark gets the same pictures in the same
// order.
const DemoPictures& Demo() {
    static const DemoPictures demo = [] {
        DemoPictures d;
        const std::filesystem::path folder =
            std::filesystem::path(MENU_TRAINER_BENCH_ASSETS) / "demo" / "images";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            auto bytes = engine::Files::ReadBytes(entry.path().string());
            // Only files that could be read and whose format is recognised are kept. The raw
            // benchmark relies on this when it dereferences the detected format without a check.
            if (bytes && engine::DetectPictureFormat(*bytes)) {
                const auto size = engine::ReadPictureSize(*bytes);
                d.pixels += static_cast<std::size_t>(size->width) * size->height;
                d.files.push_back(std::move(*bytes));
            }
        }
        return d;
    }();
    return demo;
}

// One iteration is the whole set. Bytes are decoded RGBA output at 4 per pixel, not file size: a
// 100 x 50 picture counts as 20,000.
void Count(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Demo().files.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Demo().pixels * 4));
}

void BM_PictureDecode_RawLibraries(benchmark::State& state) {
    tjhandle jpeg = tjInitDecompress();
    // Lives outside the loop so that its capacity is kept: once the largest picture has fitted,
    // resize no longer allocates.
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (const auto& file : Demo().files) {
            if (*engine::DetectPictureFormat(file) == engine::PictureFormat::Jpeg) {
                int width = 0;
                int height = 0;
                int subsampling = 0;
                int colourspace = 0;
                // The header has to be read first, because the buffer is sized from its width and
                // height.
                tjDecompressHeader3(jpeg, file.data(), file.size(), &width, &height, &subsampling,
                                    &colourspace);
                buffer.resize(static_cast<std::size_t>(width) * height * 4);
                // A pitch of 0 means tightly packed rows of width * 4 bytes, matching the buffer
                // size above.
                tjDecompress2(jpeg, file.data(), file.size(), buffer.data(), width, 0, height,
                              TJPF_RGBA, 0);
            } else {
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                png_image_begin_read_from_memory(&image, file.data(), file.size());
                // Set after the begin call, which fills in the file's own format, and before
                // PNG_IMAGE_SIZE, which depends on it. It makes libpng convert every picture to 4
                // bytes per pixel.
                image.format = PNG_FORMAT_RGBA;
                buffer.resize(PNG_IMAGE_SIZE(image));
                png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    tjDestroy(jpeg);
    Count(state);
}

void BM_PictureDecode_Engine(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& file : Demo().files) {
            // The picture lives for one pass of the loop, so creating and releasing it is timed
            // too, unlike the reference's reused buffer.
            auto picture = engine::DecodePicture(file);
            benchmark::DoNotOptimize(picture->pixels.data());
        }
    }
    Count(state);
}

// Wall-clock throughput of the worker pool on the whole menu, as a menu screen asks for it.
void BM_PictureDecode_WorkerPool(benchmark::State& state) {
    engine::PictureDecoder decoder(static_cast<int>(state.range(0)));
    std::vector<std::shared_ptr<const engine::PictureStream>> streams;
    for (const auto& file : Demo().files) {
        auto stream = std::make_shared<engine::PictureStream>();
        // The encoded bytes are copied here, before timing starts, and the same streams are
        // submitted again in each iteration.
        stream->encoded = file;
        streams.push_back(std::move(stream));
    }
    for (auto _ : state) {
        for (const auto& stream : streams) {
            decoder.Submit(stream, {1200, 1200});
        }
        // Waiting first means that the whole batch is done before the results are taken, so no
        // work carries over into the next iteration.
        decoder.WaitIdle();
        benchmark::DoNotOptimize(decoder.TakeFinished());
    }
    Count(state);
}

}  // namespace

BENCHMARK(BM_PictureDecode_RawLibraries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureDecode_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is needed because the decoding runs on worker threads, whose work the benchmark
// thread's CPU time would not show.
BENCHMARK(BM_PictureDecode_WorkerPool)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
