/*
 * Checks the query tab for stock losses and overflows together with its advanced search dialog.
 * The fixture writes documents straight into the tables under a fixed date, builds the tab on the
 * same database and session, and flattens the grid of the current view into one string for
 * comparison. View 0 lists documents, 1 sums by goods and 2 lists the document lines. A search
 * combines the kind, the period, the key and the filters returned by the advanced search callback,
 * and restart() puts these back to their starting values.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "stock/bsby_cx.h"
#include "stock/bsby_query.h"
#include "ui/document/stockquery.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tarv;
using namespace tarv::foundation;

// One goods line of a seeded document. The price is not given here: document() writes 2 for it.
struct DocLine {
    const char* goods;
    double qty;
    const char* note;
};

// Audited losses and overflows of December 2026, today being the 20th, in 100001 unless named.
class BsbyQueryTest : public test::StockFixture {
protected:
    // Session rights and clock are set before the tab is built from them. With today fixed at the
    // 20th, the default period takes in 1 to 20 December, so BS4 and BS5 fall just outside its two
    // ends.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        document("BS1", "2026-12-05", "破损", {{"G1", 2, "摔坏"}, {"G2", 1, ""}});
        document("BS2", "2026-12-20", "盘点库存报损", {{"G1", 3, "盘亏"}});
        // nullptr is stored as a NULL header note, which SQL comparisons treat differently from an
        // empty string. The loss summary without the stocktake must still count this document.
        document("BS3", "2026-12-10", nullptr, {{"G2", 4, "过期"}});
        document("BS4", "2026-11-30", "破损", {{"G1", 5, ""}});
        document("BS5", "2026-12-21", "破损", {{"G1", 6, ""}});
        document("BS6", "2026-12-06", "破损", {{"G1", 7, ""}}, 0);
        // An overflow carrying the stocktake note of the losses, there to show that the note does
        // not split the overflow summary.
        document("BY1", "2026-12-08", "盘点库存报损", {{"G1", 6, "多出"}});
        document("BY2", "2026-12-12", "盘盈", {{"G2", 2, ""}});
        tab = std::make_unique<ui::StockQueryTab>(db(), s, stock::damageQueryShape());
        tab->restart();
    }
    void TearDown() override
    {
        // The tab was built on the fixture's database and session, so it goes before they do.
        tab.reset();
        StockFixture::TearDown();
    }

    // The table pair by the number's first two letters; status 1 unless told.
    void document(const QString& number, const QString& date, const char* note, const std::vector<DocLine>& lines, int status = 1,
                  const QString& warehouse = QStringLiteral("100001"))
    {
        // "BS1" gives "bs", so the header goes to qvd_bsd with columns such as bs_bsrq and the
        // lines to qvd_bssp. Numbers must therefore begin with BS or BY.
        const QString p = number.left(2).toLower();
        execSql(db(), QStringLiteral("INSERT INTO qvd_%1d (gl_djh, ck_sn, %1_%1rq, %1_status, %1_checker, %1_chkrq, u_sn, %1_note, a_name) "
                                     "VALUES (?, ?, ?, ?, 'admin', ?, '100001', ?, 'admin')")
                          .arg(p),
                {number, warehouse, date, status, date, note ? QVariant(QString::fromUtf8(note)) : QVariant()});
        // The amount follows the fixed price of 2: a quantity of 3 is stored with an amount of 6.
        for (const DocLine& l : lines)
            execSql(db(),
                    QStringLiteral("INSERT INTO qvd_%1sp (gl_djh, g_sn, %1_sl, %1_dj, %1_zje, %1_note, a_name) VALUES (?, ?, ?, 2, ?, ?, 'admin')")
                        .arg(p),
                    {number, QString::fromLatin1(l.goods), l.qty, l.qty * 2, QString::fromUtf8(l.note)});
    }

    // Documents by number, the summary as goods and quantity, lines as number and goods.
    static QString listed(ui::Grid& g, int view)
    {
        // Rows are joined in grid order, so a comparison checks the sorting as well as the
        // content. QString::number drops trailing zeros, which is why a quantity of 2.0 reads "G1
        // 2".
        QStringList rows;
        for (int r = 0; r < g.rowCount(); ++r) {
            const ui::GridRow row = g.row(r);
            if (view == 0) rows << row.text("gl_djh");
            else if (view == 1) rows << row.text("g_sn") + ' ' + QString::number(row.number("sl"));
            else rows << row.text("gl_djh") + ' ' + row.text("g_sn");
        }
        return rows.join(',');
    }
    QString shown() { return listed(*tab->listGrid(tab->view()), tab->view()); }

    // Finds the column by its field name and returns its heading. An absent field gives an empty
    // string instead of an invalid column, so the comparison simply fails.
    static QString caption(ui::Grid& g, const char* field)
    {
        const QAbstractItemModel* m = g.view()->model();
        const int column = g.columnOrder().indexOf(QString::fromLatin1(field));
        return column < 0 ? QString() : m->headerData(column, Qt::Horizontal).toString();
    }

    std::unique_ptr<ui::StockQueryTab> tab;
};

// One search and the rows it must list, in the format of listed(). The name becomes part of the
// test's name.
struct SearchCase {
    const char* name;
    int kind; // comType: 0 loss, 1 overflow
    int view;
    const char* key;
    bool stocktake;
    const char* listed;
};

class BsbyQuerySearchTest : public BsbyQueryTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(BsbyQuerySearchTest, ListsTheAuditedDocumentsOfTheMonth)
{
    const SearchCase& c = GetParam();
    tab->comType->setCurrentIndex(c.kind);
    tab->setView(c.view);
    tab->key->setText(QString::fromUtf8(c.key));
    tarv::ui::StockQueryFilters chosen;
    chosen.stocktake = c.stocktake;
    // Stands in for the advanced search dialog. It captures by reference, which holds because the
    // search runs while `chosen` is still in scope.
    tab->setAdvancedSearch([&] { return std::optional(chosen); });
    tab->btn_CxClick();
    EXPECT_EQ(shown(), QString::fromUtf8(c.listed));
}

INSTANTIATE_TEST_SUITE_P(
    Views, BsbyQuerySearchTest,
    ::testing::Values(
        // The last day counts whole; November, the 21st and the pending BS6 do not.
        SearchCase{"documents_up_to_the_last_day", 0, 0, "", false, "BS3,BS2,BS1"},
        SearchCase{"lines_up_to_the_last_day", 0, 2, "", false, "BS3 G2,BS2 G1,BS1 G1,BS1 G2"},
        SearchCase{"documents_key_in_the_number", 0, 0, "S2", false, "BS2"},
        SearchCase{"documents_key_in_the_header_note", 0, 0, "破损", false, "BS1"},
        SearchCase{"documents_key_not_in_line_notes", 0, 0, "摔坏", false, ""},
        SearchCase{"summary_key_in_the_line_note", 0, 1, "摔坏", false, "G1 2"},
        SearchCase{"summary_key_not_in_header_notes", 0, 1, "破损", false, ""},
        SearchCase{"lines_key_in_the_line_note", 0, 2, "过期", false, "BS3 G2"},
        SearchCase{"lines_key_not_in_header_notes", 0, 2, "破损", false, ""},
        // The loss summary holds the stocktake's documents apart, a document without a note
        // among the others.
        SearchCase{"summary_without_the_stocktake", 0, 1, "", false, "G1 2,G2 5"},
        SearchCase{"summary_of_the_stocktake", 0, 1, "", true, "G1 3"},
        SearchCase{"documents_ignore_the_stocktake", 0, 0, "", true, "BS3,BS2,BS1"},
        SearchCase{"lines_ignore_the_stocktake", 0, 2, "", true, "BS3 G2,BS2 G1,BS1 G1,BS1 G2"},
        SearchCase{"overflow_documents", 1, 0, "", false, "BY2,BY1"},
        SearchCase{"overflow_summary_ignores_the_stocktake", 1, 1, "", true, "G1 6,G2 2"},
        SearchCase{"overflow_summary_without_it_keeps_the_marker", 1, 1, "", false, "G1 6,G2 2"},
        SearchCase{"overflow_lines_key_in_the_line_note", 1, 2, "多出", false, "BY1 G1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The goods' lines under the summary take no stocktake filter: its quantity may differ from them.
TEST_F(BsbyQueryTest, TheSummarysGoodsLinesIgnoreTheStocktakeOption)
{
    tab->setView(1);
    ASSERT_EQ(shown(), "G1 2,G2 5");
    // Making G1 the current row fills the detail grid that belongs to the summary view.
    tab->listGrid(1)->setCurrentRow(0);
    ui::Grid& lines = *tab->detailGrid(1);
    EXPECT_EQ(listed(lines, 2), "BS2 G1,BS1 G1");
    // The lines add up to 3 + 2 = 5, although the summary row above them shows 2, because BS2 is a
    // stocktake document.
    EXPECT_EQ(lines.row(0).number("sl") + lines.row(1).number("sl"), 5);
}

TEST_F(BsbyQueryTest, TheKindComboRecaptionsAndEnteringTheTabStartsOverOnTheLoss)
{
    EXPECT_EQ(tab->comType->currentText(), "商品报损");
    EXPECT_EQ(caption(*tab->listGrid(0), "gl_djh"), "报损单号");
    EXPECT_EQ(caption(*tab->listGrid(0), "rq"), "报损日期");
    auto* keyCaption = tab->findChild<QLabel*>("LKey3");
    ASSERT_NE(keyCaption, nullptr);
    EXPECT_EQ(keyCaption->text(), "单号或单据备注：");
    // The focus chain also holds widgets that Tab skips, such as labels, so the walk goes on until
    // one accepts focus by Tab.
    QWidget* afterKind = tab->comType->nextInFocusChain();
    while (!(afterKind->focusPolicy() & Qt::TabFocus)) afterKind = afterKind->nextInFocusChain();
    EXPECT_EQ(afterKind, tab->key) << "Tab goes from the kind to the key";

    tab->comType->setCurrentIndex(1);
    EXPECT_EQ(shown(), "BY2,BY1") << "the kind change searches";
    EXPECT_EQ(caption(*tab->listGrid(0), "gl_djh"), "报溢单号");
    EXPECT_EQ(caption(*tab->listGrid(0), "rq"), "报溢日期");
    tab->setView(1);
    EXPECT_EQ(caption(*tab->listGrid(1), "sl"), "报溢数量");
    EXPECT_EQ(keyCaption->text(), "单号或商品备注：");
    tab->setView(2);
    EXPECT_EQ(caption(*tab->listGrid(2), "sl"), "报溢数量");
    EXPECT_EQ(caption(*tab->listGrid(2), "gl_djh"), "报溢单号");
    EXPECT_EQ(tab->currentNumber(), "BY2") << "what the preview and the cancel start from";

    // No seeded document is in warehouse 100002, so this filter empties the list and makes it
    // visible whether it survives the change of view.
    tarv::ui::StockQueryFilters chosen{.warehouse = QStringLiteral("100002")};
    tab->setAdvancedSearch([&] { return std::optional(chosen); });
    tab->btn_CxClick();
    tab->setView(0);
    EXPECT_EQ(shown(), "") << "the criteria outlive the view";

    // Period, key, kind and warehouse filter have all been moved from their defaults by now;
    // restart() must undo each of them before the search.
    tab->period->choose(ui::Period::AllTime);
    tab->key->setText(QStringLiteral("BY"));
    tab->restart();
    tab->search();
    EXPECT_EQ(tab->comType->currentText(), "商品报损");
    EXPECT_EQ(tab->view(), 0);
    EXPECT_TRUE(tab->key->text().isEmpty());
    EXPECT_EQ(tab->filters().warehouse, "");
    EXPECT_EQ(caption(*tab->listGrid(0), "gl_djh"), "报损单号");
    EXPECT_EQ(shown(), "BS3,BS2,BS1") << "this month again";
}

// An operator bound to his warehouses sees their documents only, and the advanced search offers
// no "所有仓库" to him.
TEST_F(BsbyQueryTest, ABoundOperatorSeesHisWarehousesOnly)
{
    // ck_asn lists operator numbers, each followed by a comma. Operator 100007 is entered for
    // warehouse 100002 alone, so BS7, added next, is the one document he may see.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn=CASE ck_sn WHEN '100002' THEN '100001,100007,' ELSE '100001,' END");
    document("BS7", "2026-12-15", "", {{"G2", 8, ""}}, 1, QStringLiteral("100002"));
    s.operatorNo = QStringLiteral("100007");
    s.operatorRoleNo = QStringLiteral("100002");
    s.operatorWarehouseBound = QStringLiteral("1");
    for (int view = 0; view < 3; ++view) {
        tab->setView(view);
        tab->search();
        // The expected text is picked by view: the same single document as a number, as a sum and
        // as a line.
        EXPECT_EQ(shown(), QStringList({"BS7", "G2 8", "BS7 G2"})[view]) << view;
    }

    stock::TF_Bsby_Cx cx(context());
    // The prefix of the current shape tells the dialog which kind it is asking for; it is read at
    // each search, so a changed kind is picked up.
    tab->setAdvancedSearch([&] { return cx.ask(QString::fromLatin1(tab->currentShape().prefix)); });
    QStringList offered;
    dialogs.drive([&](QDialog& d) {
        d.show();
        // The choices are collected while the dialog is open, then it is confirmed untouched, so
        // the warehouse filter checked below comes from the preselected entry.
        for (int i = 0; i < cx.comCk->count(); ++i) offered << cx.comCk->itemText(i);
        cx.btnOkClick();
        return d.result();
    });
    tab->btn_CxClick();
    EXPECT_EQ(offered, QStringList{"门店"});
    EXPECT_EQ(tab->filters().warehouse, "100002");
    // The loop above ended on view 2, hence the line format.
    EXPECT_EQ(shown(), "BS7 G2");
}

TEST_F(BsbyQueryTest, TheAdvancedSearchIsCaptionedByTheKindAndKeepsItsStocktakeBox)
{
    stock::TF_Bsby_Cx cx(context());
    tab->setAdvancedSearch([&] { return cx.ask(QString::fromLatin1(tab->currentShape().prefix)); });
    QStringList seen;
    // Answers one advanced search. The captions and the state of the box are recorded before the
    // box is ticked, so `seen` shows how the dialog opened and not how it was left.
    const auto confirm = [&](bool tick) {
        dialogs.drive([&](QDialog& d) {
            d.show();
            seen << cx.windowTitle() + ' ' + cx.ckname->text() + ' ' + cx.chkPd->text() + ' ' + (cx.chkPd->isChecked() ? "on" : "off")
                        + ' ' + cx.comCk->itemText(0) + ' ' + cx.comUser->itemText(0);
            if (tick) cx.chkPd->setChecked(true);
            cx.btnOkClick();
            return d.result();
        });
        tab->btn_CxClick();
    };
    tab->setView(1);
    confirm(true);
    EXPECT_EQ(shown(), "G1 3");
    tab->comType->setCurrentIndex(1);
    // Nothing is ticked this time, yet the record below says "on": the same dialog object keeps
    // the box from the first search.
    confirm(false);
    EXPECT_EQ(shown(), "G1 6,G2 2");
    EXPECT_EQ(seen, QStringList({"库存报损查询 报损仓库： 只查询盘点报损商品 off 所有仓库 所有经办人",
                                 "库存报溢查询 报溢仓库： 只查询盘点报溢商品 on 所有仓库 所有经办人"}));
}

} // namespace
