// One present of the 800 x 600 phone screen as the shell's paint does it
// (the window's present: texture upload, scaled copy, show; or OpenGL's),
// at its own size and filling a 1920 x 1080 screen, beside one memcpy of the same
// frame, and the comparison that spares an unchanged frame its present. Items are frames; bytes
// are those of the phone screen.
//
// It runs on whatever display SDL finds: SDL_VIDEODRIVER=dummy gives SDL's
// software renderer, a DISPLAY the real one. Where the renderer waits for
// the display's refresh, SDL_RENDER_VSYNC=0 measures the work alone. For
// ratios, run with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true
// --benchmark_report_aggregates_only=true and compare the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "TarvokinEmu/gl/GLMaster.h"
#include "platform/GlRenderer.h"
#include "platform/SdlWindowSystem.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

std::vector<std::uint32_t> frame() {
    std::vector<std::uint32_t> pixels(kPixels);
    std::mt19937 rng(7);
    for (auto& p : pixels) p = 0xFF000000u | (rng() & 0xFFFFFFu);
    return pixels;
}

// The window, made once on this thread, which becomes its event thread.
platform::Window* window() {
    static std::unique_ptr<platform::SdlWindowSystem> system;
    static std::unique_ptr<platform::Window> made;
    static bool tried = false;
    if (!tried) {
        tried = true;
        try {
            system = std::make_unique<platform::SdlWindowSystem>();
            platform::WindowSystem::install(system.get());
            system->events().attachCurrentThread();
            made = system->createWindow();
            made->setOuterSize(kWidth, kHeight);
            made->show();
        } catch (const std::exception&) {
            made.reset();
        }
    }
    return made.get();
}

void BM_MemcpyFrame(benchmark::State& state) {
    const auto src = frame();
    std::vector<std::uint32_t> dst(kPixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kPixels * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPixels * sizeof(std::uint32_t)));
}
BENCHMARK(BM_MemcpyFrame);

// What an unchanged frame costs the shell instead of a present: comparing
// it with the last frame shown.
void BM_CompareFrame(benchmark::State& state) {
    const auto a = frame(), b = frame();
    for (auto _ : state) benchmark::DoNotOptimize(std::equal(a.begin(), a.end(), b.begin()));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPixels * sizeof(std::uint32_t)));
}
BENCHMARK(BM_CompareFrame);

// What the shell's paint costs a frame: the 800 x 600 screen handed to the
// window, which uploads it and scales it into its place. Arg 0 shows it as
// it is; arg 1 fills a 1920 x 1080 full screen (1440 x 1080, filtered,
// black bars left and right), as the game starts on such a display; arg 2
// is the same screen unscaled in its middle, as full screen used to be.
void BM_PresentFrame(benchmark::State& state) {
    platform::Window* w = window();
    if (!w) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    w->setOuterSize(mode ? 1920 : kWidth, mode ? 1080 : kHeight);
    const platform::PresentTarget targets[] = {
        {0, 0, kWidth, kHeight, false}, {240, 0, 1440, 1080, true}, {560, 240, kWidth, kHeight, false}};
    const platform::PresentTarget target = targets[mode];
    const auto src = frame();
    for (auto _ : state) w->present(src.data(), kWidth, kHeight, target);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPixels * sizeof(std::uint32_t)));
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same through OpenGL (-3d): a frame drawn into the screen texture is
// shown by the next upkeep, scaled into its place. Args as above: its own
// size, filling a 1920 x 1080 full screen, and unscaled in its middle. Its own window, so
// that the window path's renderer does not share it.
void BM_PresentFrameOpenGl(benchmark::State& state) {
    static std::unique_ptr<platform::Window> made;
    if (!made && window()) {
        try {
            made = platform::WindowSystem::current().createWindow();
            made->setOuterSize(kWidth, kHeight);
            made->show();
            TarvokinEmu::gl::GLMaster::initialise(*made, kWidth, kHeight);
        } catch (const std::exception& e) {
            made.reset();
            state.SkipWithError(e.what());
            return;
        }
    }
    if (!made) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    made->setOuterSize(mode ? 1920 : kWidth, mode ? 1080 : kHeight);
    const platform::PresentTarget targets[] = {
        {0, 0, kWidth, kHeight, false}, {240, 0, 1440, 1080, true}, {560, 240, kWidth, kHeight, false}};
    TarvokinEmu::gl::GLMaster::place(targets[mode]);
    TarvokinEmu::gl::GLMaster::upkeep();
    for (auto _ : state) {
        TarvokinEmu::gl::GLMaster::frameDrawn(nullptr);
        TarvokinEmu::gl::GLMaster::upkeep();
    }
    platform::GlRenderer::finish();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPixels * sizeof(std::uint32_t)));
}
BENCHMARK(BM_PresentFrameOpenGl)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
