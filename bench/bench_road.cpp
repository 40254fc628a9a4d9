// The road of one record through the real main window, from the X-T page's
// load button to the X-F page: reading the SEG-2 file and showing it, the
// 2-D transform of the band, the extraction and the dispersion curves with
// the X-F page's drawing, as the page messages' handlers run them. The
// ridge picking in between is the user's, not timed.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "dispersion/ui/LVMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/core/parallel.h"
#include "shell/KVMDFrm.h"
#include "tests/support/paths.h"
#include "tests/support/road.h"
#include "tests/support/synth_records.h"

namespace {

void BM_RoadToXF(benchmark::State& state) {
    // The accepted file dialog makes the record's folder current; the
    // folder goes with this run.
    struct KeepDir {
        std::string dir = kvd::GetCurrentDir();
        ~KeepDir() { kvd::SetCurrentDir(dir); }
    } keep;
    kvdtest::TempDir dir;
    kvdtest::SynthLayout L;
    L.Nch = 24;
    L.Tsz = 1500;
    kvdtest::SynthWave wave;
    wave.c = kvdtest::DispersiveC;
    const std::string path = dir.file("road24.sg2");
    if (!kvdtest::WriteSeg2Record(*kvdtest::MakeRecord(L, {wave}), path)) {
        state.SkipWithError("cannot write the record");
        return;
    }
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs dlgs;
    kvd::TKVMForm w;
    w.resize(1024, 720);
    w.show();
    QApplication::processEvents();
    kvdtest::Road road(w, dlgs);
    // Arg: the worker pool's threads (0: as many as the machine has).
    const int keptThreads = state.range(0) > 0 ? kvd::SetParallelThreads(static_cast<int>(state.range(0)))
                                               : kvd::SetParallelThreads(0);
    for (auto _ : state) {
        road.Load(path);
        road.HandBand(4);
        state.PauseTiming();
        road.PickAlong(2.0, 60.0, kvdtest::DispersiveC);
        state.ResumeTiming();
        road.Extract();
        road.HandToXF();
        if (!w.LVMntForm->Fdata || msgs.count() != 0) {
            state.SkipWithError(msgs.count() ? msgs.entries()[0].text.c_str()
                                             : "the road stopped before the X-F page");
            break;
        }
    }
    state.counters["threads"] = kvd::ParallelThreads();
    kvd::SetParallelThreads(keptThreads);
}
BENCHMARK(BM_RoadToXF)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
