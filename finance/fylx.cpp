/*
 * Keeps the list of expense or income types and the small editor that adds or changes one. Which
 * direction is meant comes from the session's formCaller, read again by each list query and by the
 * editor's save, so it must keep its value while either dialog is open. The list hands the editor
 * a row id through setType and the mode through formResult, runs it and then queries again. Saving
 * and deleting go through the expense functions, whose refusal texts the dialogs put before the
 * user.
 */
#include "finance/fylx.h"

#include "finance/expenses.h"
#include "finance/listparts.h"
#include "ui/listkit/listform.h"
#include "foundation/db/record.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::finance {

namespace {

const std::vector<ui::FormAction<TF_Fylx>> fylxActions = {
    {.control = "btn_Add", .run = &TF_Fylx::btn_AddClick},
    {.control = "btn_Modi", .run = &TF_Fylx::btn_ModiClick},
    {.control = "btn_Dele", .run = &TF_Fylx::btn_DeleClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Fylx::btn_ExitClick},
};

const std::vector<ui::FormAction<TF_Fylx_Sele>> fylxSeleActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Fylx_Sele::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Fylx_Sele::btnExitClick},
};

} // namespace

TF_Fylx::TF_Fylx(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Fylx(c.db, QStringLiteral("Q_Fylx"))
{
    setObjectName(QStringLiteral("TF_Fylx"));
    setWindowTitle(QStringLiteral("类型"));
    resize(460, 360);
    cxGrid1View = ui::listGrid("cxGrid1View", {{.field = "fy_lx", .caption = "类型名称", .width = 140}, {.field = "fy_note", .caption = "附加说明", .width = 220},
                                           ui::hiddenColumn("id")},
                           {}, &Q_Fylx, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1View, 1);
    layout->addLayout(ui::tabButtonBar({{&btn_Add, "btn_Add", "增加"}, {&btn_Modi, "btn_Modi", "修改"}, {&btn_Dele, "btn_Dele", "删除"},
                                 {&btn_Exit, "btn_Exit", "退出"}},
                                this));
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
    new ui::FormActions(*this, fylxActions);
}

TF_Fylx::~TF_Fylx()
{
    // The grid was given a pointer to Q_Fylx. Members are destroyed before the QObject base
    // deletes its children, so without this line the grid would outlive its query. Deleting it
    // here also takes it off the child list, so it is not deleted twice.
    delete cxGrid1View;
}

int TF_Fylx::direction() const
{
    return s_.formCaller == QLatin1String("add1") ? 1 : 0;
}

void TF_Fylx::FormActivate()
{
    // fy_fx is matched with 1 when the caller is 'add1' and with 0 for any other. The id is
    // selected although its column is hidden, because edit and delete read it from the current
    // row.
    foundation::openQuery(Q_Fylx, QStringLiteral("SELECT id, fy_lx, fy_note FROM qvd_fylx WHERE fy_fx=? ORDER BY id"), {direction()});
    cxGrid1View->setFocus();
}

void TF_Fylx::openEditor(const QString& mode)
{
    // The id and the mode are set before exec because the editor's FormActivate needs both to
    // choose what to load, and its save uses them again. formResult is cleared once exec has
    // returned, not earlier, and the list is read again even after a cancel.
    auto* editor = forms_.form<TF_Fylx_Sele>(QStringLiteral("TF_Fylx_Sele"));
    if (!editor) return;
    editor->setType(mode == QLatin1String("modi") ? cxGrid1View->current().value(QStringLiteral("id")).toLongLong() : 0);
    s_.formResult = mode;
    forms_.exec(QStringLiteral("TF_Fylx_Sele"));
    s_.formResult.clear();
    FormActivate();
}

void TF_Fylx::btn_AddClick()
{
    openEditor(QStringLiteral("add"));
}

void TF_Fylx::btn_ModiClick()
{
    if (cxGrid1View->rowCount() > 0) openEditor(QStringLiteral("modi"));
}

void TF_Fylx::btn_DeleClick()
{
    if (cxGrid1View->rowCount() == 0) return;
    const qint64 id = cxGrid1View->current().value(QStringLiteral("id")).toLongLong();
    // Comes before the confirmation, so the user is not asked to confirm a delete that is then
    // refused.
    if (const QString refusal = expenseTypeDeleteRefusal(db_, id); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该类型信息吗！"))) return;
    deleteExpenseType(db_, id);
    FormActivate();
}

void TF_Fylx::btn_ExitClick()
{
    reject();
}

TF_Fylx_Sele::TF_Fylx_Sele(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Fylx_Sele"));
    setWindowTitle(QStringLiteral("类型设置"));
    tname = ui::named(new QLineEdit(this), "tname");
    tname->setMaxLength(32);
    tnote = ui::named(new QLineEdit(this), "tnote");
    tnote->setMaxLength(100);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("类型名称："), tname);
    fields->addRow(QStringLiteral("附加说明："), tnote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(340, sizeHint().height());
    auto* actions = new ui::FormActions(*this, fylxSeleActions);
    actions->setEnterMovesOn(true);
}

void TF_Fylx_Sele::FormActivate()
{
    // Adding reads nothing, and the empty record blanks both boxes, clearing whatever an earlier
    // use left there. The same happens when 'modi' finds no row for typeId_.
    const foundation::Record r = s_.formResult == QLatin1String("modi")
                                     ? foundation::readRecord(db_, QStringLiteral("SELECT fy_lx, fy_note FROM qvd_fylx WHERE id=?"), {typeId_})
                                     : foundation::Record();
    tname->setText(r.isEmpty() ? QString() : r.text(QStringLiteral("fy_lx")));
    tnote->setText(r.isEmpty() ? QString() : r.text(QStringLiteral("fy_note")));
    tname->setFocus();
}

void TF_Fylx_Sele::btnOKClick()
{
    // The message and the saved flag are tested separately: a text may come with a save as well as
    // instead of one, and saved alone decides whether the dialog closes.
    const TypeSave r = saveExpenseType(db_, s_.formResult, typeId_, s_.formCaller == QLatin1String("add1") ? 1 : 0, tname->text(), tnote->text());
    if (!r.refusal.isEmpty()) ui::msg().notice(r.refusal);
    if (r.saved) accept();
}

void TF_Fylx_Sele::btnExitClick()
{
    reject();
}

} // namespace tarv::finance
