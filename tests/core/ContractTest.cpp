/*
 * Checks how failed contract checks surface: a hard one as a report and an exception, a soft one
 * as a report and a false result.
 */
#include "support/Reports.h"

namespace zel::test {

TEST(Contract, AHardFailureIsReportedThenThrownWithItsIdentifiers)
{
    const Reports reports;
    try {
        // The message joins the narrow text and the UTF-16 argument, so the ä must survive into
        // the report.
        raise<PreconditionException>({"No part ", "zel::Folder::part", "src/Folder", 12}, u"/ä");
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.message(), u"No part /ä");
        EXPECT_EQ(failure.function(), "zel::Folder::part");
        EXPECT_EQ(failure.path(), "src/Folder");
        EXPECT_EQ(failure.line(), 12u);
    }
    EXPECT_TRUE(reports.has(Reports::eException, "No part /ä"));
}

TEST(Contract, ASoftFailureNamesItsExpressionAndResult)
{
    const Reports reports;
    EXPECT_TRUE(contract::precondition(true, "p != 0", "0"));
    EXPECT_TRUE(reports.isEmpty());

    EXPECT_FALSE(contract::precondition(false, "p != 0", "0"));
    // No result is passed here, so the report ends in void, where the precondition's quotes its
    // "0".
    EXPECT_FALSE(contract::invariant(false, "q"));
    EXPECT_TRUE(
        reports.has(Reports::eError, "Contract Precondition violated: p != 0, function __func__ returning \"0\""));
    EXPECT_TRUE(reports.has(Reports::eError, "Contract Invariant violated: q, function __func__ returning void"));
}

} // namespace zel::test
