/*
 * Checks how a document moves to another date and gets the number that goes with it. The dialog
 * proposes a number from the document's prefix and the chosen day, changeDocumentDate opens it and
 * hands back number and date, and takeModiDateResult checks at the end whether the number is still
 * free. Dialog and opener share s.formCallerKind: saving sets it to 1, and the opener empties it
 * before the dialog and again afterwards. The tests run with the clock fixed on 2026-03-10, so
 * which dates lie in the future does not depend on the day they run.
 */
#include "shell/modidate.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

class ModiDateFixture : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Today matches the date inside the sample numbers: 2026-03-12 lies ahead and raises the
        // question, 2021-03-05 lies behind and does not.
        s.clock.fixed = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        // Taken from the same forms object that changeDocumentDate gets, so the widgets used here
        // are those of the dialog it shows. The fixture does not own the pointer.
        dialog = forms->form<shell::TF_ModiDate>(QStringLiteral("TF_ModiDate"));
        // A fatal failure in SetUp keeps the test body from running with a null dialog.
        ASSERT_NE(dialog, nullptr);
    }
    QString shownDate() const { return dialog->dateCg->date().toString(QStringLiteral("yyyy-MM-dd")); }
    void pickDate(const char* date) { dialog->dateCg->setDate(QDate::fromString(QString::fromLatin1(date), Qt::ISODate)); }

    shell::TF_ModiDate* dialog = nullptr;
};

using ModiDateTest = ModiDateFixture;

TEST_F(ModiDateTest, SavingWithoutTouchingTheDateHandsBackNumberAndDate)
{
    // A leftover from an earlier caller, which must not be taken for a save.
    s.formCallerKind = QStringLiteral("stale");
    QString kindAfterSave;
    dialogs.drive([&](QDialog& d) {
        EXPECT_TRUE(s.formCallerKind.isEmpty()); // the opener's first step cleared it
        QTest::keyClick(dialog->dateCg, Qt::Key_F5);
        // Read while the dialog is still open, because the opener has emptied the value by the
        // time it returns.
        kindAfterSave = s.formCallerKind;
        // Passes on the result the key press left on the dialog, so the outcome is the dialog's
        // own and not the driver's.
        return d.result();
    });
    const auto moved = shell::changeDocumentDate(*forms, db(), s, QStringLiteral("CF26031010003"), QStringLiteral("2026-03-10"));

    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TF_ModiDate")});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改开单日期"));
    EXPECT_EQ(kindAfterSave, QStringLiteral("1"));
    ASSERT_TRUE(moved);
    // The date is unchanged, so the document keeps its number and does not move on to the next one
    // of that day.
    EXPECT_EQ(moved->number, QStringLiteral("CF26031010003"));
    EXPECT_EQ(moved->date, QStringLiteral("2026-03-10"));
    EXPECT_TRUE(s.formCallerKind.isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(ModiDateTest, EscapeHandsBackNothing)
{
    dialogs.drive([&](QDialog& d) {
        // The date is changed first, so Escape has a real change to throw away.
        pickDate("2021-03-05");
        QTest::keyClick(dialog->dateCg, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(shell::changeDocumentDate(*forms, db(), s, QStringLiteral("CF26031010003"), QStringLiteral("2026-03-10")));
    EXPECT_TRUE(s.formCallerKind.isEmpty());
}

TEST_F(ModiDateTest, ADateAfterTodayAsksAndNoPutsTheRememberedDateBack)
{
    dialog->setDocument(QStringLiteral("CF26031010003"), QStringLiteral("2026-03-10"));
    // The answer is set before the date, because the question is asked while the date is being
    // set.
    messages.no();
    pickDate("2026-03-12");
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("您选择的日期：2026-03-12，\r\n\r\n大于计算机的当前日期：2026-03-10，\r\n\r\n确认继续吗？")});
    // After a no, both the date and the number are those given to setDocument.
    EXPECT_EQ(shownDate(), QStringLiteral("2026-03-10"));
    EXPECT_EQ(dialog->gldjh->text(), QStringLiteral("CF26031010003"));

    messages.yes();
    pickDate("2026-03-12");
    // No line of 2026-03-12 is stored, so the number is CF, 260312 and the day's first ending,
    // 10001.
    EXPECT_EQ(dialog->gldjh->text(), QStringLiteral("CF26031210001"));
    pickDate("2026-03-10");
    // Back on the original date the document gets its own number again, not a newly counted one.
    EXPECT_EQ(dialog->gldjh->text(), QStringLiteral("CF26031010003"));
}

// A document number, an optional line stored beforehand, and the number expected after the move to
// 2021-03-05.
struct ProposalCase {
    const char* name;
    const char* number;
    const char* stored; // a line of that day already, or nullptr
    const char* proposal;
};
TARV_PRINTS_AS_NAME(ProposalCase)

class ModiDateProposalTest : public ModiDateFixture, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ModiDateProposalTest, TheNumberFollowsThePrefixAndTheNewDate)
{
    const ProposalCase& c = GetParam();
    // Stored before the date is picked, because picking it makes the dialog look for the next
    // number.
    if (c.stored) execSql(db(), QString::fromUtf8(c.stored));
    dialog->setDocument(QString::fromLatin1(c.number), QStringLiteral("2026-03-10"));
    pickDate("2021-03-05");
    EXPECT_EQ(dialog->gldjh->text(), QString::fromLatin1(c.proposal));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The next number is one above the highest stored for that prefix and day: PD21030510009 gives
// PD21030510010, and an empty day gives 10001. Each prefix counts in its own table, so a CF number
// lying in qvd_kbsp changes nothing for CF. A prefix the dialog does not know keeps its number,
// whatever the date.
INSTANTIATE_TEST_SUITE_P(ModiDate, ModiDateProposalTest, ::testing::Values(
    ProposalCase{"split", "CF26031010003", nullptr, "CF21030510001"},
    ProposalCase{"bundle_after_a_stored_line", "KB26031010001", "INSERT INTO qvd_kbsp (gl_djh) VALUES ('KB21030510004')", "KB21030510005"},
    ProposalCase{"purchase_receipt_numbers_its_lines_in_j_sn", "CJ26031010001",
                 "INSERT INTO qvd_jhsp (j_sn) VALUES ('CJ21030510002')", "CJ21030510003"},
    ProposalCase{"loss", "BS26031010001", nullptr, "BS21030510001"},
    ProposalCase{"overflow", "BY26031010001", nullptr, "BY21030510001"},
    ProposalCase{"transfer", "DB26031010001", nullptr, "DB21030510001"},
    ProposalCase{"stocktake", "PD26031010001", "INSERT INTO qvd_kcpdsp (gl_djh) VALUES ('PD21030510009')", "PD21030510010"},
    ProposalCase{"lending", "JH26031010001", nullptr, "JH21030510001"},
    ProposalCase{"purchase_order", "CD26031010001", "INSERT INTO qvd_cgsp (gl_djh) VALUES ('CD21030510002')", "CD21030510003"},
    ProposalCase{"goods_in", "RK26031010001", "INSERT INTO qvd_rksp (gl_djh) VALUES ('RK21030510001')", "RK21030510002"},
    ProposalCase{"another_kinds_line_does_not_count", "CF26031010003", "INSERT INTO qvd_kbsp (gl_djh) VALUES ('CF21030510004')",
                 "CF21030510001"},
    ProposalCase{"unknown_prefix_stays", "ZZ26031010001", nullptr, "ZZ26031010001"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the opener finds after the dialog: the save mark, who holds the proposed number by then,
// and the number it should hand back.
struct OpenerCase {
    const char* name;
    const char* callerKind;
    const char* takenBy; // operator holding the proposed number, or nullptr
    const char* number;  // handed back; nullptr: nothing
};
TARV_PRINTS_AS_NAME(OpenerCase)

class ModiDateOpenerTest : public ModiDateFixture, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(ModiDateOpenerTest, TheNumberTakenMeanwhileGivesWayToTheNextOne)
{
    const OpenerCase& c = GetParam();
    if (c.takenBy)
        execSql(db(), QStringLiteral("INSERT INTO qvd_cfsp (gl_djh, a_name) VALUES ('CF21030510001', ?)"), {QString::fromUtf8(c.takenBy)});
    // Set by hand, since no dialog runs here; 1 stands for a save and an empty value for leaving
    // without one.
    s.formCallerKind = QString::fromLatin1(c.callerKind);
    const auto moved = shell::takeModiDateResult(db(), s, QStringLiteral("CF26031010003"), QStringLiteral("CF21030510001"),
                                                 QStringLiteral("2021-03-05"));
    EXPECT_TRUE(s.formCallerKind.isEmpty());
    // Without a save there is nothing to compare, and reading the empty optional below would be
    // undefined.
    if (!c.number) {
        EXPECT_FALSE(moved);
        return;
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->number, QString::fromLatin1(c.number));
    EXPECT_EQ(moved->date, QStringLiteral("2021-03-05"));
}

// A number is given up only if another operator's lines hold it: 10001 then becomes 10002. Lines
// of admin, the operator of this session, leave it as it is.
INSTANTIATE_TEST_SUITE_P(ModiDate, ModiDateOpenerTest, ::testing::Values(
    OpenerCase{"still_free", "1", nullptr, "CF21030510001"},
    OpenerCase{"taken_by_another_operator", "1", "小王", "CF21030510002"},
    OpenerCase{"held_by_the_operators_own_lines", "1", "admin", "CF21030510001"},
    OpenerCase{"not_saved", "", "小王", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The number is looked up in the table of its own kind, here qvd_rksp instead of qvd_cfsp.
TEST_F(ModiDateTest, AGoodsInNumberTakenMeanwhileGivesWayToo)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_rksp (gl_djh, a_name) VALUES ('RK21030510001', '小王')"));
    s.formCallerKind = QStringLiteral("1");
    const auto moved = shell::takeModiDateResult(db(), s, QStringLiteral("RK26031010001"), QStringLiteral("RK21030510001"),
                                                 QStringLiteral("2021-03-05"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->number, QStringLiteral("RK21030510002"));
}

} // namespace
