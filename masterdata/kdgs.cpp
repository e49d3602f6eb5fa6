/*
 * Shows the carriers in a grid and edits a carrier's name in a second, modal dialog. The two
 * dialogs talk through the session: the list puts the mode in formMode, the editor answers with
 * the saved carrier's kg_sn in formResult, and the list then reopens its query and moves to that
 * row. The query is opened on show and closed on hide, so grid values must be read before the list
 * closes. Confirming the list hands the current kg_sn to the waybill dialog if one exists.
 */
#include "masterdata/kdgs.h"

#include "masterdata/kdddy.h"
#include "masterdata/waybills.h"
#include "shell/shell.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

// The control names repeat those given to actionButton in the constructor; change both together.
const std::vector<ui::FormAction<TF_Kdgs_Add>> kdgsAddActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Kdgs_Add::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kdgs_Add::btnExitClick},
};

// With an empty list, modify, delete and design are disabled, and their handlers repeat the
// hasRows test for direct calls. OK stays available: it then passes on an empty kg_sn, which
// chooses no carrier.
const std::vector<ui::FormAction<TF_Kdgs>> kdgsActions = {
    {.control = "btnAdd", .run = &TF_Kdgs::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Kdgs::hasRows, .run = &TF_Kdgs::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Kdgs::hasRows, .run = &TF_Kdgs::btnDeleClick},
    {.control = "btnDesign", .enabled = &TF_Kdgs::hasRows, .run = &TF_Kdgs::btnDesignClick},
    {.control = "btnOK", .run = &TF_Kdgs::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kdgs::btnExitClick},
};

} // namespace

TF_Kdgs_Add::TF_Kdgs_Add(const shell::FormContext& c) : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Kdgs_Add"));
    setWindowTitle(QStringLiteral("快递公司设置"));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    // QLineEdit applies this limit to setText as well as to typing, so a longer stored name is
    // shown cut.
    tname->setMaxLength(carrierNameLength);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("公司名称："), this));
    name->addWidget(tname, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(300, 100);

    auto* actions = new ui::FormActions(*this, kdgsAddActions);
    actions->setEnterMovesOn(true);
}

bool TF_Kdgs_Add::edit(qint64 id, const QString& name)
{
    id_ = id;
    // Reset at each opening, so a cancelled run returns false even if an earlier one saved.
    saved_ = false;
    tname->clear();
    // The list passes the current row's id and name in add mode too; there the name is ignored and
    // the box stays empty.
    if (s_.formMode == u"modi") tname->setText(name);
    tname->setFocus();
    ui::execModal(*this);
    return saved_;
}

void TF_Kdgs_Add::btnSaveClick()
{
    // The mode is read again at the moment of saving, so formMode must keep its value until the
    // modal run has ended.
    const CarrierSaved out = s_.formMode == u"modi" ? renameCarrier(db_, id_, tname->text()) : addCarrier(db_, tname->text());
    // A refusal leaves the dialog open with the typed name, and saved_ stays false.
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    saved_ = true;
    s_.formResult = out.kg_sn;
    accept();
}

void TF_Kdgs_Add::btnExitClick()
{
    reject();
}

TF_Kdgs::TF_Kdgs(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Khhk(c.db, QStringLiteral("Q_Khhk"))
{
    setObjectName(QStringLiteral("TF_Kdgs"));
    setWindowTitle(QStringLiteral("快递公司管理"));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({{.field = "kg_sn", .caption = "编号", .width = 60}, {.field = "kg_name", .caption = "快递公司", .width = 200}});
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setAutoColumnWidth(true);
    cxGrid1->setModel(&Q_Khhk);

    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnDesign = ui::actionButton("btnDesign", "表单设计", this);
    btnOK = ui::actionButton("btnOK", "确定", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnDesign, btnOK, btnExit}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
    resize(380, 360);

    connect(cxGrid1, &ui::Grid::activated, this, [this] { btnOKClick(); });
    // Kept in a member because openList refreshes the button states through it.
    actions_ = new ui::FormActions(*this, kdgsActions);
}

void TF_Kdgs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cxGrid1->applySession(s_);
    openList();
    cxGrid1->setFocus();
}

void TF_Kdgs::hideEvent(QHideEvent* event)
{
    // Accepting or rejecting also hides the dialog and so ends up here.
    Q_Khhk.close();
    QDialog::hideEvent(event);
}

bool TF_Kdgs::hasRows() const
{
    return cxGrid1->rowCount() > 0;
}

void TF_Kdgs::openList(const QString& locateSn)
{
    foundation::openQuery(Q_Khhk, QStringLiteral("SELECT id, kg_sn, kg_name FROM qvd_kdgs ORDER BY id"));
    // A deletion and a plain opening give no kg_sn, so no row is looked for.
    if (!locateSn.isEmpty()) cxGrid1->locate(QStringLiteral("kg_sn"), locateSn);
    // The row count may have passed to or from zero, which decides three of the buttons.
    actions_->refresh();
}

void TF_Kdgs::editCarrier(const char* mode)
{
    auto* add = forms_.form<TF_Kdgs_Add>(QStringLiteral("TF_Kdgs_Add"));
    if (!add) return;
    // The waybill dialog underneath keeps its own mode in formMode.
    const QString callerMode = s_.formMode;
    s_.formMode = QString::fromLatin1(mode);
    // Emptied first so that an old result cannot pass for this run's kg_sn; the new one is copied
    // out before the field is emptied again below.
    s_.formResult.clear();
    const bool saved = add->edit(cxGrid1->currentValue(QStringLiteral("id")).toLongLong(),
                                 cxGrid1->currentValue(QStringLiteral("kg_name")).toString());
    const QString sn = s_.formResult;
    s_.formMode = callerMode;
    s_.formResult.clear();
    // After a cancel the list is not reloaded and the current row stays.
    if (saved) openList(sn);
}

void TF_Kdgs::btnAddClick()
{
    editCarrier("add");
}

void TF_Kdgs::btnModiClick()
{
    if (!hasRows()) return;
    editCarrier("modi");
}

void TF_Kdgs::btnDeleClick()
{
    if (!hasRows()) return;
    // Taken before the question, so the deletion applies to the row that was current when the
    // button was pressed.
    const qint64 id = cxGrid1->currentValue(QStringLiteral("id")).toLongLong();
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该公司信息吗！"))) return;
    deleteCarrier(db_, id);
    openList();
}

// The carrier's waybill layout opens in the designer of the report folder.
void TF_Kdgs::btnDesignClick()
{
    if (!hasRows()) return;
    // The template is named after the carrier: kg_sn 3 opens kd3.
    shell::designReportTemplate(forms_, QStringLiteral("kd") + cxGrid1->currentValue(QStringLiteral("kg_sn")).toString());
}

void TF_Kdgs::btnOKClick()
{
    // Asks only for an existing waybill dialog, so that confirming the list never creates one.
    // This must precede accept, which hides the list and closes the query the grid reads from.
    if (auto* waybill = qobject_cast<TF_Kdddy_Sele*>(forms_.existing(QStringLiteral("TF_Kdddy_Sele"))))
        waybill->fillCarriers(cxGrid1->currentValue(QStringLiteral("kg_sn")).toString());
    accept();
}

void TF_Kdgs::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
