/*
 * Lists the operator log of a period in a grid and can empty the whole log. Showing the dialog
 * resets the filters to the current month and no text, then searches; a new period, Enter in the
 * text box or the search button runs the same search again with what the boxes hold. The SQL, the
 * right check and the deletion are free functions without widgets, so the form only hands them its
 * box values and shows the result. Hiding the dialog closes the query.
 */
#include "shell/viewlog.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

// Used by the button's entry in the action table and by clearLogRefusal, so hiding the button and
// refusing the click depend on the same right.
inline constexpr int clearRight = 14; // qtcz

const std::vector<ui::FormAction<TF_ViewLog>> viewLogActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_ViewLog::search},
    {.control = "btnClear", .module = "qtcz", .rights = {clearRight}, .run = &TF_ViewLog::btnClearClick,
     .withoutRight = ui::WithoutRight::Hidden},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_ViewLog::btnExitClick},
};

const std::vector<ui::GridColumn> logColumns = {
    {.field = "log_time", .caption = "日志日期", .width = 140},
    {.field = "a_name", .caption = "操作员", .width = 90},
    {.field = "log_note", .caption = "日志内容", .width = 420},
};

} // namespace

foundation::SqlCondition logListStatement(const QDate& from, const QDate& to, const QString& text)
{
    const ui::PeriodBounds b = ui::periodBounds(from, to);
    const QString key = foundation::sanitizeText(text.trimmed());
    const foundation::SqlCondition matching =
        ui::whereOf({ui::GridCondition::containsAny(key, {QStringLiteral("log_note"), QStringLiteral("a_name")})});
    // Times are text "yyyy-MM-dd HH:mm:ss": compared as text, the last day ends at 23:59:59.
    foundation::SqlCondition list{
        QStringLiteral("SELECT a.id, a.log_time, a.a_name, a.log_note FROM qvd_log a "
                       "WHERE a.log_time>=? AND a.log_time<=? AND ") +
            matching.text + QStringLiteral(" ORDER BY a.id DESC"),
        {b.from, b.to}};
    // Placeholders are filled by position: the two period bounds stand first in the WHERE clause,
    // so the values of the text condition must be appended after them.
    list.values += matching.values;
    return list;
}

QString clearLogRefusal(foundation::Db& db, const foundation::Session& s)
{
    if (foundation::hasRight(db, s, QStringLiteral("qtcz"), clearRight)) return {};
    return QStringLiteral("您没有权限进行") + QStringLiteral("清除日志！");
}

int clearLog(foundation::Db& db)
{
    return foundation::runSql(db, QStringLiteral("DELETE FROM qvd_log")).numRowsAffected();
}

TF_ViewLog::TF_ViewLog(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session), Q_Log(context.db, QStringLiteral("Q_Log"))
{
    setObjectName(QStringLiteral("TF_ViewLog"));
    setWindowTitle(QStringLiteral("查看日志"));

    period = new ui::PeriodBox(this);
    period->setObjectName(QStringLiteral("period"));
    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    btnSearch = ui::actionButton("btnSearch", "查询", this);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(logColumns);
    cxGrid1->setFooters({ui::GridFooter::count(QStringLiteral("log_time"))});
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setServerSort(true);
    cxGrid1->setModel(&Q_Log);

    btnClear = ui::actionButton("btnClear", "清空", this);
    btnExit = ui::actionButton("btnExit", "退出", this);

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this));
    periodRow->addWidget(period);
    periodRow->addStretch();
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this));
    searchRow->addWidget(tkey, 1);
    searchRow->addWidget(btnSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addLayout(searchRow);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(ui::buttonRow({btnClear, btnExit}));
    resize(760, 520);

    connect(period, &ui::PeriodBox::periodChosen, this, [this] { search(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { search(); });
    // Created after the buttons, because the action table refers to them by the names given above.
    actions_ = new ui::FormActions(*this, viewLogActions, context.db, context.session);
}

void TF_ViewLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_ViewLog::hideEvent(QHideEvent* event)
{
    Q_Log.close();
    QDialog::hideEvent(event);
}

// Both filters are reset before the one explicit search, so the list never keeps the period or
// text of an earlier showing.
void TF_ViewLog::FormActivate()
{
    cxGrid1->applySession(s_);
    period->setRange(ui::periodRange(ui::Period::ThisMonth, QDate::currentDate()));
    tkey->clear();
    search();
    tkey->setFocus();
}

void TF_ViewLog::search()
{
    const foundation::SqlCondition list = logListStatement(period->from(), period->to(), tkey->text());
    foundation::openQuery(Q_Log, list.text, list.values);
}

void TF_ViewLog::btnClearClick()
{
    // The right is asked for again at the click, before any question or deletion, and does not
    // rely on the button having been hidden.
    if (const QString refusal = clearLogRefusal(db_, s_); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // Counts the rows of the list as filtered now, not those of the table; with nothing listed the
    // click ends without a question.
    if (cxGrid1->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"))) return;
    clearLog(db_);
    // The grid still holds the deleted rows until the query is run again.
    search();
}

void TF_ViewLog::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
