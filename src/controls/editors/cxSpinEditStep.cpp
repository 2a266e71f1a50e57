#include "controls/editors/cxSpinEditStep.h"

#include <algorithm>
#include <cmath>

namespace cx {

namespace {

// The bound a value outside the range goes to, or nullopt when the step is not taken; nullopt with
// `handled` false when the value lies inside.
template <class T>
std::optional<T> StepFromOutside(T value, bool up, T min, T max, TcxSpinRangeMode mode, bool& handled)
{
    handled = true;
    const bool wraps = mode == TcxSpinRangeMode::srmWrap;
    if (value < min) {
        if (up) return min;
        return wraps ? std::optional<T>(max) : std::nullopt;
    }
    if (value > max) {
        if (!up) return max;
        return wraps ? std::optional<T>(min) : std::nullopt;
    }
    handled = false;
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> SpinIntStep(std::int64_t value, __int128 increment, bool up, std::int64_t min,
                                        std::int64_t max, TcxSpinRangeMode mode)
{
    if (min > max) std::swap(min, max);
    bool handled = false;
    const std::optional<std::int64_t> outside = StepFromOutside(value, up, min, max, mode, handled);
    if (handled) return outside;
    // 128 bits hold every sum and range size of 64-bit values; an increment past 2^100 changes no
    // clamped result and is cut there so that the sum cannot overflow.
    using Wide = __int128;
    constexpr Wide kLargest = Wide(1) << 100;
    const Wide target = Wide(value) + std::clamp(increment, -kLargest, kLargest);
    if (target >= min && target <= max) return std::int64_t(target);
    switch (mode) {
    case TcxSpinRangeMode::srmRefuse: return std::nullopt;
    case TcxSpinRangeMode::srmClamp: return target < min ? min : max;
    case TcxSpinRangeMode::srmWrap: break;
    }
    const Wide size = Wide(max) - min + 1;
    Wide offset = (target - min) % size;
    if (offset < 0) offset += size;
    return std::int64_t(Wide(min) + offset);
}

std::optional<double> SpinFloatStep(double value, double increment, bool up, double min, double max,
                                    TcxSpinRangeMode mode)
{
    if (std::isnan(value) || std::isnan(increment) || std::isnan(min) || std::isnan(max)) return std::nullopt;
    if (min > max) std::swap(min, max);
    bool handled = false;
    const std::optional<double> outside = StepFromOutside(value, up, min, max, mode, handled);
    if (handled) return outside;
    // Extended precision: the sum and the span of doubles near their extremes stay finite.
    using Wide = long double;
    const Wide target = Wide(value) + Wide(increment);
    if (target >= min && target <= max) return double(target);
    switch (mode) {
    case TcxSpinRangeMode::srmRefuse: return std::nullopt;
    case TcxSpinRangeMode::srmClamp: return target < min ? min : max;
    case TcxSpinRangeMode::srmWrap: break;
    }
    const Wide span = Wide(max) - Wide(min);
    if (span <= 0) return min;
    Wide offset = std::fmod(target - Wide(min), span);
    if (offset < 0) offset += span;
    // Rounding to double must not leave the range either.
    return std::clamp(double(Wide(min) + offset), min, max);
}

}  // namespace cx
