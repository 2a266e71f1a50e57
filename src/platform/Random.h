// The run time's pseudo-random numbers, replaceable so that tests can script the sequence.
#pragma once

#include <functional>

namespace platform {

// A number in 0 .. range - 1; 0 when range is 0 or less.
int Random(int range);

// Tests replace the generator with a scripted one; nullptr restores the default generator.
void SetRandomSource(std::function<int(int range)> source);

class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::function<int(int range)> source) { SetRandomSource(std::move(source)); }
    ~ScopedRandomSource() { SetRandomSource(nullptr); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
};

}  // namespace platform
