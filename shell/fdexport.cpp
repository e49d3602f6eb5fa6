/*
 * Keeps the branch's number and name in qvd_fd and exports the results of five fixed queries, two
 * of them limited to a period, to one workbook. TF_Fdsz edits the branch through saveBranch;
 * TF_FdExport needs that row and hands its dates and folder to exportBranchData. There each query
 * becomes a sheet of a .part file, which gets its final name once it is complete, and the export
 * day goes into fd_dcrq for the dialog to show next time. Refusals come back as text, empty
 * meaning success.
 */
#include "shell/fdexport.h"

#include "foundation/db/datamodule.h"
#include "foundation/services/oplog.h"
#include "platform/numbers.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <xlsxwriter.h>

namespace tarv::shell {

using namespace foundation;

namespace {

const std::vector<ui::FormAction<TF_Fdsz>> fdszActions = {
    {.control = "btnOK2", .keys = {Qt::Key_F5}, .run = &TF_Fdsz::btnOK2Click},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Fdsz::btnExitClick},
};

const std::vector<ui::FormAction<TF_FdExport>> fdExportActions = {
    {.control = "btnBrowse", .enabled = &TF_FdExport::hasBranch, .run = &TF_FdExport::btnBrowseClick},
    {.control = "btnOK2", .keys = {Qt::Key_F5}, .enabled = &TF_FdExport::hasBranch, .run = &TF_FdExport::btnOK2Click},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_FdExport::btnExitClick},
};

struct SheetSource {
    const char* name;
    const char* sql;
    // Set exactly where sql holds two ? marks, for the first and the last day. It decides whether
    // parameters are passed, so flag and query must agree.
    bool byPeriod;
    int percent; // the bar after this sheet
};

// The header's date is compared by its day, so a sale stamped with a time on the last day counts.
const SheetSource sheets[] = {
    {"1", "SELECT * FROM qvd_goods ORDER BY id", false, 20},
    {"2", "SELECT g_sn, kc_sl, kc_cbj FROM qvd_kcsp ORDER BY id", false, 35},
    {"3",
     "SELECT a.gl_djh, a.ls_dj, a.ls_sl, a.a_name, a.ls_zhje, b.ls_xsrq FROM qvd_lsxssp a JOIN qvd_lsxsd b ON a.gl_djh=b.gl_djh "
     "WHERE substr(b.ls_xsrq,1,10) BETWEEN ? AND ? ORDER BY b.ls_xsrq, a.id",
     true, 70},
    {"4",
     "SELECT a.gl_djh, a.th_dj, a.th_sl, a.a_name, a.th_zhje, b.th_xsrq FROM qvd_xsthsp a JOIN qvd_xsthd b ON a.gl_djh=b.gl_djh "
     "WHERE substr(b.th_xsrq,1,10) BETWEEN ? AND ? ORDER BY b.th_xsrq, a.id",
     true, 95},
    {"5", "SELECT fd_sn, fd_name FROM qvd_fd ORDER BY id", false, 100},
};

// Adds a slash only where the folder has no separator at its end: D:/out gives D:/out/a.xlsx,
// while D:/out/ is used as it is. FormActivate fills in a folder with one; a typed folder may lack
// it.
QString joined(const QString& folder, const QString& file)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + file;
    return folder + QLatin1Char('/') + file;
}

// Writes one sheet: the field names, then every row; numbers stay numbers.
lxw_error writeSheet(lxw_workbook* book, const char* name, RowSet& rs)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, name);
    if (!sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_error error = LXW_NO_ERROR;
    for (int c = 0; c < rs.columnCount() && error == LXW_NO_ERROR; ++c)
        error = worksheet_write_string(sheet, 0, lxw_col_t(c), rs.fieldName(c).toUtf8().constData(), nullptr);
    // Row 0 holds the field names. The counter is raised before writing, so the first record lands
    // in row 1, and an empty result leaves a sheet with names only.
    lxw_row_t row = 0;
    while (error == LXW_NO_ERROR && rs.next()) {
        ++row;
        for (int c = 0; c < rs.columnCount() && error == LXW_NO_ERROR; ++c) {
            const QVariant v = rs.value(c);
            // A null leaves its cell blank but keeps its column, so later values stay under their
            // names.
            if (v.isNull()) continue;
            if (platform::isNumeric(v)) error = worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr);
            else error = worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    }
    return error;
}

} // namespace

// Returns the refusal, or an empty string when saved. The blank checks come before the
// transaction, so a refusal touches no row.
QString saveBranch(Db& db, const QString& number, const QString& name)
{
    if (number.trimmed().isEmpty()) return QStringLiteral("分店编号不能为空，请重新输入！");
    if (name.trimmed().isEmpty()) return QStringLiteral("分店名称不能为空，请重新输入！");
    const QString sn = sanitizeText(number.trimmed());
    const QString fdName = sanitizeText(name.trimmed());
    Transaction t(db);
    // The first save inserts, with fd_dcrq empty as nothing has been exported yet; a later one
    // changes number and name and leaves fd_dcrq alone.
    if (!getScalar(db, QStringLiteral("SELECT fd_sn FROM qvd_fd")).isEmpty())
        execSql(db, QStringLiteral("UPDATE qvd_fd SET fd_sn=?, fd_name=?"), {sn, fdName});
    else
        execSql(db, QStringLiteral("INSERT INTO qvd_fd (fd_sn, fd_name, fd_dcrq) VALUES (?, ?, '')"), {sn, fdName});
    t.commit();
    return {};
}

// The time down to the second keeps exports into one folder apart: one made at 14:07:09 ends in
// _14_07_09.xlsx. Without an AM/PM mark in the pattern, hh counts 24 hours.
QString branchExportName(const QDateTime& at)
{
    return QStringLiteral("系统数据库") + at.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".xlsx");
}

BranchExportOutcome exportBranchData(Db& db, const Session& s, const QString& folder, const QDate& from, const QDate& to,
                                     const ExportProgress& progress)
{
    const QString dir = folder.trimmed();
    if (dir.isEmpty()) return {QStringLiteral("导出路径不能为空，请重新输入！"), {}};
    BranchExportOutcome out{{}, joined(dir, branchExportName(s.clock.now()))};
    const QString part = out.file + QStringLiteral(".part");
    // The failure returns below go through here: it removes the partial file and gives the reason.
    // The workbook must be closed before the call, because closing is what writes the file.
    const auto failed = [&](const QString& why) {
        QFile::remove(part);
        return BranchExportOutcome{QStringLiteral("导出失败，没有写入导出文件。\r\n\r\n") + why, out.file};
    };

    // libxlsxwriter gathers the sheets and writes the file in workbook_close, so a missing folder
    // or a full disk shows up there, not here.
    lxw_workbook* book = workbook_new(QFile::encodeName(part).constData());
    if (!book) return failed(QDir::toNativeSeparators(out.file));
    lxw_error error = LXW_NO_ERROR;
    try {
        // Zero-padded year-month-day text sorts like the dates themselves, which lets BETWEEN
        // compare it. Both ends are included, so equal dates give one whole day.
        const SqlParams period{from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))};
        for (const SheetSource& sheet : sheets) {
            RowSet rs = openSelect(db, QString::fromLatin1(sheet.sql), sheet.byPeriod ? period : SqlParams{});
            error = writeSheet(book, sheet.name, rs);
            // Leaves the loop, not the function, since the workbook must still be closed.
            if (error != LXW_NO_ERROR) break;
            if (progress) progress(sheet.percent);
        }
    } catch (const DbError& e) {
        // workbook_close also frees the workbook, so a failed query needs it too, before failed()
        // deletes the file.
        workbook_close(book);
        return failed(e.message());
    }
    const lxw_error closed = workbook_close(book);
    // An earlier write error is the one reported; the result of closing counts only when the
    // sheets succeeded.
    if (error == LXW_NO_ERROR) error = closed;
    if (error != LXW_NO_ERROR)
        return failed(QDir::toNativeSeparators(out.file) + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(error)));
    // QFile::rename does not overwrite, so a file already bearing the final name has to go first.
    QFile::remove(out.file);
    if (!QFile::rename(part, out.file)) return failed(QDir::toNativeSeparators(out.file));

    // Reached only with the file under its final name, so a failed export keeps the previous date.
    execSql(db, QStringLiteral("UPDATE qvd_fd SET fd_dcrq=?"), {s.clock.today()});
    return out;
}

// ---------------------------------------------------------------------------------------------

TF_Fdsz::TF_Fdsz(const FormContext& context) : QDialog(context.parent), c_(context)
{
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Fdsz"));
    setWindowTitle(QStringLiteral("分店名设置"));
    tfdsn = new ui::KeyBox(this);
    tfdsn->setObjectName(QStringLiteral("tfdsn"));
    tfdsn->setMaxLength(8);
    tfdname = new ui::KeyBox(this);
    tfdname->setObjectName(QStringLiteral("tfdname"));
    tfdname->setMaxLength(64);
    btnOK2 = ui::actionButton("btnOK2", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("分店编号："), tfdsn);
    fields->addRow(QStringLiteral("分店名称："), tfdname);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("提示：分店编号不能与其他分店编号重复"), this));
    layout->addLayout(ui::buttonRow({btnOK2, btnExit}));
    (new ui::FormActions(*this, fdszActions))->setEnterMovesOn(true);
}

void TF_Fdsz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Shows the first row by id, or empty boxes when there is none, so one dialog serves both to
// create and to change the branch.
void TF_Fdsz::FormActivate()
{
    RowSet rs = openSelect(c_.db, QStringLiteral("SELECT fd_sn, fd_name FROM qvd_fd ORDER BY id LIMIT 1"));
    const bool found = rs.next();
    tfdsn->setText(found ? rs.text(QStringLiteral("fd_sn")) : QString());
    tfdname->setText(found ? rs.text(QStringLiteral("fd_name")) : QString());
    tfdsn->setFocus();
}

void TF_Fdsz::btnOK2Click()
{
    if (const QString refusal = saveBranch(c_.db, tfdsn->text(), tfdname->text()); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    ui::msg().notice(QStringLiteral("保存成功！"));
    close();
}

void TF_Fdsz::btnExitClick()
{
    close();
}

TF_FdExport::TF_FdExport(const FormContext& context) : QDialog(context.parent), c_(context)
{
    c_.parent = this;
    setObjectName(QStringLiteral("TF_FdExport"));
    setWindowTitle(QStringLiteral("数据导出"));
    dateFrom = new ui::DateEdit(this);
    dateFrom->setObjectName(QStringLiteral("dateFrom"));
    dateTo = new ui::DateEdit(this);
    dateTo->setObjectName(QStringLiteral("dateTo"));
    labLast = new QLabel(this);
    labLast->setObjectName(QStringLiteral("labLast"));
    tpath = new QLineEdit(this);
    tpath->setObjectName(QStringLiteral("tpath"));
    btnBrowse = ui::actionButton("btnBrowse", "浏览", this);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    btnOK2 = ui::actionButton("btnOK2", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* dates = new QHBoxLayout;
    dates->addWidget(dateFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dateTo);
    auto* path = new QHBoxLayout;
    path->addWidget(tpath, 1);
    path->addWidget(btnBrowse);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("导出时间："), dates);
    fields->addRow(QString(), labLast);
    fields->addRow(QStringLiteral("导出路径："), path);
    fields->addRow(QStringLiteral("导出进度："), progressBar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK2, btnExit}));
    resize(520, 220);
    actions_ = new ui::FormActions(*this, fdExportActions);
}

void TF_FdExport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_FdExport::FormActivate()
{
    RowSet rs = openSelect(c_.db, QStringLiteral("SELECT fd_sn, fd_name, fd_dcrq FROM qvd_fd ORDER BY id LIMIT 1"));
    // Set before refresh, which re-evaluates the buttons that depend on hasBranch. Without a row
    // the dialog stays open, but browsing and exporting are disabled.
    hasBranch_ = rs.next();
    actions_->refresh();
    if (!hasBranch_) {
        ui::msg().notice(QStringLiteral("分店信息不存在，不能导出！"));
        return;
    }
    setWindowTitle(QStringLiteral("数据导出(分店编号:") + rs.text(QStringLiteral("fd_sn")) + QStringLiteral("分店名称:")
                   + rs.text(QStringLiteral("fd_name")) + QLatin1Char(')'));
    labLast->setText(QStringLiteral("最后一次导出时间为：") + rs.text(QStringLiteral("fd_dcrq")));
    // Both ends start at today by the session clock, so the default period is one day.
    dateFrom->setDate(c_.session.clock.date());
    dateTo->setDate(c_.session.clock.date());
    tpath->setText(QDir::toNativeSeparators(c_.dm.folder().root()) + QDir::separator());
    progressBar->setValue(0);
}

void TF_FdExport::btnBrowseClick()
{
    QFileDialog picker(this, QStringLiteral("选择导出路径"), tpath->text());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    if (ui::execModal(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
    tpath->setText(QDir::toNativeSeparators(picker.selectedFiles().first()));
}

void TF_FdExport::btnOK2Click()
{
    progressBar->setValue(0);
    // The bar moves after each sheet: 20, 35, 70, 95, 100. At 100 the last sheet has been filled,
    // while closing and renaming the file still follow.
    const BranchExportOutcome r = exportBranchData(c_.db, c_.session, tpath->text(), dateFrom->date(), dateTo->date(),
                                                   [this](int percent) { progressBar->setValue(percent); });
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    ui::msg().notice(QStringLiteral("备份完成！"));
    close();
}

void TF_FdExport::btnExitClick()
{
    close();
}

} // namespace tarv::shell
