// One step of a spin editor's value within [Min, Max]: the arithmetic alone, for integer (Int64)
// and floating-point values. Nothing here overflows: differences saturate, and wrapping is
// computed in a wider type.
//
// Wrapping keeps every result in [Min, Max]: an integer value wraps modulo the number of values in
// the range (Max - Min + 1, up to 2^64 for the whole Int64 range), a floating-point value modulo
// Max - Min, however large the increment.
#pragma once

#include <cstdint>
#include <optional>

namespace cx {

// What a step that would leave the range does: nothing, stop at the bound, or wrap around.
enum class TcxSpinRangeMode { srmRefuse = 0, srmClamp = 1, srmWrap = 2 };

// The value after stepping `value` by `increment` (negative for the down buttons, `up` saying which
// direction the button points); nullopt when no step is taken. A value already outside the range
// goes to the bound in the button's direction (or, wrapping, to the far bound).
// The integer increment is wider than Int64: a step larger than the whole Int64 range still lands
// where the arithmetic puts it.
std::optional<std::int64_t> SpinIntStep(std::int64_t value, __int128 increment, bool up, std::int64_t min,
                                        std::int64_t max, TcxSpinRangeMode mode);
std::optional<double> SpinFloatStep(double value, double increment, bool up, double min, double max,
                                    TcxSpinRangeMode mode);

}  // namespace cx
