/*
 * Lists fixed asset movements for a period, direction and search key, and opens a dialog to enter
 * or change one. Every route to new rows, whether the button, a chosen period, the context menu or
 * a finished edit, ends in btnSearch1Click, which builds the query from the controls as they
 * stand. The entry dialog gets its row through setRow and its mode through the session's formMode,
 * both set before it is shown, and it moves its fields in and out as one AssetInput. An accepted
 * entry makes the list search again.
 */
#include "finance/gdzc.h"

#include "finance/listparts.h"
#include "ui/listkit/listform.h"
#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::finance {

using ui::ColumnKind;
using ui::GridColumn;

namespace {

// Buttons and context menu commands share this table. The control texts are the object names the
// constructor gives them, so a rename has to be made in both places.
const std::vector<ui::FormAction<TF_Gdzc>> gdzcActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_Gdzc::btnSearch1Click},
    {.control = "btn_Add", .run = &TF_Gdzc::btn_AddClick},
    {.control = "btn_Modi", .run = &TF_Gdzc::btn_ModiClick},
    {.control = "btn_Dele", .run = &TF_Gdzc::btn_DeleClick},
    {.control = "btn_Export", .run = &TF_Gdzc::btn_ExportClick},
    {.control = "btn_Prin", .run = &TF_Gdzc::btn_PrinClick},
    {.control = "btnRZj", .run = &TF_Gdzc::btnRZjClick},
    {.control = "btnRJs", .run = &TF_Gdzc::btnRJsClick},
    {.control = "btnRAll", .run = &TF_Gdzc::btnRAllClick},
    {.control = "btnRDybj", .run = &TF_Gdzc::btnRDybjClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Gdzc::btnExitClick},
};

const std::vector<ui::FormAction<TF_Gdzc_Zj>> gdzcZjActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Gdzc_Zj::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Gdzc_Zj::btnExitClick},
};

// The hidden id must stay in this list's data: openEntry and btn_DeleClick take it from the
// current row to know which record to change or delete.
const std::vector<GridColumn> assetColumns = {
    {.field = "zc_bh", .caption = "资产编号", .width = 100},
    {.field = "zc_mc", .caption = "资产名称", .width = 120},
    {.field = "zc_rq", .caption = "发生日期", .width = 90},
    {.field = "zc_lx", .caption = "资产类别"},
    {.field = "zc_dw", .caption = "单位", .width = 50},
    {.field = "zc_ggxh", .caption = "规格型号"},
    {.field = "zc_je", .caption = "金额", .width = 90, .kind = ColumnKind::Amount},
    {.field = "zc_bm", .caption = "使用部门"},
    {.field = "zc_zjys", .caption = "折旧月数", .width = 70},
    {.field = "zc_nbfl", .caption = "内部分类"},
    {.field = "zc_ghs", .caption = "供应商"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "zc_note", .caption = "附加说明", .width = 160},
    ui::hiddenColumn("id"),
    ui::hiddenColumn("a_name"),
};

// One key serves both restoring the layout in FormActivate and defining it in btnRDybjClick. If
// the two differed, a layout defined by the user would not be the one restored.
constexpr auto assetLayout = "gdzc";

ui::KeyBox* assetField(QWidget* parent, const char* name, int length)
{
    auto* k = ui::named(new ui::KeyBox(parent), name);
    k->setMaxLength(length);
    return k;
}

} // namespace

TF_Gdzc::TF_Gdzc(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Gdzc(c.db, QStringLiteral("Q_Gdzc"))
{
    setObjectName(QStringLiteral("TF_Gdzc"));
    setWindowTitle(QStringLiteral("固定资产台帐"));
    resize(1000, 600);
    period1 = ui::tabPeriodBox(1, s_, this);
    comZC = ui::named(new QComboBox(this), "comZC");
    // The order of the items carries meaning: the index is cast straight to AssetDirection, and
    // the context menu passes 0, 1 and 2 by position. Inserting or moving an item means changing
    // those too.
    comZC->addItems({QStringLiteral("全部"), QStringLiteral("增加"), QStringLiteral("减少")});
    tkey = assetField(this, "tkey", 100);
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", this);
    // Reductions are entered as negative amounts, so the footer's sum is a net figure: rows of
    // 5000 and -1200 add up to 3800.
    cxGrid1View = ui::listGrid("cxGrid1View", assetColumns,
                           {ui::GridFooter::count(QStringLiteral("zc_bh")), ui::GridFooter::sum(QStringLiteral("zc_je"), ColumnKind::Amount)},
                           &Q_Gdzc, this);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    search->addWidget(period1);
    search->addWidget(new QLabel(QStringLiteral("资产类型："), this));
    search->addWidget(comZC);
    search->addWidget(new QLabel(QStringLiteral("资产编号/名称/类别/规格/附加说明："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ui::tabButtonBar({{&btn_Add, "btn_Add", "增加"},
                                 {&btn_Modi, "btn_Modi", "修改"},
                                 {&btn_Dele, "btn_Dele", "删除"},
                                 {&btn_Export, "btn_Export", "导出"},
                                 {&btn_Prin, "btn_Prin", "打印"},
                                 {&btn_Exit, "btn_Exit", "退出"}},
                                this));
    layout->addLayout(search);
    layout->addWidget(cxGrid1View, 1);

    gridMenu = new QMenu(this);
    btnRZj = ui::menuAction(gridMenu, "btnRZj", "显示增加资产(&X)");
    btnRJs = ui::menuAction(gridMenu, "btnRJs", "显示减少资产(&Y)");
    btnRAll = ui::menuAction(gridMenu, "btnRAll", "显示所有(&Z)");
    gridMenu->addSeparator();
    btnRDybj = ui::menuAction(gridMenu, "btnRDybj", "定义列表布局(&B)");
    cxGrid1View->setContextMenu(gridMenu);
    // The layout command's caption is set each time the menu is about to open, so it follows the
    // session as it is then and not as it was when the form was built.
    connect(gridMenu, &QMenu::aboutToShow, this, [this] { ui::captionLayoutCommand(btnRDybj, foundation::session()); });
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
    new ui::FormActions(*this, gdzcActions);
}

TF_Gdzc::~TF_Gdzc()
{
    // The grid holds a pointer to Q_Gdzc, which as a member would be destroyed before QObject
    // deletes the children. The grid therefore has to go first.
    delete cxGrid1View;
}

void TF_Gdzc::FormActivate()
{
    // Each activation puts the filters back to this month, no key and all directions, so an
    // earlier search does not carry over. The search comes last because it reads these controls.
    period1->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    tkey->clear();
    comZC->setCurrentIndex(0);
    cxGrid1View->applySession(s_);
    ui::restoreGridLayout(QString::fromLatin1(assetLayout), *cxGrid1View);
    btnSearch1Click();
}

void TF_Gdzc::btnSearch1Click()
{
    // The bounds are passed as yyyy-MM-dd text, and the key is trimmed before it is sanitized. The
    // index of the direction box becomes the enum value as it is: 减少 is item 2 and so gives
    // AssetDirection value 2. The values travel in q.params, apart from the SQL text.
    const AssetQuery q = assetListQuery({.from = period1->from().toString(QStringLiteral("yyyy-MM-dd")),
                                         .to = period1->to().toString(QStringLiteral("yyyy-MM-dd")),
                                         .direction = static_cast<AssetDirection>(comZC->currentIndex()),
                                         .key = foundation::sanitizeText(tkey->text().trimmed())});
    foundation::openQuery(Q_Gdzc, q.sql, q.params);
}

// The context menu's 显示 commands restrict the list the way the direction box does.
void TF_Gdzc::showDirection(int item)
{
    // The box is set before searching because btnSearch1Click takes the direction from it; this
    // also keeps the box in step with the rows shown. Changing the box by hand starts no search of
    // its own, since no signal of it is connected.
    comZC->setCurrentIndex(item);
    btnSearch1Click();
}

void TF_Gdzc::btnRZjClick()
{
    showDirection(1);
}

void TF_Gdzc::btnRJsClick()
{
    showDirection(2);
}

void TF_Gdzc::btnRAllClick()
{
    showDirection(0);
}

void TF_Gdzc::btnRDybjClick()
{
    ui::defineGridLayout(QString::fromLatin1(assetLayout), *cxGrid1View);
}

void TF_Gdzc::openEntry(const QString& mode)
{
    // The row id and formMode must be in place before execModal: FormActivate chooses between a
    // blank form and a stored row by them, and the save uses them again. The id is 0 when adding.
    // formMode is cleared on every return, so the mode does not linger in the session, but the
    // list is queried again only after an accepted save, and a cancel leaves it untouched.
    auto* dialog = forms_.form<TF_Gdzc_Zj>(QStringLiteral("TF_Gdzc_Zj"));
    if (!dialog) return;
    dialog->setRow(mode == QLatin1String("modi") ? cxGrid1View->current().value(QStringLiteral("id")).toLongLong() : 0);
    s_.formMode = mode;
    const int saved = ui::execModal(*dialog);
    s_.formMode.clear();
    if (saved == QDialog::Accepted) btnSearch1Click();
}

void TF_Gdzc::btn_AddClick()
{
    openEntry(QStringLiteral("add"));
}

void TF_Gdzc::btn_ModiClick()
{
    // An activated grid row lands here too. With an empty list there is no current row to take an
    // id from, so nothing opens.
    if (cxGrid1View->rowCount() > 0) openEntry(QStringLiteral("modi"));
}

void TF_Gdzc::btn_DeleClick()
{
    // Tested before the question is put, so an empty list neither asks for confirmation nor
    // reaches deleteAsset without a real id.
    if (cxGrid1View->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除当前固定资产信息吗！"))) return;
    deleteAsset(db_, cxGrid1View->current().value(QStringLiteral("id")).toLongLong());
    btnSearch1Click();
}

void TF_Gdzc::btn_ExportClick()
{
    cxGrid1View->exportToExcel();
}

void TF_Gdzc::btn_PrinClick()
{
    // Printed also when the list is empty.
    previewPeriodList("gdzc", Q_Gdzc, *period1, "frxDBDataset1");
}

void TF_Gdzc::btnExitClick()
{
    reject();
}

TF_Gdzc_Zj::TF_Gdzc_Zj(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Gdzc_Zj"));
    setWindowTitle(QStringLiteral("资产信息"));
    tbh = assetField(this, "tbh", 16);
    tmc = assetField(this, "tmc", 32);
    dateCg = ui::named(new ui::DateEdit(this), "dateCg");
    tlx = assetField(this, "tlx", 32);
    tdw = assetField(this, "tdw", 32);
    tje = ui::named(new ui::CurrencyEdit(this), "tje");
    tje->setMaxLength(10);
    tje->setDecimals(2);
    tbm = assetField(this, "tbm", 32);
    tzjys = assetField(this, "tzjys", 4);
    tghs = assetField(this, "tghs", 32);
    tnbfl = assetField(this, "tnbfl", 32);
    tggxh = assetField(this, "tggxh", 32);
    tnote = assetField(this, "tnote", 100);
    comUser = ui::named(new QComboBox(this), "comUser");
    btnOK = ui::actionButton("btnOK", "增加(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("资产编号："), tbh);
    fields->addRow(QStringLiteral("资产名称："), tmc);
    fields->addRow(QStringLiteral("发生日期："), dateCg);
    fields->addRow(QStringLiteral("资产类别："), tlx);
    fields->addRow(QStringLiteral("单位："), tdw);
    fields->addRow(QStringLiteral("金额："), tje);
    // The form has no separate field for the direction; the sign of the amount carries it. Writing
    // off 500 is entered as -500, and input() passes the sign on unchanged.
    fields->addRow(QString(), new QLabel(QStringLiteral("正数代表资产增加，负数代表资产减少"), this));
    fields->addRow(QStringLiteral("使用部门："), tbm);
    fields->addRow(QStringLiteral("折旧月数："), tzjys);
    fields->addRow(QStringLiteral("供应商："), tghs);
    fields->addRow(QStringLiteral("内部分类："), tnbfl);
    fields->addRow(QStringLiteral("规格型号："), tggxh);
    fields->addRow(QStringLiteral("经办人："), comUser);
    fields->addRow(QStringLiteral("附加说明："), tnote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    // Follows the order of the rows above. A field added to the form needs a place here as well,
    // or it falls outside the chain.
    ui::setTabChain({tbh, tmc, dateCg, tlx, tdw, tje, tbm, tzjys, tghs, tnbfl, tggxh, comUser, tnote});
    resize(400, sizeHint().height());

    // editingFinished comes on Enter as well as when the focus leaves the box, so the lookup runs
    // either way.
    connect(tbh, &QLineEdit::editingFinished, this, [this] { tbhExit(); });
    auto* actions = new ui::FormActions(*this, gdzcZjActions);
    actions->setEnterMovesOn(true);
}

// Fills the whole dialog, so an attribute that is empty in the argument blanks its box and nothing
// of the previous asset remains. The date is the exception: an empty one leaves the date already
// shown.
void TF_Gdzc_Zj::showAsset(const AssetInput& a)
{
    const std::pair<ui::KeyBox*, const QString*> texts[] = {{tbh, &a.number}, {tmc, &a.name},       {tlx, &a.category},
                                                            {tdw, &a.unit},   {tbm, &a.dept},       {tzjys, &a.months},
                                                            {tghs, &a.supplier}, {tnbfl, &a.classification}, {tggxh, &a.model},
                                                            {tnote, &a.note}};
    for (const auto& [box, text] : texts) box->setText(*text);
    tje->setValue(a.amount);
    // The first ten characters drop a time part: '2024-03-05 00:00:00' is read as 2024-03-05.
    if (!a.date.isEmpty()) dateCg->setDate(QDate::fromString(a.date.left(10), QStringLiteral("yyyy-MM-dd")));
    // findText gives -1 for a name not in the list, which leaves the box without a choice; input()
    // then returns an empty employee.
    comUser->setCurrentIndex(comUser->findText(a.employee));
}

void TF_Gdzc_Zj::FormActivate()
{
    // Must run before showAsset, which looks the employee up in this box. Users with u_jy other
    // than 0 or without a name are left out.
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                           QStringLiteral("where u_jy=0 and coalesce(u_name,'')<>''"), {});
    const foundation::Record r = s_.formMode == QLatin1String("modi")
                                     ? foundation::readRecord(db_, QStringLiteral("SELECT * FROM qvd_gdzc WHERE id=?"), {rowId_})
                                     : foundation::Record();
    // Reached when adding, and also when 'modi' finds no row for rowId_.
    if (r.isEmpty()) {
        showAsset({.date = s_.clock.today()});
        // Has to follow showAsset, whose search for the empty employee name finds nothing and
        // clears the choice. The first user is then proposed, or none if the box is empty.
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    } else {
        showAsset({.number = r.text(QStringLiteral("zc_bh")),
              .name = r.text(QStringLiteral("zc_mc")),
              .date = r.text(QStringLiteral("zc_rq")),
              .category = r.text(QStringLiteral("zc_lx")),
              .unit = r.text(QStringLiteral("zc_dw")),
              .amount = r.number(QStringLiteral("zc_je")),
              .dept = r.text(QStringLiteral("zc_bm")),
              .months = r.text(QStringLiteral("zc_zjys")),
              .supplier = r.text(QStringLiteral("zc_ghs")),
              .classification = r.text(QStringLiteral("zc_nbfl")),
              .model = r.text(QStringLiteral("zc_ggxh")),
              .note = r.text(QStringLiteral("zc_note")),
              .employee = r.text(QStringLiteral("u_name"))});
    }
    tbh->setFocus();
}

void TF_Gdzc_Zj::tbhExit()
{
    // A match overwrites all the boxes, including those already typed in, and not just the empty
    // ones. Without a match the entries stay as they are, so a new number can be given to details
    // typed earlier.
    if (const std::optional<AssetInput> a = assetOfNumber(db_, tbh->text())) showAsset(*a);
}

// The counterpart of showAsset: a field added to AssetInput has to be handled in both and in
// FormActivate. The months stay text here, as typed.
AssetInput TF_Gdzc_Zj::input() const
{
    return {.number = tbh->text(),
            .name = tmc->text(),
            .date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd")),
            .category = tlx->text(),
            .unit = tdw->text(),
            .amount = tje->value(),
            .dept = tbm->text(),
            .months = tzjys->text(),
            .supplier = tghs->text(),
            .classification = tnbfl->text(),
            .model = tggxh->text(),
            .note = tnote->text(),
            .employee = comUser->currentIndex() >= 0 ? comUser->currentText() : QString()};
}

void TF_Gdzc_Zj::btnOKClick()
{
    // formMode still holds the opener's value here, because openEntry clears it only after the
    // dialog has closed. A refusal keeps the dialog open with the input intact, so the user can
    // correct it and save again.
    if (const QString refusal = saveAsset(db_, s_, s_.formMode, rowId_, input()); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    accept();
}

void TF_Gdzc_Zj::btnExitClick()
{
    reject();
}

} // namespace tarv::finance
