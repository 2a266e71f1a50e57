// The fuelling-value wrappers the pump panel calls for the money value of a fuelling.
#pragma once

namespace qel {

long double TruncateValue(int n, long double x);
// Rounded half away from zero with the default tolerance of a half.
long double RoundValue(int n, long double x);

}  // namespace qel
