/*
 * Runs two dialogs for courier waybills: one lists or sums them up, the other enters, changes and
 * prints a single one. The list hands over the mode and the waybill id through the session's form
 * fields and opens the editor by name; the editor reads them each time it is shown. Saving goes
 * from the input fields through one Waybill value to the database, and a waybill without a sales
 * document makes an open list search again. The grids show query objects that are reopened
 * whenever the criteria or the dialog start afresh.
 */
#include "masterdata/kdddy.h"

#include "foundation/services/oplog.h"
#include "masterdata/kdgs.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarv::masterdata {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// F5 and Esc each stand in three rows, the two panels ahead of the dialog's own save and exit. The
// control names must stay equal to the object names given to the buttons in the constructor.
const std::vector<ui::FormAction<TF_Kdddy_Sele>> seleActions = {
    // The panels take F5 and Esc while they are shown: their buttons are hidden otherwise.
    {.control = "btnRecentOK", .keys = {Qt::Key_F5}, .run = &TF_Kdddy_Sele::btnRecentOKClick},
    {.control = "btnRecentExit", .keys = {Qt::Key_Escape}, .run = &TF_Kdddy_Sele::btnRecentExitClick},
    {.control = "btnCustomerOK", .keys = {Qt::Key_F5}, .run = &TF_Kdddy_Sele::btnCustomerOKClick},
    {.control = "btnCustomerExit", .keys = {Qt::Key_Escape}, .run = &TF_Kdddy_Sele::btnCustomerExitClick},
    {.keys = {Qt::Key_F2}, .enabled = &TF_Kdddy_Sele::customerShown, .run = &TF_Kdddy_Sele::focusCustomerSearch},
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Kdddy_Sele::btnSaveClick},
    {.control = "btnPrint", .run = &TF_Kdddy_Sele::btnPrintClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kdddy_Sele::btnExitClick},
    {.control = "btnRecent", .run = &TF_Kdddy_Sele::btnRecentClick},
    {.control = "btnCustomer", .run = &TF_Kdddy_Sele::btnCustomerClick},
};

// The conditions here depend on the chosen view and its row count, so search() has the actions
// refreshed after loading.
const std::vector<ui::FormAction<TF_Kdddy>> kdddyActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_Kdddy::btnSearchClick},
    {.control = "btnAdd", .enabled = &TF_Kdddy::onWaybills, .run = &TF_Kdddy::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Kdddy::hasWaybill, .run = &TF_Kdddy::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Kdddy::hasWaybill, .run = &TF_Kdddy::btnDeleClick},
    {.control = "btnView", .enabled = &TF_Kdddy::hasWaybill, .run = &TF_Kdddy::btnViewClick},
    {.control = "btnExport", .enabled = &TF_Kdddy::hasVisibleRows, .run = &TF_Kdddy::btnExportClick},
    {.control = "btnDesign", .run = &TF_Kdddy::btnDesignClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kdddy::btnExitClick},
};

// A maxLength of 0 or less leaves Qt's own limit in place. The name becomes the object name.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// The caption before a field; a required one carries its star in the caption.
void addRow(QGridLayout* grid, int row, int column, const char* caption, QWidget* field, int span = 1)
{
    // Each logical column takes two grid cells, caption then field: column 1 uses cells 2 and 3. A
    // span of 2 makes the field 2*2-1=3 cells wide, over the caption cell of the next column too.
    // The label takes its parent from the field, so the field must already have one.
    grid->addWidget(new QLabel(QString::fromUtf8(caption), field->parentWidget()), row, column * 2, Qt::AlignRight);
    grid->addWidget(field, row, column * 2 + 1, 1, span * 2 - 1);
}

const QStringList recentFields = {"kd_sjr", "kd_dwmc2", "kd_tele2", "kd_mobile2", "kd_address2"};
// kh_jm and kh_sn are searched although gridCustomer has no column for them, so the customer query
// has to supply both.
const QStringList customerFields = {"kh_name", "kh_jm", "kh_sn", "kh_tele", "kh_lxr", "kh_address"};

} // namespace

// ---------------------------------------------------------------------------------------------

TF_Kdddy_Sele::TF_Kdddy_Sele(const shell::FormContext& c)
    : QDialog(c.parent), dm_(c.dm), db_(c.db), s_(c.session), forms_(c.forms), Q_Khsj(c.db, QStringLiteral("Q_Khsj")),
      Q_Zmhz(c.db, QStringLiteral("Q_Zmhz"))
{
    setObjectName(QStringLiteral("TF_Kdddy_Sele"));
    setWindowTitle(QStringLiteral("快递单信息设置"));
    // btnPrintClick prints through this callable and passes the state of chkPrnSet as
    // `withDialog`.
    printRunner_ = [](platform::report::Report& r, bool withDialog) { return ui::printReport(r, withDialog); };

    comKdgs = new QComboBox(this);
    comKdgs->setObjectName(QStringLiteral("comKdgs"));
    kd_rq = new ui::DateEdit(this);
    kd_rq->setObjectName(QStringLiteral("kd_rq"));
    kd_dh = edit(this, "kd_dh", 32);
    kd_zl = new ui::CurrencyEdit(this);
    kd_zl->setObjectName(QStringLiteral("kd_zl"));
    kd_je = new ui::CurrencyEdit(this);
    kd_je->setObjectName(QStringLiteral("kd_je"));

    auto* head = new QGridLayout;
    addRow(head, 0, 0, "快递公司", comKdgs);
    addRow(head, 0, 1, "日期", kd_rq);
    addRow(head, 0, 2, "快递单号", kd_dh);
    addRow(head, 1, 0, "重量", kd_zl);
    addRow(head, 1, 1, "运费", kd_je);

    auto* sender = new QGroupBox(QStringLiteral("寄件人信息"), this);
    kd_jjr = edit(sender, "kd_jjr", 32);
    kd_src = edit(sender, "kd_src", 32);
    kd_dwmc = edit(sender, "kd_dwmc", 64);
    kd_address = edit(sender, "kd_address", 200);
    kd_tele = edit(sender, "kd_tele", 32);
    kd_mobile = edit(sender, "kd_mobile", 32);
    kd_zip = edit(sender, "kd_zip", 6);
    auto* senderGrid = new QGridLayout(sender);
    addRow(senderGrid, 0, 0, "寄件人*", kd_jjr);
    addRow(senderGrid, 0, 1, "始发地", kd_src);
    addRow(senderGrid, 1, 0, "单位名称", kd_dwmc, 2);
    addRow(senderGrid, 2, 0, "寄件地址*", kd_address, 2);
    addRow(senderGrid, 3, 0, "联系电话*", kd_tele);
    addRow(senderGrid, 3, 1, "手机号码", kd_mobile);
    addRow(senderGrid, 4, 0, "寄件邮编", kd_zip);

    auto* receiver = new QGroupBox(QStringLiteral("收件人信息"), this);
    kd_sjr = edit(receiver, "kd_sjr", 32);
    btnRecent = ui::actionButton("btnRecent", "...", receiver);
    kd_dest = edit(receiver, "kd_dest", 32);
    kd_dwmc2 = edit(receiver, "kd_dwmc2", 64);
    kd_address2 = edit(receiver, "kd_address2", 200);
    kd_tele2 = edit(receiver, "kd_tele2", 32);
    kd_mobile2 = edit(receiver, "kd_mobile2", 32);
    kd_zip2 = edit(receiver, "kd_zip2", 6);
    btnCustomer = ui::actionButton("btnCustomer", "选择客户作为收件人", receiver);
    auto* receiverGrid = new QGridLayout(receiver);
    // addRow places a single widget, so the name field and its button share a container that
    // counts as one.
    auto* who = new QWidget(receiver);
    auto* whoLayout = new QHBoxLayout(who);
    whoLayout->setContentsMargins(0, 0, 0, 0);
    kd_sjr->setParent(who);
    btnRecent->setParent(who);
    whoLayout->addWidget(kd_sjr, 1);
    whoLayout->addWidget(btnRecent);
    addRow(receiverGrid, 0, 0, "收件人*", who);
    addRow(receiverGrid, 0, 1, "目的地", kd_dest);
    addRow(receiverGrid, 1, 0, "单位名称", kd_dwmc2, 2);
    addRow(receiverGrid, 2, 0, "收件地址*", kd_address2, 2);
    addRow(receiverGrid, 3, 0, "联系电话*", kd_tele2);
    addRow(receiverGrid, 3, 1, "手机号码", kd_mobile2);
    addRow(receiverGrid, 4, 0, "收件邮编", kd_zip2);
    // Cells 2 and 3 are the second caption and field pair of this row, left free by the postcode
    // beside it.
    receiverGrid->addWidget(btnCustomer, 4, 2, 1, 2, Qt::AlignRight);

    kd_note = edit(this, "kd_note", 200);
    auto* note = new QHBoxLayout;
    note->addWidget(new QLabel(QStringLiteral("备注"), this));
    note->addWidget(kd_note, 1);

    // Recent receivers.
    pnlRecent = new QFrame(this);
    pnlRecent->setObjectName(QStringLiteral("pnlRecent"));
    pnlRecent->setFrameShape(QFrame::StyledPanel);
    gridRecent = new ui::Grid(pnlRecent);
    gridRecent->setObjectName(QStringLiteral("gridRecent"));
    // kd_dest and kd_zip2 have no column here, yet btnRecentOKClick reads both from the row; the
    // query must go on returning them.
    gridRecent->setColumns({{.field = "kd_sjr", .caption = "收件人"},
                            {.field = "kd_dwmc2", .caption = "单位名称", .width = 140},
                            {.field = "kd_tele2", .caption = "联系电话", .width = 100},
                            {.field = "kd_mobile2", .caption = "手机", .width = 100},
                            {.field = "kd_address2", .caption = "收件地址", .width = 200}});
    gridRecent->setModel(&Q_Khsj);
    btnRecentOK = ui::actionButton("btnRecentOK", "确定(F5)", pnlRecent);
    btnRecentExit = ui::actionButton("btnRecentExit", "退出(Esc)", pnlRecent);
    auto* recentLayout = new QVBoxLayout(pnlRecent);
    recentLayout->addWidget(gridRecent, 1);
    recentLayout->addLayout(ui::buttonRow({btnRecentOK, btnRecentExit}));
    pnlRecent->hide();

    // Customer picker.
    pnlCustomer = new QFrame(this);
    pnlCustomer->setObjectName(QStringLiteral("pnlCustomer"));
    pnlCustomer->setFrameShape(QFrame::StyledPanel);
    tkh = new ui::KeyBox(pnlCustomer);
    tkh->setObjectName(QStringLiteral("tkh"));
    tkh->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    gridCustomer = new ui::Grid(pnlCustomer);
    gridCustomer->setObjectName(QStringLiteral("gridCustomer"));
    gridCustomer->setColumns({{.field = "kh_name", .caption = "客户名称", .width = 140},
                              {.field = "kh_lxr", .caption = "联系人"},
                              {.field = "kh_tele", .caption = "联系电话", .width = 100},
                              {.field = "kh_address", .caption = "联系地址", .width = 180},
                              {.field = "kt_name", .caption = "客户类型"},
                              {.field = "z_name", .caption = "所属地区"}});
    gridCustomer->setModel(&Q_Zmhz);
    btnCustomerOK = ui::actionButton("btnCustomerOK", "确定(F5)", pnlCustomer);
    btnCustomerExit = ui::actionButton("btnCustomerExit", "退出(Esc)", pnlCustomer);
    auto* customerLayout = new QVBoxLayout(pnlCustomer);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查找客户(F2)："), pnlCustomer));
    search->addWidget(tkh, 1);
    customerLayout->addLayout(search);
    customerLayout->addWidget(gridCustomer, 1);
    customerLayout->addLayout(ui::buttonRow({btnCustomerOK, btnCustomerExit}));
    pnlCustomer->hide();

    chkPrnSet = new QCheckBox(QStringLiteral("显示打印设置"), this);
    chkPrnSet->setObjectName(QStringLiteral("chkPrnSet"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnPrint = ui::actionButton("btnPrint", "打印", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkPrnSet);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);

    auto* people = new QHBoxLayout;
    people->addWidget(sender, 1);
    people->addWidget(receiver, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(people);
    layout->addLayout(note);
    // Both panels sit in the main layout and take up no room while hidden, so showing one opens it
    // between the note and the buttons.
    layout->addWidget(pnlRecent);
    layout->addWidget(pnlCustomer);
    layout->addLayout(buttons);
    resize(820, 420);

    // This signal also fires when code changes the index, which is why filling and presetting the
    // box raise initializing_.
    connect(comKdgs, &QComboBox::currentIndexChanged, this, &TF_Kdddy_Sele::carrierChosen);
    // textEdited fires for typing only, so copying a receiver into the field does not narrow the
    // list. The filter follows the typing even while the panel is hidden, and the panel then opens
    // already narrowed.
    connect(kd_sjr, &QLineEdit::textEdited, this,
            [this](const QString& text) { gridRecent->setFilter(text.trimmed(), recentFields); });
    // textChanged also fires when code clears the box, so the clear() in setUp removes the
    // customer filter too.
    connect(tkh, &QLineEdit::textChanged, this,
            [this](const QString& text) { gridCustomer->setFilter(foundation::sanitizeText(text.trimmed()), customerFields); });
    connect(gridRecent, &ui::Grid::activated, this, [this] { btnRecentOKClick(); });
    connect(gridCustomer, &ui::Grid::activated, this, [this] { btnCustomerOKClick(); });
    // Attached last, when the controls that the table names have all been built.
    auto* actions = new ui::FormActions(*this, seleActions);
    actions->setEnterMovesOn(true);
}

void TF_Kdddy_Sele::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done on showing, not in the constructor, so that each opening takes the session values of
    // that moment.
    setUp();
}

// What the dialog shows on opening, from the hand-over values.
void TF_Kdddy_Sele::setUp()
{
    // Stays raised until the fields are filled, so that presetting the carrier cannot open the
    // carrier form.
    initializing_ = true;
    printing_ = false;
    pnlRecent->hide();
    pnlCustomer->hide();
    ui::setQtyEditFormat(*kd_zl, s_);
    ui::setAmountEditFormat(*kd_je, s_);
    gridRecent->applySession(s_);
    gridCustomer->applySession(s_);
    // Must come before showValues, which looks the waybill's carrier up among these items.
    fillCarriers({});
    const Statement customers = customersStatement();
    foundation::openQuery(Q_Zmhz, customers.text, customers.values);
    const Statement recent = recentReceiversStatement();
    foundation::openQuery(Q_Khsj, recent.text, recent.values);
    // Only this grid needs an explicit reset; the customer grid loses its filter through the
    // cleared search box on the next line.
    gridRecent->clearFilter();
    tkh->clear();

    // The hand-over: formKey holds the sales document number, formMode tells change from add, and
    // formGoodsNo carries the waybill id. They are copied into members because openWaybill clears
    // the mode and the id after the dialog closes.
    salesDocNo_ = s_.formKey;
    modify_ = s_.formMode == u"kdddy_modi";
    id_ = 0;
    if (modify_) {
        id_ = s_.formGoodsNo.toLongLong();
        if (std::optional<Waybill> w = loadWaybill(db_, id_)) showValues(*w);
    } else {
        // Any mode other than kdddy_modi ends up here, with values proposed from the sales
        // document number and today's date.
        const ProposedWaybill proposed = proposeWaybill(db_, s_, salesDocNo_, QDate::currentDate());
        showValues(proposed.values);
        // The proposal can point to a waybill that already exists. The dialog then switches to
        // changing it, so that saving updates that one and does not add a second.
        if (proposed.existingId != 0) {
            modify_ = true;
            id_ = proposed.existingId;
        }
    }
    initializing_ = false;
    kd_dh->setFocus();
}

void TF_Kdddy_Sele::fillCarriers(const QString& kg_sn)
{
    // The old state is kept and put back, because setUp calls this with the flag already raised;
    // simply lowering it at the end would drop the guard halfway through.
    const bool wasInitializing = initializing_;
    initializing_ = true;
    ui::ComboItems items;
    for (const Carrier& c : listCarriers(db_)) items.push_back({c.kg_name, c.kg_sn});
    // The last item is no carrier but a command; its data -1 is the mark that carrierChosen and
    // values() test for.
    items.push_back({QString::fromUtf8(newCarrierItem), QStringLiteral("-1")});
    ui::setComboItems(*comKdgs, items);
    // findData gives -1 for a code not in the list, so an unknown carrier leaves the box empty,
    // just as an empty code does.
    comKdgs->setCurrentIndex(kg_sn.isEmpty() ? -1 : comKdgs->findData(kg_sn));
    initializing_ = wasInitializing;
}

void TF_Kdddy_Sele::carrierChosen(int index)
{
    // Goes on only when the user picks the item marked -1; real carriers, an emptied box and
    // changes made by code end here.
    if (initializing_ || index < 0 || comKdgs->itemData(index).toString() != u"-1") return;
    // The box stays empty unless the carrier list is confirmed.
    initializing_ = true;
    // Clearing the index fires this slot again, which the raised flag turns away.
    comKdgs->setCurrentIndex(-1);
    initializing_ = false;
    forms_.exec(QStringLiteral("TF_Kdgs"));
}

Waybill TF_Kdddy_Sele::values() const
{
    Waybill w;
    const int index = comKdgs->currentIndex();
    // With nothing chosen, or with the command item chosen, kg_sn is not set, so -1 can never be
    // stored as a carrier. Text fields are passed on as typed, without trimming.
    if (index >= 0 && comKdgs->itemData(index).toString() != u"-1") w.kg_sn = comKdgs->itemData(index).toString();
    w.kd_rq = kd_rq->date();
    w.kd_dh = kd_dh->text();
    w.kd_zl = kd_zl->value();
    w.kd_je = kd_je->value();
    w.kd_dwmc = kd_dwmc->text();
    w.kd_address = kd_address->text();
    w.kd_zip = kd_zip->text();
    w.kd_mobile = kd_mobile->text();
    w.kd_tele = kd_tele->text();
    w.kd_jjr = kd_jjr->text();
    w.kd_src = kd_src->text();
    w.kd_dwmc2 = kd_dwmc2->text();
    w.kd_address2 = kd_address2->text();
    w.kd_zip2 = kd_zip2->text();
    w.kd_mobile2 = kd_mobile2->text();
    w.kd_tele2 = kd_tele2->text();
    w.kd_sjr = kd_sjr->text();
    w.kd_dest = kd_dest->text();
    w.kd_note = kd_note->text();
    return w;
}

void TF_Kdddy_Sele::showValues(const Waybill& w)
{
    // Saved and restored for the same reason as in fillCarriers: setUp calls this while its own
    // guard is up.
    const bool wasInitializing = initializing_;
    initializing_ = true;
    comKdgs->setCurrentIndex(w.kg_sn.isEmpty() ? -1 : comKdgs->findData(w.kg_sn));
    initializing_ = wasInitializing;
    // A waybill without a valid date is shown with today's, and a later save writes that date.
    kd_rq->setDate(w.kd_rq.isValid() ? w.kd_rq : QDate::currentDate());
    kd_dh->setText(w.kd_dh);
    kd_zl->setValue(w.kd_zl);
    kd_je->setValue(w.kd_je);
    kd_dwmc->setText(w.kd_dwmc);
    kd_address->setText(w.kd_address);
    kd_zip->setText(w.kd_zip);
    kd_mobile->setText(w.kd_mobile);
    kd_tele->setText(w.kd_tele);
    kd_jjr->setText(w.kd_jjr);
    kd_src->setText(w.kd_src);
    // Receiver is filled by position: name, destination, company, address, telephone, mobile,
    // postcode. The two panel pickers rely on the same order.
    copyReceiver({w.kd_sjr, w.kd_dest, w.kd_dwmc2, w.kd_address2, w.kd_tele2, w.kd_mobile2, w.kd_zip2});
    kd_note->setText(w.kd_note);
}

void TF_Kdddy_Sele::copyReceiver(const Receiver& r)
{
    // Overwrites all seven fields, empty values included, so nothing of the previous receiver
    // remains beside the new one.
    kd_sjr->setText(r.kd_sjr);
    kd_dest->setText(r.kd_dest);
    kd_dwmc2->setText(r.kd_dwmc2);
    kd_address2->setText(r.kd_address2);
    kd_tele2->setText(r.kd_tele2);
    kd_mobile2->setText(r.kd_mobile2);
    kd_zip2->setText(r.kd_zip2);
}

qint64 TF_Kdddy_Sele::save()
{
    // An id of 0 asks for a new waybill, any other for a change to that one. Refusals come back as
    // text and are shown here, and the 0 returned tells the callers to stay open.
    const WaybillSaved out = saveWaybill(db_, s_.operatorName, values(), modify_ ? id_ : 0, salesDocNo_);
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return 0;
    }
    // A second save of the same dialog modifies what the first one wrote.
    modify_ = true;
    id_ = out.id;
    // openWaybill clears the sales document number, so a waybill opened from the list comes
    // through here and the list shows the change at once. If the list is not open, the cast gives
    // null and nothing is searched.
    if (salesDocNo_.isEmpty())
        if (auto* list = qobject_cast<TF_Kdddy*>(forms_.existing(QStringLiteral("TF_Kdddy")))) list->search();
    return out.id;
}

void TF_Kdddy_Sele::btnSaveClick()
{
    // Closes only after a successful save. While btnPrintClick is at work the mark is up, and a
    // save set off in the meantime writes without closing the dialog under the print.
    if (save() != 0 && !printing_) accept();
}

void TF_Kdddy_Sele::btnPrintClick()
{
    // Tested before the mark is raised, so an incomplete waybill is neither saved nor printed.
    if (!hasRequiredFields(values())) return;
    printing_ = true;
    // The destructor lowers the mark on every way out, including the return after a refused save.
    struct ClearMark {
        bool& mark;
        ~ClearMark() { mark = false; }
    } clear{printing_};
    // The report is built from the id, so the waybill has to be stored before it can be printed.
    const qint64 id = save();
    if (id == 0) return;
    WaybillReport print(db_, dm_.folder(), id, offset_);
    printRunner_(print.report(), chkPrnSet->isChecked());
    // Lowered by hand before accept(), as the guard object would do it only after the dialog has
    // been told to close.
    printing_ = false;
    // Follows as soon as the print runner returns; its outcome does not decide whether the dialog
    // closes, and the waybill is already saved.
    accept();
}

void TF_Kdddy_Sele::btnExitClick()
{
    reject();
}

bool TF_Kdddy_Sele::recentShown() const
{
    // isHidden reflects the panel's own state, so the answer holds even when the dialog itself is
    // not on screen, which isVisible would not give.
    return !pnlRecent->isHidden();
}

bool TF_Kdddy_Sele::customerShown() const
{
    // Switches F2 on in seleActions, so that the key reaches the customer search only while its
    // panel is open.
    return !pnlCustomer->isHidden();
}

void TF_Kdddy_Sele::btnRecentClick()
{
    // Each of the two opening buttons hides the other panel first, so at most one is shown.
    pnlCustomer->hide();
    pnlRecent->show();
    gridRecent->setFocus();
}

void TF_Kdddy_Sele::btnRecentOKClick()
{
    const ui::GridRow row = gridRecent->current();
    // With no current row, for instance after a filter that matches nothing, the fields keep their
    // values and the panel just closes.
    if (row.isValid())
        copyReceiver({row.text(QStringLiteral("kd_sjr")), row.text(QStringLiteral("kd_dest")), row.text(QStringLiteral("kd_dwmc2")),
                      row.text(QStringLiteral("kd_address2")), row.text(QStringLiteral("kd_tele2")),
                      row.text(QStringLiteral("kd_mobile2")), row.text(QStringLiteral("kd_zip2"))});
    pnlRecent->hide();
}

void TF_Kdddy_Sele::btnRecentExitClick()
{
    pnlRecent->hide();
}

void TF_Kdddy_Sele::btnCustomerClick()
{
    pnlRecent->hide();
    pnlCustomer->show();
    tkh->setFocus();
}

void TF_Kdddy_Sele::btnCustomerOKClick()
{
    const ui::GridRow row = gridCustomer->current();
    if (row.isValid()) {
        // A customer has one telephone here, and it fills both the telephone and the mobile field.
        // The contact becomes the receiver, the region the destination and the customer name the
        // company; the postcode is cleared, since none is passed.
        const QString tele = row.text(QStringLiteral("kh_tele"));
        copyReceiver({row.text(QStringLiteral("kh_lxr")), row.text(QStringLiteral("z_name")), row.text(QStringLiteral("kh_name")),
                      row.text(QStringLiteral("kh_address")), tele, tele, {}});
    }
    pnlCustomer->hide();
}

void TF_Kdddy_Sele::btnCustomerExitClick()
{
    pnlCustomer->hide();
}

void TF_Kdddy_Sele::focusCustomerSearch()
{
    tkh->setFocus();
    // Selects the old search text, so that typing replaces it.
    tkh->selectAll();
}

// ---------------------------------------------------------------------------------------------

TF_Kdddy::TF_Kdddy(const shell::FormContext& c)
    : QDialog(c.parent), dm_(c.dm), db_(c.db), s_(c.session), forms_(c.forms), Q_Khzw(c.db, QStringLiteral("Q_Khzw")),
      Q_GhsQk(c.db, QStringLiteral("Q_GhsQk"))
{
    setObjectName(QStringLiteral("TF_Kdddy"));
    setWindowTitle(QStringLiteral("快递单打印"));

    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->addButton(rDjb);
    viewGroup->addButton(rHzb);
    // Set before the toggled signal is connected below, so building the dialog starts no search.
    rDjb->setChecked(true);
    comKdgs = new QComboBox(this);
    comKdgs->setObjectName(QStringLiteral("comKdgs"));
    period = new ui::PeriodBox(this);
    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnSearch = ui::actionButton("btnSearch", "查询(F2)", this);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({
        {.field = "kg_name", .caption = "快递公司", .width = 90},
        {.field = "kd_dh", .caption = "快递单号", .width = 110},
        {.field = "kd_rq", .caption = "寄件日期", .width = 80},
        {.field = "kd_zl", .caption = "重量", .kind = ColumnKind::Quantity},
        {.field = "kd_je", .caption = "金额", .kind = ColumnKind::Amount},
        {.field = "kd_sjr", .caption = "收件人"},
        {.field = "kd_dest", .caption = "目的地"},
        {.field = "kd_dwmc2", .caption = "收件单位", .width = 120},
        {.field = "kd_tele2", .caption = "收件电话", .width = 100},
        {.field = "kd_mobile2", .caption = "收件人手机", .width = 100},
        {.field = "kd_address2", .caption = "收件人地址", .width = 160},
        {.field = "kd_jjr", .caption = "寄件人"},
        {.field = "kd_src", .caption = "始发地"},
        {.field = "kd_dwmc", .caption = "单位名称", .width = 120},
        {.field = "kd_tele", .caption = "寄件电话", .width = 100},
        {.field = "kd_mobile", .caption = "寄件人手机", .width = 100},
        {.field = "kd_address", .caption = "寄件地址", .width = 160},
        {.field = "kd_zip", .caption = "寄件邮编"},
        {.field = "kd_zip2", .caption = "收件邮编"},
        {.field = "kd_note", .caption = "备注", .width = 120},
        {.field = "a_name", .caption = "操作员"},
    });
    cxGrid1->setFooters({GridFooter::count(QStringLiteral("kg_name")), GridFooter::sum(QStringLiteral("kd_je"), ColumnKind::Amount)});
    // currentKey() then gives the waybill id, which change, delete and view depend on, though the
    // grid shows no id column.
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setModel(&Q_Khzw);

    cxGrid2 = new ui::Grid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    // Rows here are sums over waybills and no key field is set, so the commands for a single
    // waybill are limited to the other view.
    cxGrid2->setColumns({{.field = "kg_name", .caption = "快递公司", .width = 100},
                         {.field = "kd_dwmc2", .caption = "客户名称", .width = 180},
                         {.field = "kd_sl", .caption = "快递数量", .pattern = "0"},
                         {.field = "kd_je", .caption = "运费金额", .kind = ColumnKind::Amount}});
    cxGrid2->setFooters({GridFooter::count(QStringLiteral("kg_name")), GridFooter::sum(QStringLiteral("kd_sl"), QStringLiteral("0")),
                         GridFooter::sum(QStringLiteral("kd_je"), ColumnKind::Amount)});
    cxGrid2->setModel(&Q_GhsQk);

    views = new QStackedWidget(this);
    views->addWidget(cxGrid1);
    views->addWidget(cxGrid2);

    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnView = ui::actionButton("btnView", "查看单据", this);
    btnExport = ui::actionButton("btnExport", "导出", this);
    btnDesign = ui::actionButton("btnDesign", "表单设计", this);
    btnExit = ui::actionButton("btnExit", "退出", this);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnView, btnExport, btnDesign, btnExit}) commands->addWidget(b);
    commands->addStretch();
    auto* filter = new QHBoxLayout;
    filter->addWidget(rDjb);
    filter->addWidget(rHzb);
    filter->addWidget(new QLabel(QStringLiteral("快递公司："), this));
    filter->addWidget(comKdgs);
    filter->addWidget(period);
    filter->addWidget(new QLabel(QStringLiteral("快递单相关信息："), this));
    filter->addWidget(tkey, 1);
    filter->addWidget(btnSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addLayout(filter);
    layout->addWidget(views, 1);
    resize(1000, 600);

    // `activated` fires only for a choice by the user, so filling the box in showEvent starts no
    // search.
    connect(comKdgs, &QComboBox::activated, this, [this] { search(); });
    // One button is enough: the group is exclusive, so choosing rHzb switches rDjb off and fires
    // this with false. Connecting both would search twice for each change.
    connect(rDjb, &QRadioButton::toggled, this, [this](bool on) {
        views->setCurrentWidget(on ? cxGrid1 : cxGrid2);
        search();
    });
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { search(); });
    // A row activated in the grid goes straight to the handler, past the enabled state of the
    // button; that is why the handler tests hasWaybill() itself.
    connect(cxGrid1, &ui::Grid::activated, this, [this] { btnModiClick(); });
    // search() calls refresh() on this object, so nothing may start a search before this point.
    actions_ = new ui::FormActions(*this, kdddyActions, c.db, c.session);
}

void TF_Kdddy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cxGrid1->applySession(s_);
    cxGrid2->applySession(s_);
    // If the summary was showing, this fires the toggled slot, which returns to the waybill list.
    // The search at the end then reads it with the reset criteria.
    rDjb->setChecked(true);
    // The first item stands for all carriers and carries -1, which criteria() hands on unchanged
    // to the statements.
    ui::ComboItems items{{QString::fromUtf8(allCarriersItem), QStringLiteral("-1")}};
    for (const Carrier& c : listCarriers(db_)) items.push_back({c.kg_name, c.kg_sn});
    ui::setComboItems(*comKdgs, items);
    comKdgs->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // From the first day of last month up to today; addMonths also handles the turn of the year,
    // so in January the range starts on 1 December.
    period->setRange({QDate(today.year(), today.month(), 1).addMonths(-1), today});
    tkey->clear();
    search();
}

WaybillSearch TF_Kdddy::criteria() const
{
    const int index = comKdgs->currentIndex();
    // Filled by position: key, from, to, carrier. An empty box gives an empty carrier code.
    return {tkey->text(), period->from(), period->to(), index < 0 ? QString() : comKdgs->itemData(index).toString()};
}

void TF_Kdddy::search()
{
    const WaybillSearch c = criteria();
    // Only the query of the view on show is reopened. The other keeps its old rows until the user
    // switches, which searches again.
    if (onWaybills()) {
        const Statement list = waybillListStatement(c);
        foundation::openQuery(Q_Khzw, list.text, list.values);
    } else {
        const Statement summary = waybillSummaryStatement(c);
        foundation::openQuery(Q_GhsQk, summary.text, summary.values);
    }
    // The new row count can change which commands apply, so their state is brought up to date
    // after each load.
    actions_->refresh();
}

bool TF_Kdddy::onWaybills() const
{
    return rDjb->isChecked();
}

bool TF_Kdddy::hasWaybill() const
{
    // The summary is ruled out first, because cxGrid1 may still hold rows while it is not the view
    // on show.
    return onWaybills() && cxGrid1->rowCount() > 0;
}

bool TF_Kdddy::hasVisibleRows() const
{
    return (onWaybills() ? cxGrid1 : cxGrid2)->rowCount() > 0;
}

void TF_Kdddy::btnSearchClick()
{
    search();
}

void TF_Kdddy::openWaybill(const char* mode, qint64 id)
{
    // An empty key tells the editor that no sales document is involved, and that is what makes its
    // save search this list again.
    s_.formKey.clear();
    s_.formMode = QString::fromLatin1(mode);
    // An id of 0 is handed over as empty text, meaning no waybill yet.
    s_.formGoodsNo = id != 0 ? QString::number(id) : QString();
    forms_.exec(QStringLiteral("TF_Kdddy_Sele"));
    // Cleared only after the dialog has closed, because it reads both values while opening; left
    // in place, they would reach the next form that reads them.
    s_.formMode.clear();
    s_.formGoodsNo.clear();
}

void TF_Kdddy::btnAddClick()
{
    if (!onWaybills()) return;
    // The editor only compares the mode with kdddy_modi, so this one leads to its branch for a new
    // waybill.
    openWaybill("kdddy_add", 0);
}

void TF_Kdddy::btnModiClick()
{
    if (!hasWaybill()) return;
    openWaybill("kdddy_modi", cxGrid1->currentKey().toLongLong());
}

void TF_Kdddy::btnDeleClick()
{
    if (!hasWaybill()) return;
    // Taken before the question is asked, so that the waybill deleted is the one that was current
    // when the button was pressed.
    const qint64 id = cxGrid1->currentKey().toLongLong();
    if (!ui::msg().confirm(QStringLiteral("您确定要删除当前信息吗！"))) return;
    deleteWaybill(db_, id);
    // Deleting does not pass through the editor, whose save refreshes the list, so the search is
    // started here.
    search();
}

void TF_Kdddy::btnViewClick()
{
    if (!hasWaybill()) return;
    // The report is made from the stored waybill by its id, as for printing, but goes to the
    // preview.
    WaybillReport view(db_, dm_.folder(), cxGrid1->currentKey().toLongLong());
    ui::previewReport(view.report());
}

void TF_Kdddy::btnExportClick()
{
    if (!hasVisibleRows()) return;
    (onWaybills() ? cxGrid1 : cxGrid2)->exportToExcel();
}

void TF_Kdddy::btnDesignClick()
{
    // The same form that the editor opens for its command item in the carrier box.
    forms_.exec(QStringLiteral("TF_Kdgs"));
}

void TF_Kdddy::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
