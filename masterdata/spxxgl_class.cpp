/*
 * Lets the user pick one class from the tree and returns its code; filing the goods under it is
 * left to the caller. chooseClass() reloads the tree and runs the dialog modally, while the tree's
 * selection handler keeps chosen_ current. btnSaveClick() passes the code on through the session's
 * formGoodsNo, which carries a class code here, not a goods number.
 */
#include "masterdata/spxxgl_class.h"

#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Class>> classActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Class::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Class::btnExitClick},
};

} // namespace

TF_Spxxgl_Class::TF_Spxxgl_Class(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Class"));
    setWindowTitle(QStringLiteral("修改商品类别"));

    labCount = new QLabel(this);
    labCount->setObjectName(QStringLiteral("labCount"));
    labClass = new QLabel(this);
    labClass->setObjectName(QStringLiteral("labClass"));
    labClass->setStyleSheet(QStringLiteral("color: red;"));
    tvClass = new ui::GoodsClassTree(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("选择商品个数："), this), 0, 0);
    head->addWidget(labCount, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("选择商品类别："), this), 1, 0);
    head->addWidget(labClass, 1, 1);
    head->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tvClass, 1);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(360, 460);

    // The root has no code: choosing it files nothing.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] {
        labClass->setText(tvClass->selectedName());
        chosen_ = tvClass->selectedSn();
    });
    // Activating an item, by a double click for example, saves at once; it became the current item
    // first, so chosen_ already holds its code.
    connect(tvClass, &QTreeWidget::itemActivated, this, [this] { btnSaveClick(); });
    new ui::FormActions(*this, classActions);
}

QString TF_Spxxgl_Class::chooseClass(int selectedCount)
{
    labCount->setText(QString::number(selectedCount));
    s_.formGoodsNo.clear();
    tvClass->load(db_);
    // Cleared after load(), since filling the tree can move the current item and run the handler,
    // which would leave a class chosen before the user picks one.
    chosen_.clear();
    labClass->clear();
    tvClass->setFocus();
    // A rejected dialog gives empty text whatever formGoodsNo holds.
    return ui::execModal(*this) == QDialog::Accepted ? s_.formGoodsNo : QString();
}

void TF_Spxxgl_Class::btnSaveClick()
{
    // With no class chosen, or the root, the dialog stays open.
    if (chosen_.isEmpty()) {
        ui::msg().notice(QStringLiteral("请选择商品类别！"));
        return;
    }
    s_.formGoodsNo = chosen_;
    accept();
}

void TF_Spxxgl_Class::btnExitClick()
{
    s_.formGoodsNo.clear();
    reject();
}

} // namespace tarv::masterdata
