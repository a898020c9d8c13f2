/*
 * Checks the two ways a process failure is built, from an exit status with both outputs and from a
 * completion that carried no data; both share one domain.
 */
#include "QuarvelTool/Controllers/ProcessManagerError.hpp"

#include <gtest/gtest.h>

using quarveltool::ProcessManagerError;

TEST(ProcessManagerError, CarriesTheStatusAndTheOutputsThatAreText) {
    // The byte 0xFF never occurs in UTF-8, so the error output is not text and its key is left out
    // of the user info.
    auto error = ProcessManagerError::processFailed(3, "partial output", "bad \xFF bytes");

    EXPECT_EQ(error.domain(), "io.quarvel.osx.errorDomain.ProcessManager");
    EXPECT_EQ(error.code(), 3);
    EXPECT_EQ(error.message(), "Process failed.");
    EXPECT_EQ(std::get<long long>(error.userInfo().at("code")), 3);
    EXPECT_EQ(error.standardOutputString(), "partial output");
    EXPECT_FALSE(error.standardErrorString());
    EXPECT_EQ(error.userInfo().count("standardErrorString"), 0u);
}

TEST(ProcessManagerError, ReportsACompletionWithoutData) {
    auto error = ProcessManagerError::noDataReturned();

    EXPECT_EQ(error.domain(), "io.quarvel.osx.errorDomain.ProcessManager");
    EXPECT_EQ(error.code(), -135);
    EXPECT_EQ(error.message(), "No data returned from process");
    EXPECT_FALSE(error.standardOutputString());
}
