/*
 * Keeps the catalogue of account sets, table qvd_xtzt, in step with the SQLite file that each row
 * names. The free functions do the work on the catalogue and the files; those that can decline
 * hand back a text to show, empty when all went well. The dialogs collect input, show such texts
 * and requery the list. The catalogue connection opens when the list form is shown and closes when
 * it hides, so the add and modify dialogs must run while the list is up. The connection to the set
 * in use is a separate one, moved only by switching.
 */
#include "shell/ztgl.h"
#include "shell/ztgl_backup.h"

#include "foundation/db/backup.h"
#include "foundation/db/datamodule.h"
#include "foundation/schema/derived.h"
#include "foundation/schema/schema.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

namespace {

// The actions with hasRows go dead on an empty list; openList refreshes them after each requery.
// btnBackUp and btnRestore are entries of the menu under btnBackupRestore, which needs no row of
// its own.
const std::vector<ui::FormAction<TF_Ztgl>> ztglActions = {
    {.control = "btn_Add", .run = &TF_Ztgl::btn_AddClick},
    {.control = "btn_Modi", .enabled = &TF_Ztgl::hasRows, .run = &TF_Ztgl::btn_ModiClick},
    {.control = "btn_Dele", .enabled = &TF_Ztgl::hasRows, .run = &TF_Ztgl::btn_DeleClick},
    {.control = "btnSwitch", .enabled = &TF_Ztgl::hasRows, .run = &TF_Ztgl::btnSwitchClick},
    {.control = "btnBackUp", .enabled = &TF_Ztgl::hasRows, .run = &TF_Ztgl::btnBackUpClick},
    {.control = "btnRestore", .enabled = &TF_Ztgl::hasRows, .run = &TF_Ztgl::btnRestoreClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Ztgl::btn_ExitClick},
};

// Shared by the add and modify dialogs: saveValue is called through the base class and lands in
// the override of the dialog at hand.
const std::vector<ui::FormAction<TF_Ztgl_Edit>> editActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Ztgl_Edit::saveValue},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Ztgl_Edit::btnCancelClick},
};

// default_text and forbid_text are no columns of the table. The query in openList computes them,
// so the names must agree in both places.
const std::vector<ui::GridColumn> xtztColumns = {
    {.field = "zt_sn", .caption = "编号", .width = 90},
    {.field = "zt_name", .caption = "帐套名称", .width = 200},
    {.field = "default_text", .caption = "默认帐套", .width = 80},
    {.field = "forbid_text", .caption = "是否禁用", .width = 80},
    {.field = "zt_note", .caption = "备注", .width = 220},
};

// Ends in a blank so that a WHERE clause can be appended directly.
const auto selectColumns = QStringLiteral("SELECT id, zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname FROM qvd_xtzt ");

// The row set must already stand on a row. The values fill AccountSet by position, so their order
// here follows its members; the order in the SELECT does not matter, as fields are read by name.
AccountSet readSet(RowSet& rs)
{
    return {rs.integer(QStringLiteral("id")),      rs.text(QStringLiteral("zt_sn")),
            rs.text(QStringLiteral("zt_name")),    rs.text(QStringLiteral("zt_note")),
            rs.text(QStringLiteral("zt_dbname")),  rs.integer(QStringLiteral("zt_default")) != 0,
            rs.integer(QStringLiteral("zt_forbid")) != 0};
}

// A catalogue row names its file; anything but a plain name of the data folder is left alone.
std::optional<QString> setFilePath(const TF_DataModule& dm, const QString& dbName)
{
    // So "qvd_7.db" becomes a path in the data folder, while "../qvd_7.db", a name with either
    // slash, or an empty one yields nothing.
    if (dbName.isEmpty() || dbName.startsWith(QLatin1Char('.')) || dbName.contains(QLatin1Char('/'))
        || dbName.contains(QLatin1Char('\\')))
        return std::nullopt;
    return dm.folder().dataDir() + QLatin1Char('/') + dbName;
}

// The database file with the journal files SQLite keeps beside it.
void removeDatabaseFiles(const QString& path)
{
    // The empty suffix stands for the main file. A failed removal is not reported here, which is
    // why createAccountSet asks databaseFilesGone afterwards.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

bool databaseFilesGone(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix))) return false;
    return true;
}

} // namespace

// Empty when the row's dbName is not a plain file name, so callers must test the result before
// using it.
std::optional<QString> accountSetFile(const TF_DataModule& dm, const AccountSet& set)
{
    return setFilePath(dm, set.dbName);
}

// Empty when the row no longer exists, for instance because it was deleted after the list was
// read.
std::optional<AccountSet> findAccountSet(Db& catalog, qint64 id)
{
    RowSet rs = openSelect(catalog, selectColumns + QStringLiteral("WHERE id=?"), {id});
    if (!rs.next()) return std::nullopt;
    return readSet(rs);
}

// Should several rows carry the same number, the one with the lowest id is taken.
std::optional<AccountSet> findAccountSetBySn(Db& catalog, const QString& sn)
{
    RowSet rs = openSelect(catalog, selectColumns + QStringLiteral("WHERE zt_sn=? ORDER BY id"), {sn});
    if (!rs.next()) return std::nullopt;
    return readSet(rs);
}

// Works in an order that keeps the catalogue honest: build the file under a temporary name, check
// it, rename it, and only then insert the row. A failure at any of these steps removes what was
// built, so no row ever points to a half-made file.
AccountSetOutcome createAccountSet(TF_DataModule& dm, const AccountSetInput& in)
{
    // Trimmed first, so a name of blanks alone counts as missing and is refused before a serial is
    // drawn or a file touched.
    const QString name = sanitizeText(in.name.trimmed());
    if (name.isEmpty()) return {QString::fromUtf8(nameMissingText), {}, {}};
    Db& catalog = dm.ADOConnZT;
    const QString sn = getNextCatalogSerial(catalog, QStringLiteral("qvd_xtzt"), QStringLiteral("zt_sn"));
    const QString dbName = QStringLiteral("qvd_") + sn + QStringLiteral(".db");
    // Relies on a serial without slashes; the prefix already rules out an empty name or a leading
    // dot, the other cases in which setFilePath returns nothing.
    const QString target = *setFilePath(dm, dbName);
    const QString building = target + QStringLiteral(".new");
    // Clears only the files under the building name; whatever stands under the target name is left
    // as it is.
    const auto failed = [&](const QString& why) {
        removeDatabaseFiles(building);
        return AccountSetOutcome{QStringLiteral("建立新帐套失败，帐套没有建立。\r\n\r\n") + why, {}, {}};
    };

    // A file left under the new set's name belongs to no set any more (its row is gone).
    removeDatabaseFiles(target);
    removeDatabaseFiles(building);
    // The removals above report nothing, so a file that could not be deleted, say because another
    // program holds it open, is caught here before anything is built.
    if (!databaseFilesGone(target) || !databaseFilesGone(building))
        return failed(QStringLiteral("文件 %1 已存在，不能替换。").arg(QDir::toNativeSeparators(target)));
    try {
        // Built on a connection of its own: the program's connection never leaves the set in use.
        Db fresh(QStringLiteral("ZtglNew"));
        fresh.connect(building);
        createAllTables(fresh);
        ensureDerivedStores(fresh);
        // Closed before the check and the rename: the rename moves the main file alone, so nothing
        // may still be waiting in a journal beside it.
        fresh.disconnect();
    } catch (const DbError& e) {
        return failed(e.message());
    }
    if (const QString problem = checkAccountSetFile(building); !problem.isEmpty()) return failed(problem);
    // QFile::rename does not overwrite; it fails if a file has appeared under the target name
    // meanwhile.
    if (!QFile::rename(building, target)) return failed(QStringLiteral("文件 %1 不能写入。").arg(QDir::toNativeSeparators(target)));
    // The check's read-only look leaves empty log files under the building name behind.
    removeDatabaseFiles(building);

    try {
        Transaction t(catalog);
        // The old default is cleared before the insert, in the same transaction, so that the new
        // row ends up as the only default.
        if (in.isDefault) execSql(catalog, QStringLiteral("UPDATE qvd_xtzt SET zt_default=0"));
        // No database password: SQLite files have none to record.
        execSql(catalog,
                QStringLiteral("INSERT INTO qvd_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                               "VALUES (?, ?, ?, ?, ?, ?, '')"),
                {sn, name, in.isDefault ? 1 : 0, in.forbidden ? 1 : 0, sanitizeText(in.note.trimmed()), dbName});
        t.commit();
    } catch (const DbError& e) {
        // Without its row the finished file would belong to no set, so it goes too.
        removeDatabaseFiles(target);
        return {QStringLiteral("建立新帐套失败，帐套没有建立。\r\n\r\n") + e.message(), {}, {}};
    }
    return {{}, sn, dbName};
}

// An empty result means nothing to complain about. That includes a row that has vanished: nothing
// is written, the dialog closes, and the requery drops the row from the list.
QString modifyAccountSet(Db& catalog, qint64 id, const AccountSetInput& in)
{
    const QString name = sanitizeText(in.name.trimmed());
    if (name.isEmpty()) return QString::fromUtf8(nameMissingText);
    const std::optional<AccountSet> set = findAccountSet(catalog, id);
    if (!set) return {};
    // The built-in set is never disabled: it is the main database file.
    const bool forbidden = in.forbidden && set->sn != QLatin1String(builtInAccountSet);
    Transaction t(catalog);
    execSql(catalog, QStringLiteral("UPDATE qvd_xtzt SET zt_name=?, zt_note=?, zt_default=?, zt_forbid=? WHERE id=?"),
            {name, sanitizeText(in.note.trimmed()), in.isDefault ? 1 : 0, forbidden ? 1 : 0, id});
    // The id test spares the row just marked.
    if (in.isDefault) execSql(catalog, QStringLiteral("UPDATE qvd_xtzt SET zt_default=0 WHERE id<>?"), {id});
    // Covers the default set giving up its mark. If set 3 was the default and is saved without it,
    // no row is marked after the update, and the built-in set takes over before the commit.
    setDefaultZT(catalog);
    t.commit();
    return {};
}

// Does nothing while some row is marked. Callers run it inside their own transaction, so the
// moment without a default is never committed.
void setDefaultZT(Db& catalog)
{
    if (!getScalar(catalog, QStringLiteral("SELECT zt_sn FROM qvd_xtzt WHERE zt_default<>0")).isEmpty()) return;
    execSql(catalog, QStringLiteral("UPDATE qvd_xtzt SET zt_default=1 WHERE zt_sn=?"), {QString::fromLatin1(builtInAccountSet)});
}

// The first reason that applies is the one shown: default, then built-in, then in use.
// deleteAccountSet does not repeat these tests, so it must be called only after an empty answer
// here.
QString deleteAccountSetRefusal(const TF_DataModule& dm, const AccountSet& set)
{
    if (set.isDefault) return QString::fromUtf8(defaultNotDeletedText);
    if (set.sn == QLatin1String(builtInAccountSet)) return QString::fromUtf8(builtInNotDeletedText);
    // Compared without regard to case, since on Windows two spellings name the same file. The main
    // database file is refused as well, even when a row other than the built-in one names it.
    if (set.dbName.compare(dm.currentDbFile(), Qt::CaseInsensitive) == 0
        || set.dbName.compare(QLatin1String(accountDbFile), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(inUseNotDeletedText);
    return {};
}

void deleteAccountSet(TF_DataModule& dm, const AccountSet& set)
{
    Db& catalog = dm.ADOConnZT;
    {
        // The row goes first and is committed before the file is touched. If removing the file
        // then fails, a stray file remains rather than a row without its database.
        Transaction t(catalog);
        execSql(catalog, QStringLiteral("DELETE FROM qvd_xtzt WHERE id=?"), {set.id});
        setDefaultZT(catalog);
        t.commit();
    }
    // Another row naming the same file keeps it.
    if (getScalar(catalog, QStringLiteral("SELECT count(*) FROM qvd_xtzt WHERE zt_dbname=?"), {set.dbName}) != QLatin1String("0"))
        return;
    // A row whose file name is not a plain one loses only its catalogue entry.
    if (const std::optional<QString> path = setFilePath(dm, set.dbName)) removeDatabaseFiles(*path);
}

// Everything that can be tested beforehand is tested while the old connection still stands, so a
// refusal up to that point leaves the program as it was.
QString switchAccountSet(TF_DataModule& dm, Session& s, const AccountSet& set)
{
    if (set.forbidden) return QStringLiteral("该帐套已禁用，不能切换！");
    if (set.dbName.compare(dm.currentDbFile(), Qt::CaseInsensitive) == 0) return QStringLiteral("该帐套为当前正在使用帐套！");
    const std::optional<QString> path = setFilePath(dm, set.dbName);
    if (!path) return QStringLiteral("帐套数据库文件名无效：") + set.dbName;
    if (!QFileInfo::exists(*path)) return QStringLiteral("帐套数据库文件不存在：") + QDir::toNativeSeparators(*path);
    if (const QString problem = checkAccountSetFile(*path); !problem.isEmpty())
        return QStringLiteral("帐套数据库文件不能使用：") + problem;

    // Read before connecting, because connectAccountDb changes what currentDbFile answers; the
    // catch below needs the old name to go back.
    const QString previous = dm.currentDbFile();
    try {
        dm.connectAccountDb(set.dbName);
        prepareDatabases(dm);
    } catch (const DbError& e) {
        dm.connectAccountDb(previous);
        return QStringLiteral("帐套数据库文件不能使用：") + e.message();
    }
    // Reached only when both connecting and preparing succeeded, so a failed switch leaves the
    // session naming the old file.
    s.currentDbFile = set.dbName;
    return {};
}

// ---------------------------------------------------------------------------------------------

TF_Ztgl::TF_Ztgl(const FormContext& context)
    : QDialog(context.parent), c_(context), QueryXtzt(context.dm.ADOConnZT, QStringLiteral("QueryXtzt"))
{
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Ztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(xtztColumns);
    cxGrid1->setFooters({ui::GridFooter::text(QStringLiteral("zt_sn"), QStringLiteral("合计:")),
                         ui::GridFooter::count(QStringLiteral("zt_name"), QString())});
    // The row's id is the grid key; openList and focused both depend on currentKey giving it.
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setModel(&QueryXtzt);

    btn_Add = ui::actionButton("btn_Add", "增加", this);
    btn_Modi = ui::actionButton("btn_Modi", "修改", this);
    btn_Dele = ui::actionButton("btn_Dele", "删除", this);
    btnSwitch = ui::actionButton("btnSwitch", "切换帐套", this);
    btnBackupRestore = ui::actionButton("btnBackupRestore", "备份恢复", this);
    auto* backupMenu = new QMenu(this);
    auto* backUp = backupMenu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
    // The object name is what ties the menu entry to its row in ztglActions.
    backUp->setObjectName(QStringLiteral("btnBackUp"));
    auto* restore = backupMenu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
    restore->setObjectName(QStringLiteral("btnRestore"));
    btnBackupRestore->setMenu(backupMenu);
    btn_Exit = ui::actionButton("btn_Exit", "退出", this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btnSwitch, btnBackupRestore}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btn_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    // Activating a row does the same as btn_Modi, with the same condition on rows.
    connect(cxGrid1, &ui::Grid::activated, this, [this] {
        if (hasRows()) btn_ModiClick();
    });
    // Comes last, as ztglActions refers to the controls by object name. openList uses actions_, so
    // it must be set before the first showing.
    actions_ = new ui::FormActions(*this, ztglActions, context.db, context.session);
}

void TF_Ztgl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The query is closed before the connection it reads from.
void TF_Ztgl::hideEvent(QHideEvent* event)
{
    QueryXtzt.close();
    c_.dm.disconnectCatalogDb();
    QDialog::hideEvent(event);
}

void TF_Ztgl::FormActivate()
{
    // The set in use stays connected: the main window's timers and kept forms go on using it.
    c_.dm.connectCatalogDb();
    // Must precede openList, which reads the catalogue table. A text comes back when there is
    // something to tell the operator, and the list is loaded either way.
    if (const QString rebuilt = ensureCatalogDb(c_.dm, c_.session); !rebuilt.isEmpty()) ui::msg().notice(rebuilt);
    openList();
}

void TF_Ztgl::openList()
{
    // Taken before the requery so the same row can be focused again: with id 7 focused, the list
    // comes back on id 7 even if its name changed. On an empty grid there is no valid key and
    // nothing to locate.
    const QVariant key = cxGrid1->currentKey();
    openQuery(QueryXtzt, QStringLiteral("SELECT id, zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname,"
                                        " CASE WHEN zt_default<>0 THEN '是' ELSE '否' END AS default_text,"
                                        " CASE WHEN zt_forbid<>0 THEN '是' ELSE '否' END AS forbid_text"
                                        " FROM qvd_xtzt ORDER BY id"));
    if (key.isValid()) cxGrid1->locate(QStringLiteral("id"), key);
    // The number of rows may have gone to or from zero, which turns the hasRows actions off or on.
    actions_->refresh();
}

bool TF_Ztgl::hasRows() const
{
    return cxGrid1->rowCount() > 0;
}

// Reads the row afresh from the catalogue instead of taking the grid's values, so the callers
// decide on the current marks and file name.
std::optional<AccountSet> TF_Ztgl::focused()
{
    if (!hasRows()) return std::nullopt;
    return findAccountSet(c_.dm.ADOConnZT, cxGrid1->currentKey().toLongLong());
}

void TF_Ztgl::btn_AddClick()
{
    auto* add = c_.forms.form<TF_Ztgl_Add>(QStringLiteral("TF_Ztgl_Add"));
    if (!add) return;
    if (ui::execModal(*add) != QDialog::Accepted) return;
    openList();
    // The requery returned to the earlier row; this moves on to the new one. createdSn is fresh
    // only after an accepted dialog, hence the return above.
    if (const auto set = findAccountSetBySn(c_.dm.ADOConnZT, add->createdSn())) cxGrid1->locate(QStringLiteral("id"), set->id);
}

void TF_Ztgl::btn_ModiClick()
{
    const std::optional<AccountSet> set = focused();
    auto* modi = c_.forms.form<TF_Ztgl_Modi>(QStringLiteral("TF_Ztgl_Modi"));
    if (!set || !modi) return;
    // Must come before the dialog is shown, as its showEvent fills the fields from this set.
    modi->setAccountSet(*set);
    ui::execModal(*modi);
    openList();
}

void TF_Ztgl::btn_DeleClick()
{
    const std::optional<AccountSet> set = focused();
    if (!set) return;
    // Asked before the confirmation, so the operator is never asked to confirm a deletion that
    // would then be refused.
    if (const QString refusal = deleteAccountSetRefusal(c_.dm, *set); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(deleteQuestionText))) return;
    deleteAccountSet(c_.dm, *set);
    openList();
}

void TF_Ztgl::btnSwitchClick()
{
    const std::optional<AccountSet> set = focused();
    if (!set) return;
    if (!ui::msg().confirm(QStringLiteral("确定要切换到帐套【") + set->name + QStringLiteral("】吗？\r\n\r\n切换后请重新登录。")))
        return;
    // Noted before switchAccountSet moves the connection; a login that is not completed needs it
    // to return.
    const QString previous = c_.dm.currentDbFile();
    if (const QString refusal = switchAccountSet(c_.dm, c_.session, *set); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // The operators and rights are the new set's: its login opens the turn, and runs its upgrade.
    c_.session.formMode = QStringLiteral("hb");
    const int result = c_.forms.exec(QStringLiteral("TF_Login"));
    // Cleared whatever the login's outcome, so the mode applies to this one login only.
    c_.session.formMode.clear();
    if (result != QDialog::Accepted) {
        c_.dm.connectAccountDb(previous);
        ui::msg().notice(QStringLiteral("没有登录新帐套，仍使用原来的帐套。"));
    }
    // Taken from the connection, so it is right in both cases. Going from A.db to B.db,
    // switchAccountSet has already put B.db in the session; after a cancelled login the connection
    // is back on A.db and the session follows.
    c_.session.currentDbFile = c_.dm.currentDbFile();
    if (result == QDialog::Accepted) ui::msg().notice(QStringLiteral("帐套切换完成！"));
}

void TF_Ztgl::btnBackUpClick()
{
    const std::optional<AccountSet> set = focused();
    auto* backUp = c_.forms.form<TF_Ztgl_BackUp>(QStringLiteral("TF_Ztgl_BackUp"));
    if (!set || !backUp) return;
    backUp->setAccountSet(*set);
    ui::execModal(*backUp);
}

void TF_Ztgl::btnRestoreClick()
{
    const std::optional<AccountSet> set = focused();
    if (!set) return;
    // Only restoring is barred for the set in use, whose file the program holds connected; backing
    // it up is allowed.
    if (set->dbName.compare(c_.dm.currentDbFile(), Qt::CaseInsensitive) == 0) {
        ui::msg().notice(QString::fromUtf8(restoreInUseText));
        return;
    }
    auto* restore = c_.forms.form<TF_Ztgl_Restore>(QStringLiteral("TF_Ztgl_Restore"));
    if (!restore) return;
    restore->setAccountSet(*set);
    ui::execModal(*restore);
    openList();
}

void TF_Ztgl::btn_ExitClick()
{
    // Closing hides the dialog, and hideEvent then closes the query and the catalogue connection.
    close();
}

// ---------------------------------------------------------------------------------------------

TF_Ztgl_Edit::TF_Ztgl_Edit(const FormContext& context, const QString& objectName, const QString& caption)
    : QDialog(context.parent), c_(context)
{
    c_.parent = this;
    setObjectName(objectName);
    setWindowTitle(caption);
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(32);
    rbDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    rbDefault->setObjectName(QStringLiteral("rbDefault"));
    rbForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    rbForbid->setObjectName(QStringLiteral("rbForbid"));
    // An explicit group, because setMarks has to lift the exclusivity for a moment.
    marks_ = new QButtonGroup(this);
    marks_->addButton(rbDefault);
    marks_->addButton(rbForbid);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("帐套名称："), tname);
    fields->addRow(QStringLiteral("帐套备注："), tnote);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbDefault);
    radios->addWidget(rbForbid);
    radios->addStretch();
    fields->addRow(QString(), radios);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));

    (new ui::FormActions(*this, editActions))->setEnterMovesOn(true);
}

// Hands over the text as typed; createAccountSet and modifyAccountSet trim and sanitize it.
AccountSetInput TF_Ztgl_Edit::input() const
{
    return {tname->text(), tnote->text(), rbDefault->isChecked(), rbForbid->isChecked()};
}

void TF_Ztgl_Edit::setMarks(bool isDefault, bool forbidden)
{
    // One group, and a set may be neither default nor disabled.
    marks_->setExclusive(false);
    // An exclusive group will not let its checked button be unchecked. Without lifting that,
    // setMarks(false, false) after a default set would leave rbDefault checked.
    rbDefault->setChecked(isDefault);
    // Default wins when a row carries both marks: setMarks(true, true) checks rbDefault alone, and
    // saving then writes zt_forbid as 0.
    rbForbid->setChecked(forbidden && !isDefault);
    marks_->setExclusive(true);
}

void TF_Ztgl_Edit::btnCancelClick()
{
    reject();
}

TF_Ztgl_Add::TF_Ztgl_Add(const FormContext& context)
    : TF_Ztgl_Edit(context, QStringLiteral("TF_Ztgl_Add"), QStringLiteral("建立新帐套"))
{
}

void TF_Ztgl_Add::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs at each showing, so nothing of an earlier entry remains in the fields.
void TF_Ztgl_Add::FormActivate()
{
    tname->clear();
    tnote->clear();
    setMarks(false, false);
    btnOK->setEnabled(true);
    tname->setFocus();
}

void TF_Ztgl_Add::saveValue()
{
    // The disabled button doubles as a busy mark: a second call arriving while the set is being
    // built ends here.
    if (!btnOK->isEnabled()) return;
    btnOK->setEnabled(false);
    const AccountSetOutcome r = createAccountSet(c_.dm, input());
    btnOK->setEnabled(true);
    // The dialog stays open with the typed text, so the operator can correct it and try again.
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // Stored before accept, since btn_AddClick reads it as soon as the modal run returns.
    createdSn_ = r.sn;
    accept();
}

TF_Ztgl_Modi::TF_Ztgl_Modi(const FormContext& context)
    : TF_Ztgl_Edit(context, QStringLiteral("TF_Ztgl_Modi"), QStringLiteral("修改帐套"))
{
}

void TF_Ztgl_Modi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Discards edits left from an earlier showing by filling the fields from set_ again.
void TF_Ztgl_Modi::FormActivate()
{
    tname->setText(set_.name);
    tnote->setText(set_.note);
    setMarks(set_.isDefault, set_.forbidden);
    // The built-in set cannot be disabled; modifyAccountSet enforces the same rule when saving, so
    // this only keeps the choice from being offered.
    rbForbid->setEnabled(set_.sn != QLatin1String(builtInAccountSet));
    tname->setFocus();
}

// Only the id comes from set_; the values written are those in the fields. A refusal keeps the
// dialog open.
void TF_Ztgl_Modi::saveValue()
{
    if (const QString refusal = modifyAccountSet(c_.dm.ADOConnZT, set_.id, input()); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    accept();
}

} // namespace tarv::shell
