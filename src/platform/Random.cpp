/*
 * Random answers from a source set by SetRandomSource when there is one, else from one mt19937
 * shared by every call and seeded once from std::random_device.
 */
#include "platform/Random.h"

#include <random>

namespace platform {

namespace {

std::function<int(int)>& RandomSource()
{
    static std::function<int(int)> source;
    return source;
}

std::mt19937& Generator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

int Random(int range)
{
    if (range <= 0) return 0;
    // A set source gets the range as given, and its answer is returned unchecked.
    if (const auto& source = RandomSource()) return source(range);
    return std::uniform_int_distribution<int>(0, range - 1)(Generator());
}

void SetRandomSource(std::function<int(int)> source) { RandomSource() = std::move(source); }

}  // namespace platform
