/*
 * Runs lists of upgrade steps against the fixture's database and checks which of them ran and what
 * stamp is stored afterwards. A step writes its own stamp into the log table, and the tests read
 * those notes back in id order beside the stored stamp. Steps run in list order, not date order,
 * and the stamp moves on only as far as no unfinished step would be passed over by the next run.
 */
#include "foundation/db/dbo.h"
#include "foundation/schema/upgrade.h"
#include "tests/support/program_fixture.h"

#include <gtest/gtest.h>

using namespace tarv;
using foundation::UpgradeStep;

namespace {

class UpgradeTest : public test::ProgramFixture {
protected:
    // As an account set that no step has run on yet.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        foundation::execSql(db(), QStringLiteral("UPDATE qvd_xtcs SET cs_employdate=''"));
    }
    // A step that notes its run in the operator log, so a rolled-back run leaves no note.
    UpgradeStep step(const char* stamp, const char* stores = "")
    {
        // The lambda reads failing when the step runs, not when it is built, so a test may set or
        // clear it after making the list. It keeps the stamp pointer, so that text must outlive
        // the step, as a literal does.
        return {QString::fromLatin1(stamp), QString::fromLatin1(stores), [this, stamp](foundation::Db& db, const foundation::Session&) {
                    foundation::execSql(db, QStringLiteral("INSERT INTO qvd_log (log_note) VALUES (?)"), {QString::fromLatin1(stamp)});
                    // Thrown after the insert, so a missing note proves that the insert was rolled
                    // back.
                    if (failing == QLatin1String(stamp)) throw foundation::DbError(QStringLiteral("step failed"));
                }};
    }
    QStringList notes()
    {
        QStringList list;
        foundation::RowSet rs = foundation::openSelect(db(), QStringLiteral("SELECT log_note FROM qvd_log ORDER BY id"));
        while (rs.next()) list << rs.text(QStringLiteral("log_note"));
        return list;
    }
    QString stamp() { return foundation::storedUpgradeStamp(db()); }

    foundation::Session s;
    QString failing;
};

TEST_F(UpgradeTest, StepsRunOnceInTheirOrder)
{
    ASSERT_EQ(stamp(), QString());
    const std::vector<UpgradeStep> steps = {step("2013-10-31"), step("2020-02-13"), step("2020-02-12"),
                                            step("2021-06-14", "2021-06-15")};
    foundation::upgradeSchema(db(), s, steps);
    EXPECT_EQ(notes(), (QStringList{"2013-10-31", "2020-02-13", "2020-02-12", "2021-06-14"}));
    EXPECT_EQ(stamp(), QStringLiteral("2021-06-15"));

    foundation::upgradeSchema(db(), s, steps);
    EXPECT_EQ(notes().size(), 4);
}

TEST_F(UpgradeTest, AFailingStepLeavesNothingAndItsStampUnmoved)
{
    const std::vector<UpgradeStep> steps = {step("2013-10-31"), step("2014-01-01"), step("2014-01-02")};
    failing = QStringLiteral("2014-01-01");
    EXPECT_THROW(foundation::upgradeSchema(db(), s, steps), foundation::DbError);
    EXPECT_EQ(notes(), QStringList{"2013-10-31"});
    EXPECT_EQ(stamp(), QStringLiteral("2013-10-31"));

    failing.clear();
    foundation::upgradeSchema(db(), s, steps);
    EXPECT_EQ(notes(), (QStringList{"2013-10-31", "2014-01-01", "2014-01-02"}));
    EXPECT_EQ(stamp(), QStringLiteral("2014-01-02"));
}

TEST_F(UpgradeTest, AFailedStepStandingBeforeAnEarlierStampIsNotSkippedLater)
{
    const std::vector<UpgradeStep> steps = {step("2020-02-13"), step("2020-02-12"), step("2020-02-22")};
    failing = QStringLiteral("2020-02-12");
    EXPECT_THROW(foundation::upgradeSchema(db(), s, steps), foundation::DbError);
    EXPECT_LT(stamp(), QStringLiteral("2020-02-12"));

    failing.clear();
    foundation::upgradeSchema(db(), s, steps);
    // 2020-02-13 is noted twice: its first run was kept, but the stamp stayed below 2020-02-12, so
    // the next run starts with it again. A step listed ahead of an earlier-dated one must
    // therefore bear running twice.
    EXPECT_EQ(notes(), (QStringList{"2020-02-13", "2020-02-13", "2020-02-12", "2020-02-22"}));
    EXPECT_EQ(stamp(), QStringLiteral("2020-02-22"));
}

} // namespace
