/*
 * Passes the decimal count and value straight to the uKweUtils truncation and rounding helpers.
 */
#include "qel/SysUtilsQel.h"

#include "qel/uKweUtils.h"

namespace qel {

long double TruncateValue(int n, long double x) { return TruncateToDecimals(n, x); }

long double RoundValue(int n, long double x) { return RoundToDecimals(n, x, 0); }

}  // namespace qel
