/*
 * Asks for one short code in a small modal dialog and gives back what was typed. The base dialog
 * knows nothing of where the code is kept: ask fills the fields, runs the dialog and turns its
 * result into a text or none. The goods variant adds the database step, storing the code by record
 * id after the user has saved.
 */
#include "masterdata/spxxgl_jmmodi.h"

#include "masterdata/goodslist.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/keybox.h"
#include "ui/modal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<ShortCodeDialog>> jmActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &ShortCodeDialog::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &ShortCodeDialog::btnExitClick},
};

} // namespace

ShortCodeDialog::ShortCodeDialog(const shell::FormContext& c, const char* objectName, const char* title, const char* codeCaption)
    : QDialog(c.parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(title));
    labName = new QLabel(this);
    labName->setObjectName(QStringLiteral("labName"));
    tjm = new ui::KeyBox(this);
    tjm->setObjectName(QStringLiteral("tjm"));
    // Limits typing to 20 characters.
    tjm->setMaxLength(20);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* form = new QFormLayout;
    form->addRow(labName);
    form->addRow(QString::fromUtf8(codeCaption), tjm);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(340, 130);
    new ui::FormActions(*this, jmActions);
}

// Both fields are set on each call, so one dialog object can serve many records. Saving an emptied
// box returns an empty text, which is not the same as none: the caller can clear a code that way.
// The text is returned untrimmed.
std::optional<QString> ShortCodeDialog::ask(const QString& name, const QString& shortCode)
{
    labName->setText(name);
    tjm->setText(shortCode);
    tjm->selectAll();
    tjm->setFocus();
    if (ui::execModal(*this) != QDialog::Accepted) return std::nullopt;
    return tjm->text();
}

void ShortCodeDialog::btnSaveClick()
{
    accept();
}

void ShortCodeDialog::btnExitClick()
{
    reject();
}

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(const shell::FormContext& c)
    : ShortCodeDialog(c, "TF_Spxxgl_JmModi", "简码修改", "名称简码："), db_(c.db)
{
}

bool TF_Spxxgl_JmModi::modifyShortCode(qint64 id, const QString& name, const QString& shortCode)
{
    const std::optional<QString> typed = ask(name, shortCode);
    // Tests for none, not for an empty text, so an emptied code goes on to be stored.
    if (!typed) return false;
    setGoodsShortCode(db_, id, *typed);
    return true;
}

} // namespace tarv::masterdata
