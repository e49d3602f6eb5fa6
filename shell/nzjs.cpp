/*
 * Runs a period settlement up to a date the user picks, with an optional database backup ahead of
 * it, and lists the rows of qvd_nj. Showing the form proposes a date and opens the list; hiding it
 * closes the query. The confirm button goes through its questions, the backup and settlePeriod()
 * in that order, and a refusal or a reported failure on the way ends the run before the next step.
 * Both long steps report to a StepProgress window, and the list is read again after the settlement
 * whether it succeeded or raised a database error.
 */
#include "shell/nzjs.h"

#include "foundation/db/backup.h"
#include "foundation/db/datamodule.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/product.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

const std::vector<ui::FormAction<TF_Nzjs>> nzjsActions = {
    {.control = "btn_OK", .run = &TF_Nzjs::btn_OKClick},
    {.control = "btn_Export", .run = &TF_Nzjs::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Nzjs::btn_ExitClick},
};

// The field names have to be columns of qvd_nj, which openList() reads with SELECT *; the footers
// and the key field `id` draw on the same rows.
const std::vector<ui::GridColumn> njColumns = {
    {.field = "nj_jsrq", .caption = "结算日期", .width = 100},
    {.field = "nj_year", .caption = "年份", .width = 100},
    {.field = "nj_xm", .caption = "结算项目", .width = 160},
    {.field = "nj_ds", .caption = "单据数", .width = 80},
    {.field = "nj_sl", .caption = "数量", .width = 100, .kind = ui::ColumnKind::Quantity},
    {.field = "nj_je", .caption = "金额", .width = 120, .kind = ui::ColumnKind::Amount},
};

// A long step shows how far it got. Only the dialog is painted: no other event (a timer of the
// main window, say) may run on the connection while the settlement holds its transaction.
class StepProgress {
public:
    // The window comes up at once instead of after Qt's usual delay, and has no cancel button. The
    // one round of events here lets it paint before the blocking work starts; user input is left
    // out of that round, so no click is handled in it.
    StepProgress(QWidget* parent, const QString& text) : dialog_(text, QString(), 0, 100, parent)
    {
        dialog_.setWindowTitle(QStringLiteral("数据结算"));
        dialog_.setCancelButton(nullptr);
        dialog_.setMinimumDuration(0);
        dialog_.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The percentage is computed in 64 bits before the cast: 1 of 3 gives 33, and a total of 0
    // gives 0 instead of a division by zero. repaint() draws at once, without the event loop. The
    // dialog must stay non-modal, since a modal QProgressDialog processes events inside
    // setValue().
    void show(qint64 done, qint64 total)
    {
        dialog_.setValue(total > 0 ? int(done * 100 / total) : 0);
        dialog_.repaint();
    }

private:
    QProgressDialog dialog_;
};

} // namespace

QString backupBeforeSettlement(const FormContext& c, QString& path)
{
    const QString title = c.session.productTitle.isEmpty() ? QString::fromUtf8(foundation::product::productTitle) : c.session.productTitle;
    // `path` is filled before the copy begins, so it holds a name after a failure too; only an
    // empty return value means that the backup was made.
    path = c.dm.folder().file(foundation::settlementBackupName(title, c.session.clock.now()));
    StepProgress progress(c.parent, QStringLiteral("正在备份数据库，请稍候……"));
    const foundation::BackupResult r = foundation::backupDatabase(c.db.path(), path, [&](qint64 done, qint64 total) {
        progress.show(done, total);
        return true;
    });
    return r ? QString() : r.error;
}

TF_Nzjs::TF_Nzjs(const FormContext& context) : QDialog(context.parent), c_(context), Q_Nj(context.db, QStringLiteral("Q_Nj"))
{
    // The form itself was created with the caller's parent; from here on the copied context names
    // this form, so the progress window of the backup belongs to it.
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Nzjs"));
    setWindowTitle(QStringLiteral("数据结算"));

    dateJs = new ui::DateEdit(this);
    dateJs->setObjectName(QStringLiteral("dateJs"));
    labDele = new QLabel(this);
    labDele->setObjectName(QStringLiteral("labDele"));
    chkBackup = new QCheckBox(QStringLiteral("结算时备份数据库"), this);
    chkBackup->setObjectName(QStringLiteral("chkBackup"));
    chkBackup->setChecked(true);
    btn_OK = ui::actionButton("btn_OK", "确定结算", this);
    btn_Export = ui::actionButton("btn_Export", "导出", this);
    btn_Exit = ui::actionButton("btn_Exit", "退出", this);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(njColumns);
    cxGrid1->setFooters({ui::GridFooter::count(QStringLiteral("nj_jsrq")), ui::GridFooter::sum(QStringLiteral("nj_ds")),
                         ui::GridFooter::sum(QStringLiteral("nj_sl"), ui::ColumnKind::Quantity),
                         ui::GridFooter::sum(QStringLiteral("nj_je"), ui::ColumnKind::Amount)});
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setModel(&Q_Nj);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("结算日期："), this);
    dateLabel->setBuddy(dateJs);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(dateJs);
    dateRow->addWidget(labDele, 1);
    auto* notes = new QVBoxLayout;
    notes->addWidget(chkBackup);
    for (const char* note : {"数据结算前一定要备份数据库。结算日期(含)及之前的数据将被删除。", "提示：结算时需要较长时间，请耐心等待。",
                             "注：库存盘点项的数量为盘点数量，金额为库存数量。"})
        notes->addWidget(new QLabel(QString::fromUtf8(note), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(notes);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(ui::buttonRow({btn_OK, btn_Export, btn_Exit}));
    resize(760, 520);

    connect(dateJs, &QDateEdit::dateChanged, this, [this] { renewLine(); });
    actions_ = new ui::FormActions(*this, nzjsActions, context.db, context.session);
}

void TF_Nzjs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Nzjs::hideEvent(QHideEvent* event)
{
    Q_Nj.close();
    QDialog::hideEvent(event);
}

void TF_Nzjs::FormActivate()
{
    btn_OK->setEnabled(true);
    cxGrid1->applySession(c_.session);
    // History not yet written cannot be settled.
    dateJs->setMaximumDate(c_.session.clock.date());
    // The end of last year is proposed: on any day of 2031 this gives 2030-12-31, which lies below
    // the maximum just set.
    dateJs->setDate(QDate(c_.session.clock.date().addYears(-1).year(), 12, 31));
    // setDate() emits no dateChanged when the date stays the same, so the line is written here as
    // well.
    renewLine();
    openList();
    dateJs->setFocus();
}

void TF_Nzjs::renewLine()
{
    labDele->setText(QStringLiteral("将删除： ") + dateJs->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 及该日期之前的全部数据！"));
}

void TF_Nzjs::openList()
{
    foundation::openQuery(Q_Nj, QStringLiteral("SELECT * FROM qvd_nj ORDER BY nj_year DESC, id"));
}

void TF_Nzjs::btn_OKClick()
{
    const QString date = dateJs->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (foundation::isPeriodSettled(c_.db, date)
        && !ui::msg().confirm(date + QStringLiteral("日期已经结算过了，还要重新结算吗？")))
        return;
    if (!ui::msg().confirm(QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + date + QStringLiteral("】及之前的所有数据将被删除。")
                           + QStringLiteral("\r\n\r\n") + QStringLiteral("您确定要进行数据结算吗！")))
        return;

    btn_OK->setEnabled(false);
    // The guard switches the button on again on every way out, including the early returns and
    // exceptions that are not caught here.
    const auto enableAgain = qScopeGuard([this] { btn_OK->setEnabled(true); });
    if (chkBackup->isChecked()) {
        QString path;
        // Deleting history without the copy that could bring it back is not done.
        if (const QString error = backupBeforeSettlement(c_, path); !error.isEmpty()) {
            ui::msg().notice(QStringLiteral("备份数据库失败，没有进行数据结算。") + QStringLiteral("\r\n\r\n") + error);
            return;
        }
        ui::msg().notice(QStringLiteral("备份成功！备份文件保存在：") + path);
    }

    try {
        // The progress window lives inside the try block, so it is gone before either the failure
        // or the success notice appears.
        StepProgress progress(this, QStringLiteral("正在进行数据结算，请耐心等待……"));
        foundation::settlePeriod(c_.db, c_.session, date, [&](int done, int total) { progress.show(done, total); });
    } catch (const foundation::DbError& e) {
        openList();
        ui::msg().notice(QStringLiteral("数据结算没有完成，数据没有任何改变。") + QStringLiteral("\r\n\r\n") + e.message());
        return;
    }
    openList();
    ui::msg().notice(QStringLiteral("结算完成！"));
}

void TF_Nzjs::btn_ExportClick()
{
    cxGrid1->exportToExcel();
}

void TF_Nzjs::btn_ExitClick()
{
    close();
}

} // namespace tarv::shell
