/*
 * Clears the program's data from a dialog of two pages. The first page either starts the guide
 * form or leads to the second, where the operator picks how much to delete. Confirming there runs
 * a fixed sequence: an optional backup, a separate question about deleting, then the clearing in
 * one transaction. The backup and clearing functions use no widgets; backup failures come back as
 * text, and database errors from the clearing are caught by the dialog.
 */
#include "shell/sjql.h"

#include "foundation/db/backup.h"
#include "foundation/db/datamodule.h"
#include "foundation/product.h"
#include "foundation/schema/schema.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/messages.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

namespace {

// F6 acts on the second page's choice while the first page shows, as the keys always did.
const std::vector<ui::FormAction<TF_Sjql>> sjqlActions = {
    {.control = "btnOk", .keys = {Qt::Key_F5}, .run = &TF_Sjql::btnOkClick, .keyWhenOff = ui::KeyWhenOff::Runs},
    {.control = "btnOK2", .keys = {Qt::Key_F6}, .run = &TF_Sjql::btnOK2Click, .keyWhenOff = ui::KeyWhenOff::Runs},
    {.control = "btnExit", .run = &TF_Sjql::btnExitClick},
    {.control = "btnExit2", .run = &TF_Sjql::btnExitClick},
    {.keys = {Qt::Key_Escape}, .run = &TF_Sjql::btnExitClick},
};

// Works on a copy of the text, since replace changes the string in place. The carriage returns in
// the notes become line feeds, which the label shows as line breaks.
QLabel* wrappedNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

void runClearing(Db& db, ClearingLevel level)
{
    // Each routine is one transaction of its own already; the guard makes the level one too.
    Transaction t(db);
    // A DbError thrown by one of these calls skips the commit below and goes on to the caller.
    switch (level) {
    case ClearingLevel::AllData: createAllTables(db); break;
    case ClearingLevel::BusinessDataAndStock: clearDataIncludingStock(db); break;
    case ClearingLevel::BusinessData: clearBusinessData(db); break;
    }
    t.commit();
}

// Two-digit fields from year to second keep names of one title in time order, and underscores
// stand in for colons, which Windows file names do not allow. A backup at 14:07:09 ends in
// 14_07_09.DAT. Two backups within the same second get the same name.
QString clearingBackupName(const QString& productTitle, const QDateTime& at)
{
    return productTitle + at.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

ClearingBackup backupBeforeClearing(TF_DataModule& dm, Db& db, const Session& s)
{
    // The session's title wins; the built-in one is used only when the session has none.
    const QString title = s.productTitle.isEmpty() ? QString::fromUtf8(product::productTitle) : s.productTitle;
    ClearingBackup out{dm.folder().file(clearingBackupName(title, s.clock.now())), {}};
    // An old file of the same name is removed first. If that fails, no backup is attempted and the
    // error names the file.
    if (QFile::exists(out.path) && !QFile::remove(out.path)) {
        out.error = QStringLiteral("文件 %1 不能替换。").arg(QDir::toNativeSeparators(out.path));
        return out;
    }
    const BackupResult r = backupDatabase(db.path(), out.path);
    // A failure without a text of its own gets a general one, so the error is never empty after a
    // failed backup.
    if (!r) out.error = r.error.isEmpty() ? QStringLiteral("备份失败！") : r.error;
    return out;
}

TF_Sjql::TF_Sjql(const FormContext& context) : QDialog(context.parent), c_(context)
{
    // Changes only this dialog's own copy of the context; the caller's keeps its parent.
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Sjql"));
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    auto* page1 = new QWidget(pages);
    rbManual = new QRadioButton(QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"), page1);
    rbManual->setObjectName(QStringLiteral("rbManual"));
    rbGuide = new QRadioButton(QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"), page1);
    rbGuide->setObjectName(QStringLiteral("rbGuide"));
    btnOk = ui::actionButton("btnOk", "确定(F5)", page1);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", page1);
    {
        auto* box = new QGroupBox(QStringLiteral("操作方式选择"), page1);
        auto* v = new QVBoxLayout(box);
        // Adding the buttons to the box's layout makes the box their parent. Radio buttons exclude
        // each other among siblings, so the pair on this page and the pair on the other do not
        // affect one another.
        v->addWidget(rbManual);
        v->addWidget(rbGuide);
        auto* layout = new QVBoxLayout(page1);
        layout->addWidget(box);
        layout->addWidget(wrappedNote(QStringLiteral("该功能用于对软件现有数据库进行清理维护。用户可以\r根据自己的实际情况，选择上面不同的操作方式。"), page1));
        layout->addStretch();
        layout->addLayout(ui::buttonRow({btnOk, btnExit}));
    }

    auto* page2 = new QWidget(pages);
    rbKeepBasic = new QRadioButton(QStringLiteral("保留基本信息"), page2);
    rbKeepBasic->setObjectName(QStringLiteral("rbKeepBasic"));
    rbDeleteAll = new QRadioButton(QStringLiteral("删除所有数据(admin密码为空)"), page2);
    rbDeleteAll->setObjectName(QStringLiteral("rbDeleteAll"));
    btnOK2 = ui::actionButton("btnOK2", "确定(F6)", page2);
    btnExit2 = ui::actionButton("btnExit2", "退出(Esc)", page2);
    {
        auto* box = new QGroupBox(QStringLiteral("操作方式选择"), page2);
        auto* v = new QVBoxLayout(box);
        v->addWidget(rbKeepBasic);
        v->addWidget(rbDeleteAll);
        auto* layout = new QVBoxLayout(page2);
        layout->addWidget(box);
        for (const char* text : {"提示：", "1：系统初始化将删除所有营业数据；", "2：数据删除后将不可恢复；",
                                 "3：保留基本信息是指保留商品信息、用户、客户、\r供货商等基本信息，并将库存清零。"})
            layout->addWidget(wrappedNote(QString::fromUtf8(text), page2));
        layout->addStretch();
        layout->addLayout(ui::buttonRow({btnOK2, btnExit2}));
    }
    // The order fixes the indexes used elsewhere: 0 for the way of working, 1 for the choice of
    // data.
    pages->addWidget(page1);
    pages->addWidget(page2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(480, 320);
    new ui::FormActions(*this, sjqlActions);
}

void TF_Sjql::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs at each showing, so a reopened dialog starts on the first page and not with the choices of
// last time.
void TF_Sjql::FormActivate()
{
    pages->setCurrentIndex(0);
    rbGuide->setChecked(true);
    // F6 can act before the second page has been seen, so this preset decides what it would
    // delete: the choice that keeps the basic information.
    rbKeepBasic->setChecked(true);
}

void TF_Sjql::btnOkClick()
{
    if (rbManual->isChecked()) {
        pages->setCurrentIndex(1);
        return;
    }
    // Hidden first so that the guide takes this dialog's place; the close follows once exec has
    // returned.
    hide();
    c_.forms.exec(QStringLiteral("TF_Guide"));
    close();
}

// Declining the backup does not stop the clearing; it only skips the copy. A failed backup does
// stop it and leaves the dialog open for another try.
void TF_Sjql::btnOK2Click()
{
    if (ui::msg().confirm(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？"))) {
        const ClearingBackup backup = backupBeforeClearing(c_.dm, c_.db, c_.session);
        if (!backup.ok()) {
            // The operator wanted the copy: clearing without it is not done.
            ui::msg().notice(QStringLiteral("备份失败，没有进行数据清理。\r\n\r\n") + backup.error);
            return;
        }
        ui::msg().notice(QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(backup.path));
    }
    // Asked whether or not a backup was made. Declining closes the dialog with the data untouched,
    // and a backup already written stays in the folder.
    if (!ui::msg().confirm(QStringLiteral("是否要删除所有营业数据？"))) {
        close();
        return;
    }
    try {
        // Only two of the three levels can be reached from here; the one that leaves stock alone
        // is not offered.
        runClearing(c_.db, rbDeleteAll->isChecked() ? ClearingLevel::AllData : ClearingLevel::BusinessDataAndStock);
    } catch (const DbError& e) {
        // The promise that nothing changed rests on runClearing committing only after its routine
        // has finished, so keep that work in one transaction.
        ui::msg().notice(QStringLiteral("数据清理没有完成，数据没有任何改变。\r\n\r\n") + e.message());
        return;
    }
    ui::msg().notice(QStringLiteral("删除完成！"));
    close();
}

void TF_Sjql::btnExitClick()
{
    close();
}

} // namespace tarv::shell
