#pragma once

namespace quarveltool {

// Where an AsynchronousOperation is in its life.
enum class OperationState : int { ready = 0, executing = 1, finished = 2 };

} // namespace quarveltool
