// Cost of one SendEvent to 1, 3 and 16 listeners, the path of every click, value change and timer tick.
//
// Run: build/x86_64/bench/notify/bench_notify (no X server needed)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "vrel/gui/SControl.h"
#include "vrel/gui/SEvent.h"

using vrel::gui::SControl;
using vrel::gui::SEvent;

namespace {

class Listener : public SControl {
public:
    void ParseEvent(SEvent* e) override { benchmark::DoNotOptimize(received += e->a); }
    int received = 0;
};

void SendEvent(benchmark::State& state)
{
    SControl sender;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<Listener>());
        sender.AddEventListener(listeners.back().get(), vrel::gui::eventValueChange);
    }
    for (auto _ : state)
        sender.SendEvent(vrel::gui::eventValueChange, 1, 0, 0.0f, nullptr, &sender, nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(SendEvent)->Arg(1)->Arg(3)->Arg(16);

BENCHMARK_MAIN();
