#pragma once

#include <cstddef>

namespace QuarvelKitTests {

// The bytes the process has asked operator new for so far: a measure of the work a step does with what it gathers,
// which the suite's own operator new counts.
std::size_t allocatedBytes();

} // namespace QuarvelKitTests
