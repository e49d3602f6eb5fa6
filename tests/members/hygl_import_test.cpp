/*
 * Runs the member import wizard from a workbook to its summary and checks what it reports and what
 * it stores: members, row statuses and the movements for imported balances. importRows writes the
 * sheet, walks the wizard's steps in order and leaves the row results in statuses, which the tests
 * read together with the notices and the tables. Two tests go without the wizard: one maps the
 * captions of the template file to fields, the other reads single cells as dates.
 */
#include "tests/members/members_fixture.h"

#include "foundation/db/record.h"
#include "members/hygl_import.h"
#include "shell/formregistry.h"
#include "shell/passwords.h"
#include "tests/support/workbooks.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class MemberImportTest : public MemberFormsFixture {
protected:
    // Runs the wizard over the rows (captions first) up to its summary.
    void importRows(const QList<QStringList>& rows, bool autoNumber, bool uniqueNames, const std::function<void(TF_Hygl_Import&)>& rowStep = {})
    {
        const QString path = dir.filePath(QStringLiteral("members.xlsx"));
        writeWorkbook(path, rows);
        auto* wizard = forms->form<TF_Hygl_Import>(QStringLiteral("TF_Hygl_Import"));
        wizard->show();
        // The calls follow the wizard's steps: both options are set before the first Next, and the
        // file is opened before the second.
        wizard->chkAutoNo->setChecked(autoNumber);
        wizard->chkUniqueName->setChecked(uniqueNames);
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        // Set before the click on btnOpen, because that click opens the file dialog and waits for
        // its answer. The reference cast throws if some other dialog turns up.
        dialogs.drive([&](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(path);
            return QDialog::Accepted;
        });
        QTest::mouseClick(wizard->btnOpen, Qt::LeftButton);
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        // Runs once the rows are loaded and before they are imported, the point at which a test
        // can still deselect one.
        if (rowStep) rowStep(*wizard);
        QTest::mouseClick(wizard->btnImport, Qt::LeftButton);
        EXPECT_FALSE(wizard->isVisible()) << "the wizard closes after its summary";
        statuses.clear();
        // Joins each row's status number and text. The tests below meet 2 for a row imported as it
        // stands, 1 for one imported with a default filled in, and 3 for a refused one.
        for (const auto& r : wizard->rows()) statuses << QString::number(int(r.status)) + QLatin1Char(' ') + r.statusText;
    }
    // Reads columns of the member with this name as one text. The name is bound, but columns is
    // pasted into the SQL, so it may be an expression joined with ||; a single NULL among its
    // parts makes the whole text NULL.
    QString member(const QString& name, const char* columns)
    {
        return scalar(QStringLiteral("SELECT %1 FROM qvd_hyxx WHERE hy_name=?").arg(QLatin1String(columns)), {name});
    }
    QTemporaryDir dir;
    QStringList statuses;
};

TEST_F(MemberImportTest, TheTemplateMapsAllSixteenColumns)
{
    const QString path = folder->file(QStringLiteral("模板文件/会员信息模板.xlsx"));
    const std::unique_ptr<platform::Workbook> book = platform::openWorkbook(path);
    const platform::SheetTable sheet = book->readSheet(book->sheetNames().value(0));
    // The fields compared below follow the order of the captions, so the 16 captions have to give
    // 16 mapped fields, each of them already selected.
    ASSERT_EQ(sheet.captions.size(), 16);
    const std::vector<foundation::MappingRow> mapping = foundation::buildImportMapping(db(), QStringLiteral("qvd_hyxx"), sheet.captions);
    QStringList fields;
    for (const auto& m : mapping) {
        EXPECT_TRUE(m.selected) << m.caption.toStdString();
        fields << m.field;
    }
    EXPECT_EQ(fields, (QStringList{"hy_bh", "hy_name", "hy_mm", "hy_sex", "hy_sr", "hy_jf", "hy_zhje", "hy_zje", "hy_jrrq", "hy_dwzy",
                                   "hy_mobile", "hy_tele", "hy_email", "hy_zjlx", "hy_zjhm", "hy_address"}));
}

TEST_F(MemberImportTest, AutomaticNumbersCellsDatesNotesAndCounts)
{
    // This card exists before the import, so automatic numbering goes on with 100121, 100122 and
    // 100123.
    addMember(QStringLiteral("100120"));
    importRows({{"会员姓名", "性别", "会员积分", "出生日期", "加入日期", "会员密码", "移动电话"},
                {"甲", "女", "120", "43831", "2020/1/5", "pw1", "13800000000"},
                {"乙", "", "abc", "2020-01-05", "", "", ""},
                {"丙", "男", "", "5月5日", "20200105", "", ""}},
               true, false);
    // Rows imported with a remark count as successes, so all 3 are reported as imported.
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入3条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    // The cell 43831 is a day count and is stored as 2020-01-01. The 120 points go into both hy_jf
    // and hy_zjf.
    EXPECT_EQ(member(QStringLiteral("甲"), "hy_bh||' '||hy_sex||' '||hy_jf||' '||hy_zjf||' '||hy_sr||' '||hy_jrrq||' '||hy_mobile"),
              QStringLiteral("100121 女 120.0 120.0 2020-01-01 2020-01-05 13800000000"));
    // Points that are no number, here abc, become 0 and do not stop the row; a missing join date
    // becomes the day of the import.
    EXPECT_EQ(member(QStringLiteral("乙"), "hy_bh||' '||hy_sex||' '||hy_jf||' '||hy_sr||' '||hy_jrrq"),
              QStringLiteral("100122 男 0.0 2020-01-05 2026-12-15"));
    // A birthday that reads as no date takes the default one.
    EXPECT_EQ(member(QStringLiteral("丙"), "hy_bh||' '||hy_sr||' '||hy_jrrq"), QStringLiteral("100123 1996-12-15 2020-01-05"));
    // A row shows one remark at most here: 乙 reports its sex only, though its points and join date
    // were replaced as well.
    EXPECT_EQ(statuses, (QStringList{"2 导入成功", "1 性别为空，将使用默认性别!", "1 生日为空，将使用默认日期!"}));

    const QString stored = member(QStringLiteral("甲"), "hy_mm");
    EXPECT_NE(stored, QStringLiteral("pw1"));
    // The password is kept as a hash, so it is checked by matching and not by comparing texts.
    EXPECT_EQ(shell::matchPassword(stored, QStringLiteral("pw1")), shell::PasswordMatch::Hashed);
    EXPECT_EQ(member(QStringLiteral("乙"), "hy_mm"), QString());
}

TEST_F(MemberImportTest, RefusedAndCancelledRowsAddUp)
{
    addMember(QStringLiteral("K1"));
    // The row index counts from 0 without the captions, so 4 is K5. K1 is refused for its card,
    // and K3 for its name, which K2 has taken one row earlier.
    importRows({{"会员卡号", "会员姓名"}, {"K1", "甲"}, {"K2", "乙"}, {"K3", "乙"}, {"K4", "丁"}, {"K5", "戊"}}, false, true,
               [](TF_Hygl_Import& w) { w.setRowSelected(4, false); });
    EXPECT_EQ(statuses.mid(0, 4), (QStringList{"3 导入失败,会员卡号不能重复!", "1 性别为空，将使用默认性别!",
                                              "3 导入失败,会员名称已经存在!", "1 性别为空，将使用默认性别!"}));
    // The three outcomes have to add up to the rows of the sheet: 2 + 2 + 1 = 5.
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n取消导入1条"));
    // The K1 found here is the member added at the start, since its row of the sheet was refused.
    // K3 and K5 leave nothing behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(hy_bh) FROM (SELECT hy_bh FROM qvd_hyxx WHERE hy_sn<>'100001' ORDER BY id)")), QStringLiteral("K1,K2,K4"));
}

TEST_F(MemberImportTest, ImportedStoredValueGetsItsOpeningMovement)
{
    addMember(QStringLiteral("K1"));
    // K1 is refused for its card and gets no movement in spite of its 50. An amount of 0 or abc
    // lets the member in but writes no movement, which leaves K2 and K6.
    importRows({{"会员卡号", "会员姓名", "卡内金额"}, {"K1", "甲", "50"}, {"K2", "乙", "120.5"}, {"K3", "丙", ""}, {"K4", "丁", "0"},
                {"K5", "戊", "abc"}, {"K6", "己", "30"}},
               false, false);
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入5条\r\n\r\n失败1条\r\n\r\n取消导入0条"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(hy_bh||':'||xf_je, ' ') FROM (SELECT b.hy_bh, a.xf_je FROM qvd_hyxf a"
                                    " JOIN qvd_hyxx b ON a.hy_sn=b.hy_sn ORDER BY a.id)")),
              QStringLiteral("K2:120.5 K6:30.0"));
    // Every member's movements add up to the balance it was imported with.
    EXPECT_EQ(count(QStringLiteral("qvd_hyxx a"), QStringLiteral("abs(coalesce(a.hy_zhje, 0) - (SELECT coalesce(sum(xf_je+xf_yhje), 0)"
                                                                 " FROM qvd_hyxf f WHERE f.hy_sn=a.hy_sn))>0.0000005")),
              0);
    ASSERT_EQ(count(QStringLiteral("qvd_hyxf")), 2);
    // The lowest id is the movement of K2, the first row that has one.
    const foundation::Record m = foundation::readRecord(db(), QStringLiteral("SELECT * FROM qvd_hyxf ORDER BY id LIMIT 1"));
    // The number carries the day of the import as yymmdd after XF: 2026-12-15 gives 261215.
    EXPECT_TRUE(m.text(QStringLiteral("gl_djh")).startsWith(QStringLiteral("XF261215"))) << m.text(QStringLiteral("gl_djh")).toStdString();
    EXPECT_EQ(m.text(QStringLiteral("xf_zt")), QStringLiteral("会员导入"));
    EXPECT_EQ(m.text(QStringLiteral("xf_note")), QStringLiteral("导入会员信息时的卡内金额"));
    EXPECT_EQ(m.text(QStringLiteral("xf_rq")), QStringLiteral("2026-12-15 10:00:00"));
    EXPECT_EQ(m.text(QStringLiteral("a_name")), s.operatorName);
    // The amount stands in xf_je; these three other amount fields add up to 0.
    EXPECT_DOUBLE_EQ(m.number(QStringLiteral("xf_xj")) + m.number(QStringLiteral("xf_yhje")) + m.number(QStringLiteral("hs_zsje")), 0);
    // Brought over, not paid in today: the cash journal does not see it.
    EXPECT_EQ(count(QStringLiteral("qvd_xjyh")), 0);
}

TEST(MemberImportDates, TheFormsASheetGivesADateIn)
{
    // A null in stored marks a cell that is no date. 43831 is a day count, while the eight digits
    // of 20200105 are read as year, month and day. 43831.5 loses its half day, and 2020/2/30 has
    // the form of a date but is no day of the calendar.
    const struct { const char* cell; const char* stored; } cases[] = {
        {"43831", "2020-01-01"},      {"43831.5", "2020-01-01"}, {"2020/1/5", "2020-01-05"}, {"2020.1.5", "2020-01-05"},
        {"2020-01-05 00:00:00", "2020-01-05"}, {"20200105", "2020-01-05"}, {" 1985-12-31 ", "1985-12-31"},
        {"", nullptr},                {"5月5日", nullptr},        {"2020/2/30", nullptr},     {"abc", nullptr}, {"-3", nullptr},
    };
    for (const auto& c : cases) {
        // A missing result becomes the word none, so found and refused dates are compared in the
        // same way, and a failure names the cell.
        const std::optional<QString> d = importDate(QString::fromUtf8(c.cell));
        EXPECT_EQ(d.value_or(QStringLiteral("none")), c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("none")) << c.cell;
    }
}

} // namespace
} // namespace tarv::test
