/*
 * Backs up the database file to a chosen folder, and restores it from such a file, through two
 * dialogs and a set of free functions. Settings live in one row of qvd_backup: the dialogs read it
 * when shown and write it before copying. Backups by hand and automatic ones meet in backupInto,
 * which turns the session's title and clock into a target path and hands the copying to
 * runWithProgress. That function works on a second thread while the window keeps repainting. A
 * restore uses the same runner to prepare its files, then swaps them in on the calling thread and
 * asks for a new login.
 */
#include "shell/backup.h"

#include "foundation/db/dbo.h"
#include "foundation/product.h"
#include "foundation/services/settings.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace tarv::shell {

using namespace foundation;

namespace {

// back_path of the settings this program's first release read: longer folders were never stored.
constexpr int storedFolderLength = 128;
// Kept as text because the combo box takes the list as it is. An entry's position here is also its
// index in comDays, which FormActivate relies on when it looks up a stored number of days.
const QStringList dayChoices = {QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("15")};

// The control names repeat the object names given to the widgets in the constructor, so a rename
// has to be made in both places. Escape has a row of its own because it closes either the help
// panel or the dialog, while btnExit closes the dialog in either case.
const std::vector<ui::FormAction<TF_Backup>> backupActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Backup::btnOKClick},
    {.control = "btnExit", .run = &TF_Backup::btnExitClick},
    {.keys = {Qt::Key_Escape}, .run = &TF_Backup::escapePressed},
    {.control = "btnPath", .run = &TF_Backup::btnPathClick},
    {.control = "btnFile", .run = &TF_Backup::btnFileClick},
    {.control = "imgHelp", .run = &TF_Backup::imgHelpClick},
    {.control = "btnClose", .run = &TF_Backup::btnCloseClick},
};

const std::vector<ui::FormAction<TF_Backup2>> backup2Actions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Backup2::btnOKClick},
    {.control = "btnExit", .run = &TF_Backup2::btnExitClick},
    {.keys = {Qt::Key_Escape}, .run = &TF_Backup2::escapePressed},
    {.control = "btnPath", .run = &TF_Backup2::btnPathClick},
    {.control = "imgHelp", .run = &TF_Backup2::imgHelpClick},
    {.control = "btnClose", .run = &TF_Backup2::btnCloseClick},
};

// File names, the removal of old backups and the safety copy all take the title from here.
// backupInto and deleteBackupFiles must agree on it, since the removal is told which backups to
// look for by this title.
QString titleOf(const Session& s)
{
    return s.productTitle.isEmpty() ? QString::fromUtf8(product::productTitle) : s.productTitle;
}

// A timer's backup must not start while another one (by hand, or a long one) still copies.
bool copying = false;

// Starts with the widget itself and climbs the parent chain. Null comes back when the dialog was
// opened without a main window above it, or when `w` is null, so callers have to test the result.
TF_MainForm* mainWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* main = qobject_cast<TF_MainForm*>(w)) return main;
    return nullptr;
}

} // namespace

// Reads the first row only, which is enough because saveBackupSettings leaves exactly one. No row
// gives nullopt, and the dialogs then keep the defaults they have just set.
std::optional<BackupSettings> loadBackupSettings(Db& db)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_backup"));
    if (!rs.next()) return std::nullopt;
    BackupSettings b;
    b.autoBackup = isOn(rs.text(QStringLiteral("back_auto")));
    b.hours = rs.value(QStringLiteral("back_sj")).toInt();
    b.days = rs.value(QStringLiteral("back_days")).toInt();
    b.folder = rs.text(QStringLiteral("back_path"));
    b.onExit = isOn(rs.text(QStringLiteral("back_exit")));
    return b;
}

// Replaces the whole table, so a caller must supply every field and not just the changed ones.
// Delete and insert share one transaction, with the commit after both, so that the settings are
// not lost between the two statements.
void saveBackupSettings(Db& db, const BackupSettings& b)
{
    const QString folder = b.folder.trimmed();
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_backup"));
    // A folder of 128 characters is stored as it is; one of 129 is stored as empty text, which
    // backupToStoredFolder takes as no folder chosen. The length is measured after trimming.
    execSql(db, QStringLiteral("INSERT INTO qvd_backup (back_auto, back_sj, back_days, back_path, back_exit) VALUES (?, ?, ?, ?, ?)"),
            {b.autoBackup ? 1 : 0, b.hours, b.days, folder.size() <= storedFolderLength ? folder : QString(), b.onExit ? 1 : 0});
    t.commit();
}

// Runs `work` on a pool thread and returns its result only when it has ended, so callers may let
// `work` capture their locals by reference. The worker touches no widget: it writes `percent`, and
// a timer on the calling thread carries that number to the dialog and to the optional `bar`. Call
// it from the GUI thread.
BackupResult runWithProgress(QWidget* parent, const QString& label, QProgressBar* bar,
                             const std::function<BackupResult(const BackupProgress&)>& work)
{
    // Set before the event loop below starts, because that loop still delivers timer events and
    // the backup timer could fire in the middle of a copy. Worker code never touches the flag, so
    // a plain bool is enough.
    copying = true;
    std::atomic<int> percent{0};
    QProgressDialog dialog(label, QString(), 0, 100, parent);
    dialog.setObjectName(QStringLiteral("backupProgress"));
    dialog.setWindowTitle(QString::fromUtf8(ui::noticeCaption));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButton(nullptr);
    dialog.setMinimumDuration(400);
    // Without these two settings the dialog would reset and hide itself as soon as it reached 100,
    // although the work may still be finishing.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    const auto show = [&] {
        // One read of the atomic serves both bars, so they cannot show different values in the
        // same tick.
        const int p = percent;
        dialog.setValue(p);
        if (bar) bar->setValue(p);
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &dialog, show);
    tick.start(50);

    QEventLoop loop;
    QFutureWatcher<BackupResult> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([&work, &percent] {
        return work([&percent](qint64 done, qint64 total) {
            // Multiplying before dividing keeps the integer arithmetic useful: 50 of 200 bytes
            // gives 5000 / 200 = 25, where 50 / 200 first would give 0. The product is computed in
            // 64 bits. A total of 0 leaves the last value standing and avoids a division by zero.
            if (total > 0) percent = int(done * 100 / total);
            return true;
        });
    }));
    // The finished signal comes through this loop even when the work was over at once.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    tick.stop();
    const BackupResult r = watcher.result();
    // Progress reports may stop short of the end, so success is shown as a full bar. After a
    // failure the bar stays where the copy stopped until the caller resets it.
    if (r) percent = 100;
    show();
    copying = false;
    return r;
}

// Builds the file name from the title and the session's clock, then copies under a progress
// dialog. `parent` owns that dialog, and `bar` may be null.
BackupResult backupInto(Db& db, const Session& s, const QString& folder, QWidget* parent, QProgressBar* bar, QString* written)
{
    const QString target = backupFilePath(folder, backupFileName(titleOf(s), s.clock.now()));
    // Filled in before the copying starts, so the caller can name the file in its message even
    // when the backup fails.
    if (written) *written = target;
    const QString source = db.path();
    const QString key = secretKeyFileFor(db);
    // The lambda holds copies of the three paths and neither `db` nor `s`, so the worker thread
    // does not use the connection or the session.
    return runWithProgress(parent, QStringLiteral("正在备份数据库，请稍候……"), bar, [source, key, target](const BackupProgress& p) {
        return backupAccountSet(source, key, target, p);
    });
}

// The number of days comes from the stored row, not from the dialog, so new settings must be saved
// before this is called; backupPage does so. The `foundation::` prefix is needed because this
// function hides the one of the same name there.
void deleteBackupFiles(Db& db, const Session& s, const QString& folder)
{
    const int days = getScalar(db, QStringLiteral("SELECT back_days FROM qvd_backup")).toInt();
    foundation::deleteBackupFiles(folder, days, titleOf(s), s.clock.now());
}

// The backup that asks nothing: the folder is the stored one, and a failure goes to the log with
// the target path instead of a message box that would wait for an answer. It does nothing while
// another copy runs or when no folder is stored.
void backupToStoredFolder(Db& db, const Session& s, QWidget* parent)
{
    if (copying) return;
    const QString folder = getScalar(db, QStringLiteral("SELECT back_path FROM qvd_backup")).trimmed();
    if (folder.isEmpty()) return;
    QString written;
    const BackupResult r = backupInto(db, s, folder, parent, nullptr, &written);
    if (!r) qWarning("automatic backup to %s failed: %s", qPrintable(written), qPrintable(r.error));
    deleteBackupFiles(db, s, folder);
}

// Opens at `start`, the path now in the box. An empty result means the choice was cancelled, and
// the callers then leave their path box unchanged.
QString chooseBackupFolder(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QStringLiteral("选择备份目录"), start);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Only a file that exists can be picked; whether it is a usable backup is decided later, in
// restorePage. Empty means cancelled.
QString chooseRestoreFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("restoreFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Shared by both dialogs. The panel starts hidden and owns its label and button; the button is
// also handed back through `btnClose` so that the dialog can keep a pointer to it.
QFrame* makeBackupHelpPanel(QWidget* parent, QPushButton** btnClose)
{
    auto* panHelp = new QFrame(parent);
    panHelp->setObjectName(QStringLiteral("panHelp"));
    panHelp->setFrameShape(QFrame::StyledPanel);
    panHelp->setAutoFillBackground(true);
    auto* helpText = new QLabel(QStringLiteral("说明：\r\n自动备份的间隔按本程序的运行时间计算：程序每次启动后从零开始计时，"
                                               "每运行到设定的小时数备份一次；重新启动程序后重新从零计时。"),
                                panHelp);
    helpText->setWordWrap(true);
    *btnClose = ui::actionButton("btnClose", "关闭(Esc)", panHelp);
    auto* helpLayout = new QVBoxLayout(panHelp);
    helpLayout->addWidget(helpText, 1);
    helpLayout->addWidget(*btnClose, 0, Qt::AlignRight);
    panHelp->hide();
    return panHelp;
}

QString restoreQuestion(const QString& backupFile, const QString& setName)
{
    // The time shown is the file's last modification, not one read from its name or its contents.
    const QString taken = QFileInfo(backupFile).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // All three values go into a single arg call, which replaces the markers in one pass. With
    // chained calls, a title or path that itself contains something like %2 would be filled in by
    // the next call.
    return QStringLiteral("确定要用 %1 的备份文件恢复帐套“%2”吗？\r\n\r\n%3\r\n\r\n当前帐套的数据将被替换，"
                          "恢复前的数据另存一份在程序的 data 文件夹中。")
        .arg(taken, setName, QDir::toNativeSeparators(backupFile));
}

// The copy goes into the folder of the live database. The time in its name runs down to the
// second, so repeated restores get names of their own. Case matters in the format: MM is the
// month, mm the minute.
QString safetyCopyPath(const QString& liveFile, const QString& setName, const QDateTime& at)
{
    return backupFilePath(QFileInfo(liveFile).absolutePath(),
                          setName + QStringLiteral("(恢复前)") + at.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT"));
}

TF_Backup::TF_Backup(const FormContext& context) : QDialog(context.parent, ui::dialogFlags), c_(context)
{
    // Only the context kept here names this dialog as parent. The QDialog base was already given
    // the opener, so parentWidget() still leads to the main window, as mainWindowOf needs.
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Backup"));
    setWindowTitle(QStringLiteral("备份/恢复数据库"));

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("备份数据"));
    RzPageControl1->addTab(TabSheet2, QStringLiteral("恢复数据"));

    // 备份数据
    tpath = ui::named(new QLineEdit(TabSheet1), "tpath");
    tpath->setReadOnly(true);
    btnPath = ui::named(new QToolButton(TabSheet1), "btnPath");
    btnPath->setText(QStringLiteral("…"));
    chkAuto = ui::named(new QCheckBox(QStringLiteral("自动备份"), TabSheet1), "chkAuto");
    spinHours = ui::named(new QSpinBox(TabSheet1), "spinHours");
    // The range also guards values on their way in and out: a stored 0 is shown as 1, and the
    // largest timer interval is 24 * 3600000 = 86400000 ms, which fits an int.
    spinHours->setRange(1, 24);
    comDays = ui::named(new QComboBox(TabSheet1), "comDays");
    comDays->addItems(dayChoices);
    chkExit = ui::named(new QCheckBox(QStringLiteral("系统退出时自动备份"), TabSheet1), "chkExit");
    ProgressBar1 = ui::named(new QProgressBar(TabSheet1), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    imgHelp = ui::named(new QToolButton(TabSheet1), "imgHelp");
    imgHelp->setText(QStringLiteral("?"));
    imgHelp->setAutoRaise(true);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tpath, 1);
    pathRow->addWidget(btnPath);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(chkAuto);
    autoRow->addWidget(new QLabel(QStringLiteral("每隔"), TabSheet1));
    autoRow->addWidget(spinHours);
    autoRow->addWidget(new QLabel(QStringLiteral("小时备份一次"), TabSheet1));
    autoRow->addStretch();
    autoRow->addWidget(imgHelp);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(comDays);
    daysRow->addWidget(new QLabel(QStringLiteral("天的备份"), TabSheet1));
    daysRow->addStretch();
    auto* backupForm = new QFormLayout(TabSheet1);
    backupForm->addRow(QStringLiteral("备份路径："), pathRow);
    backupForm->addRow(QString(), autoRow);
    backupForm->addRow(QStringLiteral("保留最近："), daysRow);
    backupForm->addRow(QString(), chkExit);
    backupForm->addRow(QStringLiteral("备份进度："), ProgressBar1);

    // 恢复数据
    tfile = ui::named(new QLineEdit(TabSheet2), "tfile");
    tfile->setReadOnly(true);
    btnFile = ui::named(new QToolButton(TabSheet2), "btnFile");
    btnFile->setText(QStringLiteral("…"));
    ProgressBar2 = ui::named(new QProgressBar(TabSheet2), "ProgressBar2");
    ProgressBar2->setRange(0, 100);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(tfile, 1);
    fileRow->addWidget(btnFile);
    auto* restoreForm = new QFormLayout(TabSheet2);
    restoreForm->addRow(QStringLiteral("恢复文件："), fileRow);
    restoreForm->addRow(QStringLiteral("恢复进度："), ProgressBar2);

    // The explanation, over the pages while it is shown.
    panHelp = makeBackupHelpPanel(this, &btnClose);

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1, 1);
    layout->addWidget(panHelp);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(480, 300);

    connect(chkAuto, &QCheckBox::toggled, spinHours, &QWidget::setEnabled);
    // Each change to the restore page starts without a file and with an empty bar, so a file
    // picked on an earlier visit has to be chosen again before it can replace the live data.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (RzPageControl1->widget(index) != TabSheet2) return;
        tfile->clear();
        ProgressBar2->setValue(0);
    });
    // Created last, when the controls named in backupActions all exist.
    actions_ = new ui::FormActions(*this, backupActions);
}

// Every show event loads the stored settings again, so changes that were not confirmed with OK are
// gone the next time the dialog appears.
void TF_Backup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Puts the defaults in place first and lays the stored row over them, so a database without a row
// shows automatic backup off and 7 days. Also called after a restore, when the row may be a
// different one.
void TF_Backup::FormActivate()
{
    RzPageControl1->setCurrentWidget(TabSheet1);
    panHelp->hide();
    tpath->clear();
    chkAuto->setChecked(false);
    chkExit->setChecked(false);
    // Set by hand because toggled is sent only on a change: on a box that is already unchecked,
    // setChecked(false) sends nothing and the hours would stay enabled.
    spinHours->setEnabled(false);
    comDays->setCurrentIndex(dayChoices.indexOf(QStringLiteral("7")));
    ProgressBar1->setValue(0);
    if (const auto b = loadBackupSettings(c_.db)) {
        tpath->setText(b->folder);
        chkAuto->setChecked(b->autoBackup);
        chkExit->setChecked(b->onExit);
        spinHours->setValue(b->hours);
        const int day = dayChoices.indexOf(QString::number(b->days));
        // A number of days that is not among the choices, such as 8 or the 0 written by
        // guideBackupSettings, is shown as 7, and the next OK on the backup page stores that 7.
        comDays->setCurrentIndex(day >= 0 ? day : dayChoices.indexOf(QStringLiteral("7")));
        spinHours->setEnabled(b->autoBackup);
    }
}

// The button and F5 both arrive here, and the visible page decides between backup and restore.
void TF_Backup::btnOKClick()
{
    if (RzPageControl1->currentWidget() == TabSheet2) restorePage();
    else backupPage();
}

// Saves the settings first and then makes a backup at once. The order matters: the settings are
// kept even if the folder is missing or the copy fails, and the removal of old files, reached only
// after a successful copy, reads the number of days just stored.
void TF_Backup::backupPage()
{
    const QString folder = tpath->text().trimmed();
    if (folder.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(backupPathMissingText));
        return;
    }
    ProgressBar1->setValue(0);
    // Filled by position: automatic on, hours, days, folder, on exit. Reordering the struct's
    // fields would mix up the values here and in guideBackupSettings.
    const BackupSettings b{chkAuto->isChecked(), spinHours->value(), comDays->currentText().toInt(), folder, chkExit->isChecked()};
    saveBackupSettings(c_.db, b);
    applyToMainWindow(b);

    // Checked through backupFilePath, which also builds the target, so the test looks at the
    // folder as the copy will address it.
    if (!QFileInfo(backupFilePath(folder, QString())).isDir()) {
        ui::msg().notice(QString::fromUtf8(backupFolderMissingText));
        return;
    }
    const BackupResult r = backupInto(c_.db, c_.session, folder, this, ProgressBar1);
    if (!r) {
        ui::msg().notice(r.error);
        return;
    }
    ui::msg().notice(QString::fromUtf8(backupDoneText));
    deleteBackupFiles(c_.db, c_.session, folder);
}

// Makes saved settings count without a new login: the session's switches are written as the texts
// "1" and "0", and the main window's timer is started or stopped. 2 hours become 7200000 ms.
// Without a main window only the session changes.
void TF_Backup::applyToMainWindow(const BackupSettings& b)
{
    Session& s = c_.session;
    s.autoBackupEnabled = b.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
    s.backupOnExit = b.onExit ? QStringLiteral("1") : QStringLiteral("0");
    s.autoBackupHours = b.hours;
    TF_MainForm* main = mainWindowOf(parentWidget());
    if (!main) return;
    // Saving counts the interval anew from now.
    if (b.autoBackup) main->TimerBackUp->start(b.hours * 3600000);
    else main->TimerBackUp->stop();
}

// Works in stages, so that the live database is replaced last: check the file, ask, prepare the
// files on the worker thread, swap, log in. Each failure before the login shows its message and
// returns, leaving the dialog open.
void TF_Backup::restorePage()
{
    const QString file = tfile->text().trimmed();
    if (file.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(restorePathMissingText));
        return;
    }
    // Nothing of the live data is touched for a file that is not one of our backups.
    if (const QString problem = checkAccountSetFile(file); !problem.isEmpty()) {
        ui::msg().notice(problem);
        return;
    }
    const Session& s = c_.session;
    if (!ui::msg().confirm(restoreQuestion(file, titleOf(s)))) return;

    ProgressBar2->setValue(0);
    const QString live = c_.db.path();
    const QString key = secretKeyFileFor(c_.db);
    const QString safety = safetyCopyPath(live, titleOf(s), s.clock.now());
    PreparedRestore prepared;
    // `prepared` is captured by reference to bring the full outcome out of the worker, since
    // runWithProgress passes on only a BackupResult. That is sound because it returns after the
    // worker has ended.
    const BackupResult copied = runWithProgress(this, QStringLiteral("正在恢复数据库，请稍候……"), ProgressBar2,
                                                [&prepared, file, live, key, safety](const BackupProgress& p) {
                                                    prepared = prepareRestore(file, live, key, safety, p);
                                                    return BackupResult{prepared.ok, prepared.error};
                                                });
    if (!copied) {
        ProgressBar2->setValue(0);
        ui::msg().notice(copied.error);
        return;
    }
    // The one step that is handed the open connection, and therefore run here and not on the
    // worker. It needs `prepared` from a successful preparation, which the return above ensures.
    const BackupResult swapped = swapInRestore(c_.db, prepared);
    if (!swapped) {
        // The preparation had filled the bar to 100, which would look like a finished restore
        // beside the error message.
        ProgressBar2->setValue(0);
        ui::msg().notice(swapped.error);
        return;
    }
    ui::msg().notice(QString::fromUtf8(restoreDoneText));
    logInAgain();
}

// The session still describes the operator and parameters from before the restore, so both are
// taken anew from the restored database. The login dialog gets no parent and is destroyed at the
// end of its block, before the parameters are loaded.
void TF_Backup::logInAgain()
{
    Session& s = c_.session;
    s.formMode.clear();
    {
        TF_Login login(FormContext{c_.dm, c_.db, s, c_.forms, nullptr});
        ui::execModal(login);
        if (login.endsProgram()) {
            // Nobody of the restored books is logged in: the program ends as at a start-up.
            reject();
            // exit only tells the event loops to end and then returns here, so the dialog is
            // closed first and the return keeps the steps below from running without a login.
            QCoreApplication::exit(0);
            return;
        }
    }
    // Has to come before the status panes are written, as they show what the session holds.
    loadSystemParameters(c_.db, s);
    if (TF_MainForm* main = mainWindowOf(parentWidget())) {
        main->RzStatusPane_Admin->setText(QStringLiteral("操作员：") + s.operatorName);
        main->RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + s.productTitle);
    }
    FormActivate();
}

void TF_Backup::btnExitClick()
{
    reject();
}

// With the help open, the first Escape closes only the panel and a second one the dialog.
void TF_Backup::escapePressed()
{
    if (panHelp->isVisible()) panHelp->hide();
    else reject();
}

void TF_Backup::btnPathClick()
{
    if (const QString folder = chooseBackupFolder(this, tpath->text()); !folder.isEmpty()) tpath->setText(folder);
}

void TF_Backup::btnFileClick()
{
    const QString file = chooseRestoreFile(this);
    if (file.isEmpty()) return;
    tfile->setText(file);
    // The old progress belonged to the previously chosen file.
    ProgressBar2->setValue(0);
}

void TF_Backup::imgHelpClick()
{
    panHelp->show();
}

void TF_Backup::btnCloseClick()
{
    panHelp->hide();
}

// ---------------------------------------------------------------------------------------------

BackupSettings guideBackupSettings(Db& db, const QString& folder, bool onExit)
{
    // The short dialog has no box for the hours, so the stored number is carried over if it lies
    // within 1 to 24: 6 stays 6, while 0, 30 or a missing row become 1.
    const std::optional<BackupSettings> stored = loadBackupSettings(db);
    const int hours = stored ? stored->hours : 0;
    // Automatic backup is written as off and the days as 0, whatever was stored before.
    return {false, hours >= 1 && hours <= 24 ? hours : 1, 0, folder, onExit};
}

// The smaller form, with folder and exit switch only. What it has no control for is supplied by
// guideBackupSettings when OK is pressed.
TF_Backup2::TF_Backup2(const FormContext& context) : QDialog(context.parent, ui::dialogFlags), c_(context)
{
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Backup2"));
    setWindowTitle(QStringLiteral("备份当前数据库"));

    tpath = new QLineEdit(this);
    tpath->setObjectName(QStringLiteral("tpath"));
    tpath->setReadOnly(true);
    btnPath = new QToolButton(this);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setText(QStringLiteral("…"));
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), this);
    chkExit->setObjectName(QStringLiteral("chkExit"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    imgHelp = new QToolButton(this);
    imgHelp->setObjectName(QStringLiteral("imgHelp"));
    imgHelp->setText(QStringLiteral("?"));
    imgHelp->setAutoRaise(true);
    panHelp = makeBackupHelpPanel(this, &btnClose);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tpath, 1);
    pathRow->addWidget(btnPath);
    auto* exitRow = new QHBoxLayout;
    exitRow->addWidget(chkExit);
    exitRow->addStretch();
    exitRow->addWidget(imgHelp);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("备份路径："), pathRow);
    form->addRow(QString(), exitRow);
    form->addRow(QStringLiteral("备份进度："), ProgressBar1);

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(panHelp);
    layout->addStretch();
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(460, 200);
    actions_ = new ui::FormActions(*this, backup2Actions);
}

void TF_Backup2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Clears the controls before reading the row, so without a stored row the dialog opens with no
// folder and the exit switch off.
void TF_Backup2::FormActivate()
{
    panHelp->hide();
    tpath->clear();
    chkExit->setChecked(false);
    ProgressBar1->setValue(0);
    if (const auto b = loadBackupSettings(c_.db)) {
        tpath->setText(b->folder);
        chkExit->setChecked(b->onExit);
    }
}

// As on the larger form, the settings are stored before the folder is checked, so they survive a
// missing folder or a failed copy. Unlike there, the session and the timer are not changed and no
// old backups are removed.
void TF_Backup2::btnOKClick()
{
    const QString folder = tpath->text().trimmed();
    if (folder.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(backupPathMissingText));
        return;
    }
    ProgressBar1->setValue(0);
    // Taken up by the main window at the next login, as every stored setting.
    saveBackupSettings(c_.db, guideBackupSettings(c_.db, folder, chkExit->isChecked()));
    if (!QFileInfo(backupFilePath(folder, QString())).isDir()) {
        ui::msg().notice(QString::fromUtf8(backupFolderMissingText));
        return;
    }
    const BackupResult r = backupInto(c_.db, c_.session, folder, this, ProgressBar1);
    ui::msg().notice(r ? QString::fromUtf8(backupDoneText) : r.error);
}

void TF_Backup2::btnExitClick()
{
    reject();
}

// Same two steps as in TF_Backup: the help panel first, then the dialog.
void TF_Backup2::escapePressed()
{
    if (panHelp->isVisible()) panHelp->hide();
    else reject();
}

void TF_Backup2::btnPathClick()
{
    if (const QString folder = chooseBackupFolder(this, tpath->text()); !folder.isEmpty()) tpath->setText(folder);
}

void TF_Backup2::imgHelpClick()
{
    panHelp->show();
}

void TF_Backup2::btnCloseClick()
{
    panHelp->hide();
}

} // namespace tarv::shell
