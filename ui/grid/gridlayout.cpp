/*
 * Lets the user arrange a list's columns in two steps and keeps the result in one file per list
 * name. The session's gridLayoutEditing flag carries the state from one call of defineGridLayout
 * to the next: unless it is "1" the call shows the tip, and confirming the tip sets it, so that
 * the following call saves. Saving and restoring both clear it. The flag belongs to the session
 * and not to a grid, so a confirmation left over from one list would otherwise count for the next.
 */
#include "ui/grid/gridlayout.h"

#include "foundation/db/datamodule.h"
#include "foundation/services/session.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::ui {

using foundation::session;

TF_GridMsg::TF_GridMsg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_GridMsg"));
    setWindowTitle(QStringLiteral("列表信息界面布局调整操作提示"));
    // Each showing is a fresh activation: the tip starts out unconfirmed.
    session().gridLayoutEditing.clear();

    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"操作提示：", "您可以用鼠标调整当前列表中的列的宽度，", "可以使用鼠标移动列的位置。"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    auto* last = new QLabel(this);
    last->setObjectName(QStringLiteral("lblSave"));
    last->setTextFormat(Qt::RichText);
    last->setText(QStringLiteral("调整结束后使用<span style=\"font-size:large; font-weight:bold; color:blue\">鼠标右键</span>"
                                 "保存调整的结果。"));
    layout->addWidget(last);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TF_GridMsg::btnOKClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_GridMsg::btnOKClick()
{
    session().gridLayoutEditing = QStringLiteral("1");
    accept();
}

void TF_GridMsg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        btnOKClick();
        return;
    }
    // QDialog turns Esc into reject, the same way out as btnExit.
    QDialog::keyPressEvent(event);
}

QString gridLayoutFile(const QString& name)
{
    const foundation::ProgramFolder folder =
        foundation::hasDataModule() ? foundation::F_DataModule().folder() : foundation::ProgramFolder::resolve();
    return folder.file(QStringLiteral("Layout/") + name + QStringLiteral(".ini"));
}

void showGridLayoutTip(Grid& grid)
{
    TF_GridMsg tip(grid.window());
    execModal(tip);
    // Runs whichever way the tip was closed: after Esc the columns are free too, but the next
    // defineGridLayout shows the tip again instead of saving.
    grid.setAutoColumnWidth(false);
}

void saveGridLayout(const QString& name, Grid& grid)
{
    const QString file = gridLayoutFile(name);
    // Creates the directory before the grid writes into it; mkpath also succeeds when it is
    // already there.
    QDir().mkpath(QFileInfo(file).path());
    grid.saveLayout(file);
    msg().notice(QStringLiteral("布局调整成功！"));
    session().gridLayoutEditing.clear();
}

void restoreGridLayout(const QString& name, Grid& grid)
{
    session().gridLayoutEditing.clear();
    const QString file = gridLayoutFile(name);
    // A list without a saved layout keeps the width setting it came with.
    if (!QFileInfo::exists(file)) return;
    grid.setAutoColumnWidth(false);
    grid.restoreLayout(file);
}

void defineGridLayout(const QString& name, Grid& grid)
{
    if (session().gridLayoutEditing == QLatin1String("1")) saveGridLayout(name, grid);
    else showGridLayoutTip(grid);
}

} // namespace tarv::ui
