/*
 * Shows what customers owe or suppliers are owed over a period, either as single documents or as a
 * summary per partner. One form serves both sides: a LedgerFormSide supplies captions, object
 * names, session fields, dialogs and templates, and the two classes at the end only choose one. A
 * search turns the boxes into a LedgerFilter, gets SQL from the partner ledger and opens the query
 * of the visible view. In the detail, the current row also drives the grid of document lines
 * below. Payment and recomputation run in other dialogs, which report back through session fields.
 */
#include "finance/yskgl.h"

#include "finance/partnerledger.h"
#include "finance/yskgl_js.h"
#include "foundation/services/oplog.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::finance {

using foundation::SystemParameters;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

// What the form shows and says for one side.
struct LedgerFormSide {
    const LedgerSide& ledger;
    const char* formClass;
    const char* caption;
    ui::PartnerChooser::Kind pickerKind;
    const char* pickerName;
    const char* nameBox;
    const char* keyBox;
    // A pointer to a Session member, so that the same code reads and writes formCustomerNo on one
    // side and formSupplierNo on the other.
    QString foundation::Session::*partnerNo;
    // Captions: partner number, partner name, account, opening, increase, settlement, closing.
    const char* captions[7];
    const char* allBox;
    const char* zeroBox;
    const char* paymentButton;
    const char* paymentMenu;
    // Points into SystemParameters but is applied to the session, which works only because Session
    // derives from it.
    QString SystemParameters::*paymentSetting;
    const char* paymentDialog;
    const char* recomputeDialog;
    const char* detailTemplate;
    const char* summaryTemplate;
    const char* layoutName;
    const char* note;
    // Decides whether the line grid shows gl_je and the columns whose names start with gl_tax.
    ui::SessionRule taxShown;
};

namespace {

bool customerTaxShown(const SystemParameters& s)
{
    return foundation::isOn(s.taxIncludedEnabled);
}

bool discountShown(const SystemParameters& s)
{
    return foundation::isOn(s.lineDiscountEnabled);
}

// The form keeps a reference to its side, so both sides are constants that last as long as the
// program.
const LedgerFormSide customerSide{
    .ledger = customerLedger(),
    .formClass = "TF_Yskgl",
    .caption = "应收款管理",
    .pickerKind = ui::PartnerChooser::Kind::Customer,
    .pickerName = "RzPanel_Kh",
    .nameBox = "tKhName1",
    .keyBox = "tkey",
    .partnerNo = &foundation::Session::formCustomerNo,
    .captions = {"客户编号", "客户名称", "收款方式", "期初应收", "本期应收", "本期已收", "期末应收"},
    .allBox = "所有客户",
    .zeroBox = "期末应收为零的客户不显示",
    .paymentButton = "销售收款",
    .paymentMenu = "单据收款(&Z)",
    .paymentSetting = &SystemParameters::docCollectionEnabled,
    .paymentDialog = "TF_Yskgl_Sk",
    .recomputeDialog = "TF_Yskgl_Js",
    .detailTemplate = "yskmxb",
    .summaryTemplate = "yskglhzb",
    .layoutName = "yskgl",
    .note = "说明：期末应收为负数表示该客户在我方存有货品的预付款。",
    .taxShown = customerTaxShown};

// Mind the object names: "tkey" is the name box here, but the key box on the customer side. Code
// that looks up a box by name has to know the side.
const LedgerFormSide supplierSide{
    .ledger = supplierLedger(),
    .formClass = "TF_Yfkgl",
    .caption = "应付款管理",
    .pickerKind = ui::PartnerChooser::Kind::Supplier,
    .pickerName = "RzPanel_Ghs1",
    .nameBox = "tkey",
    .keyBox = "tkey2",
    .partnerNo = &foundation::Session::formSupplierNo,
    .captions = {"供货商编号", "供货商名称", "付款方式", "期初应付", "本期应付", "本期已付", "期末应付"},
    .allBox = "所有供货商",
    .zeroBox = "期末应付为零的供货商不显示",
    .paymentButton = "采购付款",
    .paymentMenu = "单据付款(&Z)",
    .paymentSetting = &SystemParameters::docPaymentEnabled,
    .paymentDialog = "TF_Yfkgl_Fk",
    .recomputeDialog = "TF_Yfkgl_Js",
    .detailTemplate = "yfkmxb",
    .summaryTemplate = "yfkglhzb",
    .layoutName = "yfkgl",
    .note = "说明：期末应付为负数表示我方在该供货商那里有预存款。",
    .taxShown = ui::costTaxShown};

// The menu entry btnRSk runs the same handler as btn_Fukuan. F2 and Esc stand in rows without a
// control, so they do not depend on a button.
const std::vector<ui::FormAction<PartnerLedgerForm>> ledgerActions = {
    {.control = "btnSearch1", .run = &PartnerLedgerForm::btnSearch1Click},
    {.control = "btn_ChaKan", .run = &PartnerLedgerForm::btn_ChaKanClick},
    {.control = "btn_Cxjs", .run = &PartnerLedgerForm::btn_CxjsClick},
    {.control = "btn_Fukuan", .run = &PartnerLedgerForm::btn_FukuanClick},
    {.control = "btnRSk", .run = &PartnerLedgerForm::btn_FukuanClick},
    {.control = "btn_Export", .run = &PartnerLedgerForm::btn_ExportClick},
    {.control = "btn_Prin", .run = &PartnerLedgerForm::btn_PrinClick},
    {.control = "btnRDybj", .run = &PartnerLedgerForm::btnRDybjClick},
    {.control = "btn_Exit", .run = &PartnerLedgerForm::btnExitClick},
    {.keys = {Qt::Key_F2}, .run = &PartnerLedgerForm::btnSearch1Click},
    {.keys = {Qt::Key_Escape}, .run = &PartnerLedgerForm::btnExitClick},
};

GridColumn amountColumnOf(const char* field, const char* caption)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .width = 90, .kind = ColumnKind::Amount};
}

GridColumn textColumnOf(const char* field, const char* caption, int width = 90)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .width = width};
}

// The captions are taken by position, so their order in LedgerFormSide is fixed: 0 number, 1 name,
// 2 account, 3 to 6 the amounts from opening to closing. The hidden columns id and dsort are part
// of the grid but not shown.
std::vector<GridColumn> ledgerDetailColumns(const LedgerFormSide& f)
{
    const char* const* c = f.captions;
    return {textColumnOf("k_ghskh", c[0], 80), textColumnOf(f.ledger.nameColumn, c[1], 140), textColumnOf("gl_djh", "单据号", 120), textColumnOf("k_rq", "开单日期", 130),
            textColumnOf("k_fkfs", c[2]), textColumnOf("k_djtxt", "单据类型"), amountColumnOf("k_qcje", c[3]), amountColumnOf("k_yfje", c[4]), amountColumnOf("k_sfje", c[5]),
            amountColumnOf("k_ljje", c[6]), textColumnOf("u_name", "经办人", 80), textColumnOf("k_note", "备注", 200), ui::hiddenColumn("id"), ui::hiddenColumn("dsort")};
}

// Uses the same captions without number 2, as a sum over a partner has no single account. The
// field names differ from the detail: the closing amount is wfje here and k_ljje there.
std::vector<GridColumn> ledgerSummaryColumns(const LedgerFormSide& f)
{
    const char* const* c = f.captions;
    return {textColumnOf("k_ghskh", c[0], 100), textColumnOf(f.ledger.nameColumn, c[1], 200), amountColumnOf("qcje", c[3]), amountColumnOf("yfje", c[4]),
            amountColumnOf("sfje", c[5]), amountColumnOf("wfje", c[6])};
}

std::vector<GridColumn> ledgerLineColumns(const LedgerFormSide& f)
{
    GridColumn tax = amountColumnOf("gl_tax", "税率");
    // The rate is a plain number, so it must not be formatted as money like the columns around it.
    tax.kind = ColumnKind::Number;
    std::vector<GridColumn> columns = {textColumnOf("g_sn", "商品编号"), textColumnOf("g_name", "商品名称", 140), textColumnOf("gg_name", "规格型号"),
                                       textColumnOf("color_name", "颜色", 60), textColumnOf("dw_name", "单位", 50), amountColumnOf("gl_dj", "单价"),
                                       {.field = QStringLiteral("gl_dzl"), .caption = QStringLiteral("打折率"), .width = 60, .shown = discountShown},
                                       ui::quantityColumn("gl_sl", "数量"), amountColumnOf("gl_je", "金额"), tax, amountColumnOf("gl_taxdj", "含税单价"),
                                       amountColumnOf("gl_taxje", "税额"), amountColumnOf("gl_zje", "总金额"), textColumnOf("a_name", "操作员", 70)};
    // The rule covers gl_je, gl_tax, gl_taxdj and gl_taxje. The unit price gl_dj and the total
    // gl_zje do not match the test, so they stay when the tax columns are hidden.
    for (GridColumn& c : columns)
        if (c.field == QLatin1String("gl_je") || c.field.startsWith(QLatin1String("gl_tax"))) c.shown = f.taxShown;
    return columns;
}

// The panel gets a QVBoxLayout without margins; the constructor relies on that type when it casts
// the layout of RzPanel_Bott1.
QWidget* ledgerPanel(const char* name, QWidget* parent)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    (new QVBoxLayout(p))->setContentsMargins(0, 0, 0, 0);
    return p;
}

// An invalid colour means that the cell keeps its normal look. In the closing column any amount
// other than 0 turns red, so both 350 owed and a prepayment of -120 are marked.
QColor closingColour(const ui::GridRow& row, const QString& field, const char* closing)
{
    if (field != QLatin1String(closing)) return {};
    return row.value(field).toDouble() != 0 ? ui::cxStyleRed() : QColor();
}

} // namespace

// Builds the widgets first and connects them last, so nothing set during construction starts a
// search. The first search comes from FormActivate.
PartnerLedgerForm::PartnerLedgerForm(const shell::FormContext& c, const LedgerFormSide& side)
    : ui::FormDialog(c.parent), side_(side), forms_(c.forms), db_(c.db), s_(c.session), Q_Ysk(c.db, QStringLiteral("Q_Ysk")),
      Q_Yskhz(c.db, QStringLiteral("Q_Yskhz")), Q_Jhsp2(c.db, QStringLiteral("Q_Jhsp2"))
{
    setObjectName(QString::fromLatin1(side.formClass));
    setWindowTitle(QString::fromUtf8(side.caption));

    // The date is fetched through a function rather than passed as a value, so the period box gets
    // the session's current date whenever it asks.
    period1 = new ui::PeriodBox(this, [this] { return s_.clock.date(); });
    ui::named(period1->tdate1, "tdate11");
    ui::named(period1->tdate2, "tdate12");
    ui::named(period1->btnMenu, "btnMenu1");
    tName = ui::named(new ui::KeyBox(this), side.nameBox);
    tName->setMinimumWidth(140);
    tKey = ui::named(new ui::KeyBox(this), side.keyBox);
    tKey->setMinimumWidth(140);
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", this);
    comUser = ui::named(new QComboBox(this), "comUser");
    comUser->setMinimumWidth(100);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("日期："), this));
    search->addWidget(period1);
    search->addWidget(new QLabel(QString::fromUtf8(side.captions[1]) + QStringLiteral("："), this));
    search->addWidget(tName);
    search->addWidget(new QLabel(QStringLiteral("单据号/备注："), this));
    search->addWidget(tKey);
    search->addWidget(new QLabel(QStringLiteral("经办人："), this));
    search->addWidget(comUser);
    search->addWidget(btnSearch1);
    search->addStretch();

    // The radio buttons share this box as their parent, which makes Qt treat them as exclusive:
    // checking one unchecks the other.
    RzGroupBox_Radio = ui::named(new QGroupBox(this), "RzGroupBox_Radio");
    rMxb = ui::named(new QRadioButton(QStringLiteral("明细表"), RzGroupBox_Radio), "rMxb");
    rHzb = ui::named(new QRadioButton(QStringLiteral("汇总表"), RzGroupBox_Radio), "rHzb");
    rMxb->setChecked(true);
    auto* radios = new QHBoxLayout(RzGroupBox_Radio);
    radios->setContentsMargins(4, 0, 4, 0);
    radios->addWidget(rMxb);
    radios->addWidget(rHzb);
    chkAll = ui::named(new QCheckBox(QString::fromUtf8(side.allBox), this), "chkAll");
    // Its room is kept in the detail, so 期末为零 stays where the pointer left it.
    {
        QSizePolicy keep = chkAll->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        chkAll->setSizePolicy(keep);
    }
    chkZero = ui::named(new QCheckBox(QString::fromUtf8(side.zeroBox), this), "chkZero");

    auto* buttons = new QHBoxLayout;
    // Each entry pairs the address of a member pointer with the button's name and caption. The
    // loop makes the buttons, stores them in the members and places them from left to right in
    // this order.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> named[] = {
        {&btn_ChaKan, {"btn_ChaKan", "查看单据"}}, {&btn_Cxjs, {"btn_Cxjs", "重新计算"}},   {&btn_Fukuan, {"btn_Fukuan", side.paymentButton}},
        {&btn_Export, {"btn_Export", "导出"}},     {&btn_Prin, {"btn_Prin", "打印"}},        {&btn_Exit, {"btn_Exit", "退出"}}};
    for (const auto& [slot, spec] : named) {
        *slot = ui::actionButton(spec.first, spec.second, this);
        buttons->addWidget(*slot);
    }
    buttons->addWidget(RzGroupBox_Radio);
    buttons->addWidget(chkAll);
    buttons->addWidget(chkZero);
    buttons->addStretch();

    RzPanel_Mx = ledgerPanel("RzPanel_Mx", this);
    cxGrid1 = ui::newGrid("cxGrid1", ledgerDetailColumns(side),
                   {GridFooter::count(QStringLiteral("k_ghskh")), GridFooter::sum(QStringLiteral("k_qcje"), ColumnKind::Amount),
                    GridFooter::sum(QStringLiteral("k_yfje"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("k_sfje"), ColumnKind::Amount)},
                   Q_Ysk, RzPanel_Mx);
    cxGrid1->setCellColour([](const ui::GridRow& row, const QString& field) { return closingColour(row, field, "k_ljje"); });
    RzPanel_Bott1 = ledgerPanel("RzPanel_Bott1", RzPanel_Mx);
    ghsname = ui::named(new QLabel(RzPanel_Bott1), "ghsname");
    auto* linesTitle = new QHBoxLayout;
    linesTitle->addWidget(new QLabel(QStringLiteral("单据详细信息："), RzPanel_Bott1));
    linesTitle->addWidget(ghsname, 1);
    static_cast<QVBoxLayout*>(RzPanel_Bott1->layout())->addLayout(linesTitle);
    cxGrid3 = ui::newGrid("cxGrid3", ledgerLineColumns(side),
                   {GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("gl_zje"), ColumnKind::Amount),
                    GridFooter::sum(QStringLiteral("gl_je"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("gl_taxje"), ColumnKind::Amount)},
                   Q_Jhsp2, RzPanel_Bott1);
    RzPanel_Bott1->layout()->addWidget(cxGrid3);
    RzPanel_Mx->layout()->addWidget(cxGrid1);
    RzPanel_Mx->layout()->addWidget(RzPanel_Bott1);

    RzPanel_Hz = ledgerPanel("RzPanel_Hz", this);
    cxGrid2 = ui::newGrid("cxGrid2", ledgerSummaryColumns(side),
                   {GridFooter::count(QStringLiteral("k_ghskh")), GridFooter::sum(QStringLiteral("qcje"), ColumnKind::Amount),
                    GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("sfje"), ColumnKind::Amount),
                    GridFooter::sum(QStringLiteral("wfje"), ColumnKind::Amount)},
                   Q_Yskhz, RzPanel_Hz);
    cxGrid2->setCellColour([](const ui::GridRow& row, const QString& field) { return closingColour(row, field, "wfje"); });
    RzPanel_Hz->layout()->addWidget(cxGrid2);
    // Matches the detail radio button checked above; from then on showView keeps the panels in
    // step with it.
    RzPanel_Hz->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(RzPanel_Mx, 1);
    layout->addWidget(RzPanel_Hz, 1);
    layout->addWidget(new QLabel(QString::fromUtf8(side.note), this));

    // The partner panel floats over the form under the name box.
    picker = new ui::PartnerChooser(db_, side.pickerKind, this);
    picker->setObjectName(QString::fromLatin1(side.pickerName));
    picker->setModifyAllowed(false);
    picker->hideSearch();
    picker->hide();

    buildMenu();
    resize(1000, 650);

    actions_ = new ui::FormActions(*this, ledgerActions, db_, s_);
    // After the table's filter, so that F5 and Esc reach the partner panel first while it is up.
    installEventFilter(this);
    // The name box has the focus while the user types, so its keys have to be filtered there as
    // well as on the form.
    tName->installEventFilter(this);
    // textEdited is sent for typing only, not for setText or clear. Filling in a chosen name or
    // resetting the form therefore does not bring the panel up again.
    connect(tName, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (typed.trimmed().isEmpty()) {
            picker->hide();
            return;
        }
        picker->popUnder(tName, this, false);
    });
    connect(picker, &ui::PartnerChooser::chosen, this, [this](const QString& number, const QString& name) {
        // The number and the name must both be in place before the search, because chosenPartner
        // uses the number only while the name box has text.
        s_.*side_.partnerNo = number;
        picker->hide();
        tName->setText(name);
        btnSearch1Click();
    });
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    // One radio button is enough: rMxb toggles whichever of the two is clicked. Connecting rHzb
    // too would run two searches for each switch.
    connect(rMxb, &QRadioButton::toggled, this, [this] { viewSwitched(); });
    connect(chkAll, &QCheckBox::toggled, this, [this] { btnSearch1Click(); });
    connect(chkZero, &QCheckBox::toggled, this, [this] { btnSearch1Click(); });
    // Moving to another row reloads the document lines below.
    connect(cxGrid1, &ui::Grid::currentRowChanged, this, [this] { setDjxxList(); });
    connect(cxGrid1, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
}

PartnerLedgerForm::~PartnerLedgerForm()
{
    // The grids go before the queries they show.
    for (ui::Grid* g : {cxGrid1, cxGrid2, cxGrid3}) {
        // Cutting the signals first keeps setDjxxList from running on a half-destroyed form when
        // the model goes. The grids themselves are child widgets and are deleted later, by the
        // base class.
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

// Needs cxGrid1 to exist, since the menu is attached to it.
void PartnerLedgerForm::buildMenu()
{
    detailMenu = new QMenu(this);
    btnRSk = detailMenu->addAction(QString::fromUtf8(side_.paymentMenu));
    btnRSk->setObjectName(QStringLiteral("btnRSk"));
    btnRDybj = detailMenu->addAction(QStringLiteral("定义列表布局(&B)"));
    btnRDybj->setObjectName(QStringLiteral("btnRDybj"));
    cxGrid1->setContextMenu(detailMenu);
    connect(detailMenu, &QMenu::aboutToShow, this, [this] {
        // The state of the menu is worked out anew at each opening, because the current row may
        // have changed. An empty grid gives an empty number.
        const QString number = cxGrid1->rowCount() > 0 ? cxGrid1->current().text(QStringLiteral("gl_djh")) : QString();
        // Payment needs both the setting, seen through the visibility of btn_Fukuan, and a
        // document of a kind that takes it.
        btnRSk->setEnabled(btn_Fukuan->isVisible() && takesDocumentPayment(side_.ledger, number));
        // The same entry starts and saves the editing of the layout, so its text follows
        // gridLayoutEditing.
        btnRDybj->setText(s_.gridLayoutEditing == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)") : QStringLiteral("定义列表布局(&B)"));
    });
}

// Puts the form back to its starting state at each activation: no partner, all staff, the current
// month, the detail view and both check boxes off. The lists and settings are read again, and a
// single search follows once everything is set.
void PartnerLedgerForm::FormActivate()
{
    (s_.*side_.partnerNo).clear();
    picker->hide();
    ui::fillStaffCombo(*comUser, db_, s_, {}, QStringLiteral("所有经办人"));
    comUser->setCurrentIndex(0);
    period1->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    tName->clear();
    tKey->clear();
    picker->open(s_);
    for (ui::Grid* g : {cxGrid1, cxGrid2, cxGrid3}) g->applySession(s_);
    // Only the detail grid has a saved layout. It is restored after applySession, so the user's
    // arrangement is laid over the session's settings.
    ui::restoreGridLayout(QString::fromLatin1(side_.layoutName), *cxGrid1);
    btn_Fukuan->setVisible(paymentOffered());
    btnRSk->setEnabled(paymentOffered());
    {
        // Without the blockers each setChecked that changes a value would start a search of its
        // own. They end with this block, and showView then does what the silenced signal would
        // have done.
        const QSignalBlocker quietView(rMxb);
        const QSignalBlocker quietAll(chkAll);
        const QSignalBlocker quietZero(chkZero);
        rMxb->setChecked(true);
        chkZero->setChecked(false);
        chkAll->setChecked(false);
    }
    showView();
    btnSearch1Click();
    actions_->refresh();
}

// Read from the session at each call, so a changed setting takes effect at the next activation.
bool PartnerLedgerForm::paymentOffered() const
{
    return foundation::isOn(s_.*side_.paymentSetting);
}

void PartnerLedgerForm::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, for example when the window is minimised.
    // The queries then stay open, so the data is still there when it returns; only a real hide
    // closes them.
    if (!event->spontaneous()) {
        picker->closeList();
        Q_Ysk.close();
        Q_Yskhz.close();
        Q_Jhsp2.close();
    }
    QDialog::hideEvent(event);
}

void PartnerLedgerForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Up to a height of 650 the lines panel has a fixed 205. Above that it grows with half of the
    // extra room: a height of 900 gives (900 - 260) / 2 - 40 = 280.
    const int lines = height() <= 650 ? 205 : (height() - 260) / 2 - 40;
    RzPanel_Bott1->setFixedHeight(lines);
    // The 36 left over are for the title row above the grid, so a panel of 205 holds a grid of
    // 169.
    cxGrid3->setFixedHeight(lines - 36);
}

// A key that the partner panel takes is swallowed by returning true, so Esc goes to the panel
// instead of also leaving the form. Other keys go on as usual.
bool PartnerLedgerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == this || watched == tName) &&
        picker->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The box for all partners belongs to the summary and is hidden in the detail.
void PartnerLedgerForm::showView()
{
    RzPanel_Mx->setVisible(detailShown());
    RzPanel_Hz->setVisible(!detailShown());
    chkAll->setVisible(!detailShown());
}

// Runs when the view changes in either direction. The box for all partners is reset each time, so
// a choice made in the summary is not carried over.
void PartnerLedgerForm::viewSwitched()
{
    {
        // The reset is kept quiet because its signal would start a search before the panels have
        // been switched.
        const QSignalBlocker quiet(chkAll);
        chkAll->setChecked(false);
    }
    showView();
    btnSearch1Click();
}

bool PartnerLedgerForm::detailShown() const
{
    return rMxb->isChecked();
}

QString PartnerLedgerForm::partnerText() const
{
    return tName->text().trimmed();
}

// The session keeps the last chosen number even after the name box is emptied, so the number
// counts only while there is text. Emptying the box thus brings back all partners.
QString PartnerLedgerForm::chosenPartner() const
{
    return partnerText().isEmpty() ? QString() : s_.*side_.partnerNo;
}

QString PartnerLedgerForm::fromDate() const
{
    return period1->from().toString(QStringLiteral("yyyy-MM-dd"));
}

// Collects the boxes into one filter for both views, so that detail and summary are searched under
// the same conditions.
LedgerFilter PartnerLedgerForm::filter() const
{
    const ui::PeriodBounds bounds = period1->bounds();
    LedgerFilter f;
    f.from = bounds.from;
    f.to = bounds.to;
    // Without a selection there is no code to read, so the filter falls back to the key that
    // stands for all staff.
    f.staff = comUser->currentIndex() < 0 ? QString::fromLatin1(allStaffKey) : ui::chosenComboCode(*comUser);
    f.partner = chosenPartner();
    // The typed key is trimmed and sanitized before it goes into the filter.
    f.key = foundation::sanitizeText(tKey->text().trimmed());
    f.nonZeroOnly = chkZero->isChecked();
    f.allPartners = chkAll->isChecked();
    f.boundOperator = boundOperatorOf(s_);
    return f;
}

// Opens only the query of the visible view; the other keeps its old rows until a switch of view
// searches again.
void PartnerLedgerForm::btnSearch1Click()
{
    picker->hide();
    const LedgerFilter f = filter();
    if (detailShown()) {
        const LedgerQuery q = ledgerDetailQuery(side_.ledger, f);
        foundation::openQuery(Q_Ysk, q.sql, q.params);
        // Called directly as well as by the row signal, so the lines fit the new result even if no
        // change of row is reported.
        setDjxxList();
    } else {
        const LedgerQuery q = ledgerSummaryQuery(side_.ledger, f);
        foundation::openQuery(Q_Yskhz, q.sql, q.params);
    }
}

void PartnerLedgerForm::setDjxxList()
{
    // Cleared first, so that a row without document lines does not keep the title of the row
    // before it.
    ghsname->clear();
    const QString number = cxGrid1->rowCount() > 0 ? cxGrid1->current().text(QStringLiteral("gl_djh")) : QString();
    // Not every ledger row stands for a document with goods lines. For the others the query is
    // closed, which empties the lower grid.
    if (!hasDocumentLines(side_.ledger, number)) {
        Q_Jhsp2.close();
        return;
    }
    ghsname->setText(number + QStringLiteral("  ") + cxGrid1->current().text(QString::fromLatin1(side_.ledger.nameColumn)));
    // The number is bound as a parameter, and sorting by id gives the lines a stable order.
    foundation::openQuery(Q_Jhsp2,
                          QStringLiteral("SELECT id, g_sn, g_name, gg_name, color_name, dw_name, gl_dj, gl_dzl, gl_sl, gl_je, gl_tax, gl_taxdj, "
                                         "gl_taxje, gl_zje, a_name FROM qvd_goodslist WHERE gl_djh=? ORDER BY id"),
                          {number});
}

// Also reached by activating a row of the detail grid. In the summary, on an empty grid or on a
// row without document lines it does nothing and shows no message.
void PartnerLedgerForm::btn_ChaKanClick()
{
    if (!detailShown() || cxGrid1->rowCount() == 0) return;
    const QString number = cxGrid1->current().text(QStringLiteral("gl_djh"));
    if (!hasDocumentLines(side_.ledger, number)) return;
    shell::showDocumentByNumber(forms_, number);
}

// Checks in order that the detail is shown, that there is a row and that documentPaymentRefusal
// has no objection. Only then does the payment dialog open.
void PartnerLedgerForm::btn_FukuanClick()
{
    if (!detailShown()) {
        ui::msg().notice(onlyInDetailRefusal(side_.ledger));
        return;
    }
    if (cxGrid1->rowCount() == 0) return;
    const ui::GridRow row = cxGrid1->current();
    // The amounts come from the row on the screen: k_yfje is what the document added to the debt,
    // k_sfje what was settled.
    const DocumentRow document{.number = row.text(QStringLiteral("gl_djh")),
                               .owed = row.value(QStringLiteral("k_yfje")).toDouble(),
                               .paid = row.value(QStringLiteral("k_sfje")).toDouble()};
    if (const QString refusal = documentPaymentRefusal(db_, side_.ledger, document); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // The document number travels to the payment dialog in formGoodsNo, despite the name of that
    // field.
    s_.formGoodsNo = document.number;
    // Emptied beforehand, so that any text found after the dialog is its own result and not one
    // left by an earlier form.
    s_.formResult.clear();
    forms_.exec(QString::fromLatin1(side_.paymentDialog));
    if (!s_.formResult.isEmpty()) btnSearch1Click();
}

// formMode serves as the answer of the dialog: cleared before, it is filled only if the dialog
// sets it, and then the list is searched again. It is cleared once more at the end, so the next
// form does not take it for its own mode.
void PartnerLedgerForm::btn_CxjsClick()
{
    s_.formMode.clear();
    // When the registry yields no such dialog the pointer is null and the step is skipped;
    // formMode is then still empty and no search follows.
    if (auto* dialog = forms_.form<PartnerRecomputeDialog>(QString::fromLatin1(side_.recomputeDialog))) {
        // The recomputation is offered the partner and the start date now in the boxes, not those
        // of the last search.
        dialog->setScope({.partnerName = partnerText(), .partner = chosenPartner(), .fromDate = fromDate()});
        ui::execModal(*dialog);
    }
    if (!s_.formMode.isEmpty()) btnSearch1Click();
    s_.formMode.clear();
}

// Exports the grid of the visible view only.
void PartnerLedgerForm::btn_ExportClick()
{
    (detailShown() ? cxGrid1 : cxGrid2)->exportToExcel();
}

void PartnerLedgerForm::btn_PrinClick()
{
    ui::Grid* shown = detailShown() ? cxGrid1 : cxGrid2;
    // Nothing is previewed for an empty list.
    if (shown->rowCount() == 0) return;
    const QString name = QString::fromLatin1(detailShown() ? side_.detailTemplate : side_.summaryTemplate);
    platform::report::Report r;
    r.load(ui::reportFile(name));
    r.setVariable(QStringLiteral("date1"), fromDate());
    r.setVariable(QStringLiteral("date2"), period1->to().toString(QStringLiteral("yyyy-MM-dd")));
    // The data set is registered under the name of the template itself, so a template file and its
    // data set must be renamed together. The report gets a pointer to the form's open query, not a
    // copy of the rows.
    r.setDataset(name, detailShown() ? &Q_Ysk : &Q_Yskhz);
    ui::previewReport(r);
    // Takes the pointer to the form's query out of the report once the preview call returns.
    r.clearDatasets();
}

// Uses the same layout name as the restore in FormActivate, so what is saved here is found again
// at the next activation.
void PartnerLedgerForm::btnRDybjClick()
{
    ui::defineGridLayout(QString::fromLatin1(side_.layoutName), *cxGrid1);
}

void PartnerLedgerForm::btnExitClick()
{
    reject();
}

// The two classes differ only in the side they pass on, so a change for one side belongs in its
// LedgerFormSide.
TF_Yskgl::TF_Yskgl(const shell::FormContext& c) : PartnerLedgerForm(c, customerSide) {}

TF_Yfkgl::TF_Yfkgl(const shell::FormContext& c) : PartnerLedgerForm(c, supplierSide) {}

} // namespace tarv::finance
