/*
 * Builds fixtures for the Z-V pages' tests. ModelCurve fills a ZVF record with fixed geometry,
 * asks the engine for the curve of a layer model, then strips the model so only the curve remains.
 * WriteResult lays such a record out field by field at the format's byte offsets, with a model
 * chosen separately.
 */
#include "tests/inversion/ui/zv_results.h"

#include <algorithm>
#include <cstdint>

#include "inversion/engine/ZVSInv.h"
#include "tests/support/zvf_builder.h"

namespace zvtest {

namespace off = kvdtest::zvfoff;

kvd::ZVFilRcd ModelCurve(const Layers& layers, int n, const std::string& name, float f0) {
    kvd::ZVFilRcd R;
    kvd::InitZVF(R);
    R.XTFlnm.set("/data/SHOT01.SG2");
    R.ZVFlnm.set(name);
    R.Trlm = 24;
    R.Tr1 = 1;
    R.Tr2 = 24;
    R.StkNTr = 24;
    R.Gsp = 2;
    R.Ofs = 2;
    R.dF = 1;
    R.minF = f0;
    // n frequencies in 1 Hz steps: n = 30 and f0 = 5 give 5 to 34 Hz.
    R.maxF = f0 + static_cast<float>(n - 1);
    // The layers sit in R only while GetFilVcN computes the curve from them.
    R.Lyrlm = static_cast<std::int32_t>(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        R.Vb[i] = layers[i].first;
        R.Th[i] = layers[i].second;
    }
    kvd::FVMtxRcd M;
    kvd::TFRaylCal().GetFilVcN(R, M);
    // Cleared again, so the returned record holds no model.
    R.Lyrlm = 0;
    std::fill(std::begin(R.Vb), std::end(R.Vb), 0.0f);
    std::fill(std::begin(R.Th), std::end(R.Th), 0.0f);
    R.FVlm = M.Vlm;
    // Row 0 of the matrix holds frequencies and row 1 velocities.
    R.Fq = M.VrM[0];
    R.Vr = M.VrM[1];
    R.minV = *std::min_element(R.Vr.begin(), R.Vr.end());
    R.maxV = *std::max_element(R.Vr.begin(), R.Vr.end());
    return R;
}

void WriteResult(const std::string& path, const kvd::ZVFilRcd& R, const Layers& model) {
    kvdtest::ZvfBytes b;
    b.Str(off::XTFlnm, R.XTFlnm.str()).Str(off::ZVFlnm, R.ZVFlnm.str());
    b.I32(off::Trlm, R.Trlm).I32(off::Tr1, R.Tr1).I32(off::Tr2, R.Tr2).I32(off::StkNTr, R.StkNTr);
    b.F32(off::Gsp, R.Gsp)
        .F32(off::Ofs, R.Ofs)
        .F32(off::dF, R.dF)
        .F32(off::minF, R.minF)
        .F32(off::maxF, R.maxF);
    b.F32(off::minV, R.minV).F32(off::maxV, R.maxV);
    // The layer count comes from model, not from R, so one curve can be written with or without
    // layers.
    b.I32(off::Lyrlm, static_cast<std::int32_t>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i)
        b.F32(off::Vb + 4 * i, model[i].first).F32(off::Th + 4 * i, model[i].second);
    b.Points(R.Fq, R.Vr).WriteTo(path);
}

}  // namespace zvtest
