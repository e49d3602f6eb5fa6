/*
 * Lets the user pick a target class in a tree and a placement relative to it, then moves the
 * source class there. moveClass resets the state, loads the tree and runs the dialog; selectNode
 * records the target as the selection changes, and btnOKClick passes both keys to moveGoodsClass.
 * The dialog closes with success only after that call has reported ok, and moved_ carries the
 * result back to the caller.
 */
#include "masterdata/spxxgl_move.h"

#include "masterdata/fields_p.h"
#include "masterdata/goodsclass.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Move>> moveActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Move::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Move::btnExitClick},
};

} // namespace

TF_Spxxgl_Move::TF_Spxxgl_Move(const shell::FormContext& context)
    : QDialog(context.parent), db_(context.db)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Move"));
    setWindowTitle(QStringLiteral("商品类别移动"));

    labSource = namedLabel("labSource", QStringLiteral("将商品类别："), this);
    tvClass = new ui::GoodsClassTree(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    labTarget = namedLabel("labTarget", QStringLiteral("所选类别："), this);
    comMove = new QComboBox(this);
    comMove->setObjectName(QStringLiteral("comMove"));
    // The item's position is later cast to ClassPlacement, so the captions must stand in the order
    // of that enum.
    for (const char* caption : classPlacementCaptions) comMove->addItem(QString::fromUtf8(caption));

    btnOK = ui::actionButton("btnOK", "确定移动", this);
    btnExit = ui::actionButton("btnExit", "取消", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labSource);
    layout->addWidget(tvClass, 1);
    layout->addWidget(labTarget);
    layout->addWidget(namedLabel("labPlacement", QStringLiteral("移动到下面选中类别的："), this));
    layout->addWidget(comMove);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(320, 460);

    // A node chosen by keyboard counts as clicked, so F5 moves to what the user sees selected.
    connect(tvClass, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { selectNode(item); });
    // Both signals are needed: clicking the node that is already current changes nothing and emits
    // itemClicked alone, while the arrow keys emit only this one.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { selectNode(item); });

    new ui::FormActions(*this, moveActions);
}

bool TF_Spxxgl_Move::moveClass(int sourceKey)
{
    const auto source = readGoodsClass(db_, sourceKey);
    // A class that no longer exists or has parent 0 is turned away before the dialog is shown.
    if (!source || source->pid == 0) return false;
    sourceKey_ = sourceKey;
    targetKey_ = -1;
    moved_ = false;
    labSource->setText(QStringLiteral("将商品类别：") + source->name);
    labTarget->setText(QStringLiteral("所选类别："));
    comMove->setCurrentIndex(0);
    // Filling the tree can change its current item. The flag makes selectNode ignore that, so
    // targetKey_ stays -1 until the user chooses.
    loading_ = true;
    tvClass->load(db_);
    loading_ = false;
    ui::execModal(*this);
    return moved_;
}

void TF_Spxxgl_Move::selectNode(QTreeWidgetItem* item)
{
    if (loading_ || !item) return;
    targetKey_ = tvClass->selectedKey();
    labTarget->setText(QStringLiteral("所选类别：") + tvClass->selectedName());
}

void TF_Spxxgl_Move::btnOKClick()
{
    // -1 means that nothing has been chosen since moveClass reset it.
    if (targetKey_ < 0) {
        ui::msg().notice(QStringLiteral("请选择类别！"));
        return;
    }
    // An empty combo box reports index -1, which is raised to 0, the first placement.
    const ClassOutcome out =
        moveGoodsClass(db_, sourceKey_, targetKey_, static_cast<ClassPlacement>(std::max(0, comMove->currentIndex())));
    // After a refusal the dialog stays open, so another class or placement can be tried.
    if (!out.ok) {
        if (!out.message.isEmpty()) ui::msg().notice(out.message);
        return;
    }
    moved_ = true;
    ui::msg().notice(out.message);
    accept();
}

void TF_Spxxgl_Move::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
