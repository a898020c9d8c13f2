#include "Platform/OperationQueue.hpp"

#include "Support/RefusedStarts.hpp"

#include <gtest/gtest.h>

#include <new>

namespace {

// A thread refused after others have started must leave the queue's constructor as an exception, the threads it did
// start stopped, rather than end the process.
TEST(OperationQueueTests, aQueueWhoseThreadsCannotAllStartIsAShortageOfMemory) {
    for (int allowedStarts : {0, 1, 3}) {
        SCOPED_TRACE(allowedStarts);
        fixture::RefusedThreadStarts refused(allowedStarts);

        EXPECT_THROW(platform::OperationQueue(4), std::bad_alloc);
        EXPECT_EQ(refused.refused(), 1) << "stops at the first thread refused";
        EXPECT_EQ(refused.running(), 0) << "leaves no thread it started running";
    }
}

} // namespace
