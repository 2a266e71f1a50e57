// How the dataset layer tells many listeners: each one still listening hears it, even when an
// earlier one throws; the first exception goes on to the caller afterwards.
#pragma once

#include <algorithm>
#include <exception>
#include <vector>

namespace platform {

// `live` may change while the listeners run (they may attach or detach others).
template <class T, class F>
void NotifyEach(const std::vector<T*>& live, F&& notify)
{
    std::exception_ptr first;
    for (T* item : std::vector<T*>(live)) {
        if (std::find(live.begin(), live.end(), item) == live.end()) continue;
        try {
            notify(item);
        } catch (...) {  // kept for the caller, so that the listeners after this one still hear
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace platform
