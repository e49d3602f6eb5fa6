/*
 * Shows one table of names, units or colours as the NameListKind says, and lets the operator add,
 * delete or choose a name. Each showing reads the list afresh into the grid, and hiding closes the
 * query. Adding runs the separate add dialog, which stores the name itself and hands back the
 * result. After an addition, a deletion or a confirmation, the combo box of the form named by the
 * session's formCaller is refilled, so the opener must set formCaller before the list is shown.
 */
#include "masterdata/dwgl.h"

#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<NameAddDialog>> nameAddActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &NameAddDialog::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &NameAddDialog::btnExitClick},
};

const std::vector<ui::FormAction<NameListDialog>> nameListActions = {
    {.control = "btnAdd", .run = &NameListDialog::btnAddClick},
    {.control = "btnDele", .run = &NameListDialog::btnDeleClick},
    {.control = "btnOK", .run = &NameListDialog::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &NameListDialog::btnExitClick},
};

// The goods form (or, for units, the auxiliary unit dialog) a caller code stands for.
const char* callerForm(const QString& formCaller, const NameListKind& kind)
{
    // A caller code not matched here gives null, and refillCallerBox then leaves without touching
    // a box. The code spxxgl_dw counts just for a kind with unitDialogCaller set, so the same code
    // gives null for a kind without it.
    if (formCaller == u"spxxgl_add") return "TF_Spxxgl_Add";
    if (formCaller == u"spxxgl_modi") return "TF_Spxxgl_Modi";
    if (formCaller == u"spxxgl_dw" && kind.unitDialogCaller) return "TF_Spxxgl_Dw";
    return nullptr;
}

} // namespace

// The kind is held by reference, so it must outlive the dialog.
NameAddDialog::NameAddDialog(const shell::FormContext& c, const NameListKind& kind)
    : QDialog(c.parent), kind_(kind), db_(c.db)
{
    setObjectName(QString::fromLatin1(kind.addFormClass));
    setWindowTitle(QString::fromUtf8(kind.addCaption));

    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(kind.nameLength);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QString::fromUtf8(kind.nameCaption) + QStringLiteral("："), this));
    name->addWidget(tname, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(280, 100);

    new ui::FormActions(*this, nameAddActions);
}

// The result is read from added_, not from the return value of the modal run. It is emptied first,
// so that leaving with 退出 after an earlier successful run does not hand back that run's name.
std::optional<NameAdded> NameAddDialog::add()
{
    added_.reset();
    tname->clear();
    tname->setFocus();
    ui::execModal(*this);
    return added_;
}

// A refusal leaves the dialog open with the typed name still in the field. added_ is set before
// accept(), because add() returns it as soon as the modal run ends.
void NameAddDialog::btnSaveClick()
{
    NameAdded out = addListName(db_, kind_, tname->text());
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    added_ = std::move(out);
    accept();
}

void NameAddDialog::btnExitClick()
{
    reject();
}

// The unitDialogCaller flag also decides the query's name: Q_Dw where it is set, Q_Color
// otherwise.
NameListDialog::NameListDialog(const shell::FormContext& c, const NameListKind& kind)
    : QDialog(c.parent), kind_(kind), db_(c.db), s_(c.session), forms_(c.forms),
      query_(c.db, kind.unitDialogCaller ? QStringLiteral("Q_Dw") : QStringLiteral("Q_Color"))
{
    setObjectName(QString::fromLatin1(kind.formClass));
    setWindowTitle(QString::fromUtf8(kind.caption));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({{.field = QLatin1String(kind.nameColumn), .caption = QString::fromUtf8(kind.nameCaption), .width = 200}});
    cxGrid1->setKeyField(QLatin1String(kind.keyColumn));
    cxGrid1->setAutoColumnWidth(true);
    cxGrid1->setModel(&query_);

    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnOK = ui::actionButton("btnOK", "确定", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btnDele, btnOK, btnExit}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
    resize(340, 300);

    connect(cxGrid1, &ui::Grid::activated, this, [this] { btnOKClick(); });
    new ui::FormActions(*this, nameListActions);
}

void NameListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cxGrid1->applySession(s_);
    openList();
    cxGrid1->setFocus();
}

void NameListDialog::hideEvent(QHideEvent* event)
{
    query_.close();
    QDialog::hideEvent(event);
}

// Table and column names cannot be bound as SQL parameters, so they are put into the text; they
// come from the kind, not from input. The descending id puts the newest name on top, the same
// order refillCallerBox asks for. An empty locateKey leaves the grid's row as the reload set it.
void NameListDialog::openList(const QString& locateKey)
{
    foundation::openQuery(query_, QStringLiteral("SELECT id, %1, %2 FROM %3 ORDER BY id DESC")
                                      .arg(QLatin1String(kind_.keyColumn), QLatin1String(kind_.nameColumn),
                                           QLatin1String(kind_.table)));
    if (!locateKey.isEmpty()) cxGrid1->locate(QLatin1String(kind_.keyColumn), locateKey);
}

// Goes from the caller code to the form and from there to its combo box, and gives up quietly
// where one of them is not found. An index of 0 or more wins over the name; with -1 the name is
// searched, and a name not found leaves the box without a choice, as findText then returns -1.
void NameListDialog::refillCallerBox(const QString& name, int chooseIndex)
{
    const char* formClass = callerForm(s_.formCaller, kind_);
    QWidget* form = formClass ? forms_.existing(QString::fromLatin1(formClass)) : nullptr;
    auto* box = form ? form->findChild<QComboBox*>(QLatin1String(kind_.box)) : nullptr;
    if (!box) return;
    ui::fillTextCombo(*box, db_, QLatin1String(kind_.table), QLatin1String(kind_.nameColumn), QStringLiteral("id desc"), false,
                      QString::fromUtf8(kind_.firstItem));
    box->setCurrentIndex(chooseIndex >= 0 ? chooseIndex : box->findText(name));
}

void NameListDialog::btnAddClick()
{
    auto* add = forms_.form<NameAddDialog>(QString::fromLatin1(kind_.addFormClass));
    if (!add) return;
    const std::optional<NameAdded> added = add->add();
    if (!added) return;
    // The list is reloaded on the new key. In the box the new name is chosen by position: with a
    // first item set, the rows are first item, newest, older, so index 1; with an empty one the
    // newest stands at 0.
    openList(added->key);
    // The newest name comes first among the names, whatever other names read like it.
    refillCallerBox(added->name, *kind_.firstItem ? 1 : 0);
}

// The key is read before the question and the deletion, while the row is still there. After the
// reload the caller's box follows whichever row is current then.
void NameListDialog::btnDeleClick()
{
    if (cxGrid1->rowCount() == 0) return;
    const QString key = cxGrid1->currentValue(QLatin1String(kind_.keyColumn)).toString();
    if (!ui::msg().confirm(QString::fromUtf8(kind_.deleteQuestion))) return;
    deleteListName(db_, kind_, key);
    openList();
    setComValue();
}

void NameListDialog::setComValue()
{
    refillCallerBox(cxGrid1->currentValue(QLatin1String(kind_.nameColumn)).toString(), -1);
}

// The box is refilled before accept(), because closing hides the dialog, hideEvent closes the
// query, and the current row's name could no longer be read.
void NameListDialog::btnOKClick()
{
    setComValue();
    accept();
}

// Leaving undoes nothing: names added or deleted are stored already, and the caller's box stays as
// that step left it.
void NameListDialog::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
