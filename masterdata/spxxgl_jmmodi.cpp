#include "masterdata/spxxgl_jmmodi.h"

#include "masterdata/goodslist.h"
#include "ui/formactions.h"
#include "ui/listkit/keybox.h"
#include "ui/modal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_JmModi>> jmActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_JmModi::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_JmModi::btnExitClick},
};

} // namespace

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db)
{
    setObjectName(QStringLiteral("TF_Spxxgl_JmModi"));
    setWindowTitle(QStringLiteral("简码修改"));
    labName = new QLabel(this);
    labName->setObjectName(QStringLiteral("labName"));
    tjm = new ui::KeyBox(this);
    tjm->setObjectName(QStringLiteral("tjm"));
    tjm->setMaxLength(20);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称："), labName);
    form->addRow(QStringLiteral("名称简码："), tjm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(340, 130);
    new ui::FormActions(*this, jmActions);
}

bool TF_Spxxgl_JmModi::modifyShortCode(qint64 id, const QString& name, const QString& shortCode)
{
    id_ = id;
    labName->setText(name);
    tjm->setText(shortCode);
    tjm->selectAll();
    tjm->setFocus();
    return ui::execModal(*this) == QDialog::Accepted;
}

void TF_Spxxgl_JmModi::btnSaveClick()
{
    setGoodsShortCode(db_, id_, tjm->text());
    accept();
}

void TF_Spxxgl_JmModi::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
