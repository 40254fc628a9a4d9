#pragma once
// Results for the Z-V pages' tests: the fundamental-mode curve of a layer
// model computed by the engine, and ZVF files laid out byte by byte from
// the documented format.
#include <string>
#include <utility>
#include <vector>

#include "records/KVDFile.h"

namespace zvtest {

// (S velocity m/s, thickness m) of each layer, top first.
using Layers = std::vector<std::pair<float, float>>;

// The curve of `layers` at n frequencies from f0 Hz in 1 Hz steps, named
// `name`, with the band and geometry fields a page needs; no model in it.
kvd::ZVFilRcd ModelCurve(const Layers& layers, int n, const std::string& name, float f0 = 5.0f);

// Writes R as a ZVF file with `model` as its layers (empty: no model).
void WriteResult(const std::string& path, const kvd::ZVFilRcd& R, const Layers& model);

}  // namespace zvtest
