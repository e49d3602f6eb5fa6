#pragma once
// The printed form of a list window's grid: a report built in code over the grid's query, one
// framed row per record, the summed columns totalled under "合计".
//
//     ui::previewListReport({.title = QStringLiteral("商品采购汇总表"), .dataset = QStringLiteral("frxDBDataset5"),
//                            .columns = {{"g_sn", "商品编号", 28}, {"sl", "数量", 24, ColumnKind::Quantity, true}},
//                            .leftHeader = QStringLiteral("查询日期：[date1] 至 [date2]"),
//                            .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
//                            .patterns = ui::listPatterns(s)},
//                           Q_GHsGh, {{"date1", from}, {"date2", to}});

#include "platform/report/template.h"
#include "ui/grid/grid.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarv::foundation {
class NamedQuery;
struct SystemParameters;
} // namespace tarv::foundation

namespace tarv::ui {

struct ListReportColumn {
    const char* field;
    const char* caption;
    double width; // mm
    ColumnKind kind = ColumnKind::Text; // any number kind prints right aligned with a pattern
    bool summed = false;
};

struct ListPatterns {
    QString amount = QStringLiteral("#,0.00"); // every number kind but quantities and prices
    QString quantity = {};
    QString price = QStringLiteral("#,0.00"); // unit and cost prices
};

struct ListReport {
    QString title = {}; // may hold variables: "[title]"
    QString dataset = {};
    std::vector<ListReportColumn> columns = {};
    QString leftHeader = {};  // "查询日期：[date1] 至 [date2]"; empty: none
    QString rightHeader = {}; // "打印时间：[Date] [Time]"; empty: none
    bool headerOnEveryPage = true; // false: under the title, on the first page only
    bool lineNumbers = false; // a "序号" column in front
    bool pageNumbers = false; // "第[Page]页 共[TotalPages]页" at the foot
    bool totalsRow = true;    // the "合计" row; without it only the total lines close the list
    QStringList totalLines = {}; // bold, side by side under the totals: "应付金额合计：[SUM(Q_Jhd.yfje)]元"
    bool countLine = false;   // "记录数：" under the totals
    QString countCaption = QStringLiteral("记录数："); // in front of the count: "单据数："
    ListPatterns patterns = {};
};

// The program's amount, quantity and price display patterns.
ListPatterns listPatterns(const foundation::SystemParameters& s);

platform::report::Template listReportTemplate(const ListReport& list);

// Modal, over `rows` as the list's dataset.
void previewListReport(const ListReport& list, const foundation::NamedQuery& rows, const QHash<QString, QString>& variables = {});

} // namespace tarv::ui
