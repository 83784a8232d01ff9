#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/text/TextLayout.h"
#include "support/HeapCounter.h"

namespace {

// About 200 characters of body text with the tags the game writes: colours, a bigger size and
// monospaced numbers.
const std::string paragraph =
    "Table <mspace=0.6em>12</mspace> orders <color=#2F6F5EFF>Mushroom soup</color>, "
    "<color=#E8A33DFF>Grilled trout</color> and <size=64>two</size> lemonades. Tips so far: "
    "<mspace=0.6em>$18.50</mspace>. Привіт, світ! Serve the soup first, then the trout, and "
    "ask whether the guests would like dessert or coffee after.";

void BM_Text_LayoutTaggedParagraph(benchmark::State& state) {
    engine::TextStyle style;
    style.horizontal = engine::HorizontalAlignment::Centre;
    style.vertical = engine::VerticalAlignment::Middle;
    engine::TextLayout layout;
    // The first layout rasterises the glyphs and grows the buffers.
    engine::LayoutText(style, paragraph, 900.0f, 600.0f, layout);

    const std::uint64_t allocsBefore = testsupport::HeapAllocations();
    for (auto _ : state) {
        engine::LayoutText(style, paragraph, 900.0f, 600.0f, layout);
        benchmark::DoNotOptimize(layout.drawList().vertices.data());
        benchmark::ClobberMemory();
    }
    const std::uint64_t allocs = testsupport::HeapAllocations() - allocsBefore;

    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
    state.counters["glyphs"] = static_cast<double>(layout.drawList().vertices.size() / 4);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_Text_LayoutTaggedParagraph);
