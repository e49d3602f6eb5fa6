/*
 * Takes payment for stored value and prints its receipt through three dialogs, leaving the booking
 * to registerMember, topUpMember and batchTopUp. A single top-up checks its input, opens the
 * charge window for the tenders, then books and prints. These two dialogs talk through the shared
 * session: formMode brings in the member number, is emptied before the charge window runs, comes
 * back as "1" if it was confirmed, and is then set to the member number again. The batch dialog
 * keeps its ticks in the hy_chk column, so ticking means a database update and a reload of the
 * grid.
 */
#include "members/hyxf.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/services/rounding.h"
#include "members/sms_send.h"
#include "platform/report/report.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/listform.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarv::members {

using namespace foundation;

namespace {

ui::CurrencyEdit* money(QWidget* parent, const char* name, int maxLength)
{
    auto* e = ui::named(new ui::CurrencyEdit(parent), name);
    e->setMaxLength(maxLength);
    return e;
}

// Fixed two decimals without group separators, whatever the locale: 1234.5 becomes "1234.50".
QString plain(double x)
{
    return QString::number(x, 'f', 2);
}

} // namespace

// Rows come through an inner join on hy_sn, so a movement whose member row is gone does not
// appear. The copies argument counts only for direct printing; the preview ignores it.
void printTopUpReceipt(Db& db, const QString& number, bool direct, int copies)
{
    NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin,
              QStringLiteral("SELECT a.*, b.hy_bh, b.hy_name, b.hy_zhje, b.hy_jf, b.hy_zjf FROM qvd_hyxf a JOIN qvd_hyxx b ON a.hy_sn=b.hy_sn"
                             " WHERE a.gl_djh=? ORDER BY a.id"),
              {number});
    platform::report::Report r;
    r.load(ui::reportFile(QStringLiteral("hyxf")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    // A count of 0, which the txp box allows, still prints one copy.
    if (direct) ui::printReport(r, false, std::max(1, copies));
    else ui::previewReport(r);
    // The report was given the address of the local query, so the link is dropped while that query
    // still exists.
    r.clearDatasets();
}

// ---------------------------------------------------------------- 收费窗口

namespace {

// F4 has no button of its own here, so f4Key must check for itself whether the receipt controls
// are showing.
const std::vector<ui::FormAction<TF_Hygl_Sf>> sfActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Hygl_Sf::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hygl_Sf::btnExitClick},
    {.keys = {Qt::Key_F4}, .run = &TF_Hygl_Sf::f4Key},
};

} // namespace

TF_Hygl_Sf::TF_Hygl_Sf(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Hygl_Sf"));
    setWindowTitle(QStringLiteral("收费窗口"));
    yfje = ui::named(new QLabel(this), "yfje");
    zlje = ui::named(new QLabel(this), "zlje");
    tfkje = money(this, "tfkje", 10);
    tyhk = money(this, "tyhk", 10);
    twx = money(this, "twx", 10);
    tzfb = money(this, "tzfb", 10);
    chkXp = ui::named(new QCheckBox(QStringLiteral("打印小票(F4)"), this), "chkXp");
    txp = ui::named(new QSpinBox(this), "txp");
    txp->setRange(0, 9);
    txp->setValue(1);
    Lxp = ui::named(new QLabel(QStringLiteral("份"), this), "Lxp");
    btnSave = ui::actionButton("btnSave", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "取消(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("应收金额："), yfje);
    form->addRow(QStringLiteral("现金金额："), tfkje);
    form->addRow(QStringLiteral("信用卡："), tyhk);
    form->addRow(QStringLiteral("微信："), twx);
    form->addRow(QStringLiteral("支付宝："), tzfb);
    form->addRow(QStringLiteral("找零金额："), zlje);
    auto* receipt = new QHBoxLayout;
    receipt->addWidget(chkXp);
    receipt->addWidget(txp);
    receipt->addWidget(Lxp);
    receipt->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(receipt);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    // Any of the four tenders can alter the change, so they share one handler; recomputeChange
    // decides whether it may run yet.
    for (ui::CurrencyEdit* e : {tfkje, tyhk, twx, tzfb}) connect(e, &ui::CurrencyEdit::valueChanged, this, [this] { recomputeChange(); });
    actions_ = new ui::FormActions(*this, sfActions);
    actions_->setEnterMovesOn(true);
}

// The order matters: filling the cash box can fire valueChanged, and recomputeChange needs due_
// and a non-empty yfje label by then. With 100 due the label reads "100.00" and the cash box
// starts at 100.
void TF_Hygl_Sf::setDue(double due)
{
    due_ = due;
    yfje->setText(plain(due));
    tfkje->setValue(due);
}

void TF_Hygl_Sf::showReceiptControls(bool shown)
{
    for (QWidget* w : std::initializer_list<QWidget*>{chkXp, txp, Lxp}) w->setVisible(shown);
}

// Readies the window for a new payment. The cash box is not zeroed with the other tenders, because
// setDue has put the amount due there before the window is run.
void TF_Hygl_Sf::FormActivate()
{
    // Zeroing the boxes one by one would recompute the change from a mix of old and new tenders.
    // The handler is muted until they are all reset, and the change is then worked out once at the
    // end.
    muted_ = true;
    for (ui::CurrencyEdit* e : {tyhk, twx, tzfb}) e->setValue(0);
    zlje->setText(QStringLiteral("0"));
    // Drops the result of an earlier registration, so that registered() cannot report it for this
    // payment.
    outcome_ = {};
    tfkje->setFocus();
    tfkje->selectAll();
    muted_ = false;
    for (ui::CurrencyEdit* e : {tfkje, tyhk, twx, tzfb}) ui::setAmountEditFormat(*e, s_);
    recomputeChange();
}

void TF_Hygl_Sf::recomputeChange()
{
    // An empty label means setDue has not been called yet, so there is no amount to compare the
    // tenders with.
    if (muted_ || yfje->text().isEmpty()) return;
    zlje->setText(plain(change()));
}

Tenders TF_Hygl_Sf::tenders() const
{
    return {.cash = tfkje->value(), .card = tyhk->value(), .wechat = twx->value(), .alipay = tzfb->value()};
}

// Worked out from the boxes at each call and not stored, so TF_Hyxf can still ask for it after the
// window has closed.
double TF_Hygl_Sf::change() const
{
    return changeFor(due_, tenders());
}

void TF_Hygl_Sf::f4Key()
{
    // When the caller has hidden the receipt controls, F4 must not tick a box the user cannot see.
    if (!chkXp->isVisible()) return;
    chkXp->setChecked(true);
    txp->setFocus();
}

// Confirms the payment. The tenders are checked against the amount due first, and a refusal keeps
// the window open with the cash box as the place to correct. With a registration set, the member
// is booked before the window reports success.
void TF_Hygl_Sf::btnSaveClick()
{
    if (const QString refusal = chargeRefusal(due_, tenders()); !refusal.isEmpty()) {
        ui::refuseAt(*tfkje, refusal);
        return;
    }
    if (registration_) {
        saveValue();
        if (!outcome_.ok()) {
            // A refused registration closes the window as rejected without setting formMode to
            // "1". The reason stays readable through registered().
            ui::msg().notice(outcome_.refusal);
            reject();
            return;
        }
    }
    // The caller takes this value as the confirmation, so it is set only after the checks and any
    // booking have succeeded.
    s_.formMode = QStringLiteral("1");
    accept();
}

// Needs a registration: the pointer is dereferenced without a test, and btnSaveClick tests it
// before calling. The window does not own the MemberInput, so the caller must keep it alive until
// the window is done.
void TF_Hygl_Sf::saveValue()
{
    outcome_ = registerMember(db_, s_, *registration_, tenders());
}

void TF_Hygl_Sf::prinXf(const QString& number)
{
    printTopUpReceipt(db_, number, true, txp->value());
}

void TF_Hygl_Sf::btnExitClick()
{
    reject();
}

void TF_Hygl_Sf::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, for instance on minimising, and must leave
    // the controls as they are. A hide by the program ends the showing, so a caller's
    // showReceiptControls(false) lasts for that one showing.
    if (!event->spontaneous()) showReceiptControls(true);
    QDialog::hideEvent(event);
}

// ---------------------------------------------------------------- 储值续费

namespace {

const std::vector<ui::FormAction<TF_Hyxf>> hyxfActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Hyxf::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hyxf::btnExitClick},
    {.keys = {Qt::Key_F4}, .run = &TF_Hyxf::f4Key},
};

} // namespace

TF_Hyxf::TF_Hyxf(const shell::FormContext& c) : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Hyxf"));
    setWindowTitle(QStringLiteral("储值续费"));
    hy_bh = ui::named(new QLabel(this), "hy_bh");
    hy_name = ui::named(new QLabel(this), "hy_name");
    hy_ye = ui::named(new QLabel(this), "hy_ye");
    hh_name = ui::named(new QLabel(this), "hh_name");
    tje = money(this, "tje", 8);
    tsjje = money(this, "tsjje", 8);
    tnote = ui::named(new QLineEdit(this), "tnote");
    tnote->setMaxLength(64);
    chkXp = ui::named(new QCheckBox(QStringLiteral("保存后打印小票(F4)"), this), "chkXp");
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号："), hy_bh);
    form->addRow(QStringLiteral("会员姓名："), hy_name);
    form->addRow(QStringLiteral("卡内余额："), hy_ye);
    form->addRow(QStringLiteral("优惠方式："), hh_name);
    form->addRow(QStringLiteral("续费金额："), tje);
    form->addRow(QStringLiteral("实际续费："), tsjje);
    form->addRow(QStringLiteral("备注信息："), tnote);
    form->addRow(chkXp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    // Typing the amount overwrites the actual amount with the proposal for the member's scheme.
    // The user may then change tsjje by hand, but a later change of tje replaces that again.
    connect(tje, &ui::CurrencyEdit::valueChanged, this, [this](double v) { tsjje->setValue(proposedActual(db_, schemeNo_, v)); });
    actions_ = new ui::FormActions(*this, hyxfActions);
    actions_->setEnterMovesOn(true);
}

// Loads the member whose number the caller left in formMode. The number is copied to memberNo_
// because the charge window reuses formMode. The left join still finds a member whose scheme row
// is missing, with an empty scheme name.
void TF_Hyxf::FormActivate()
{
    memberNo_ = s_.formMode;
    const Record m = readRecord(db_, QStringLiteral("SELECT a.hy_bh, a.hy_name, a.hy_zhje, a.hh_sn, b.hh_name FROM qvd_hyxx a"
                                                    " LEFT JOIN qvd_hyyh b ON a.hh_sn=b.hh_sn WHERE a.hy_sn=?"),
                                {memberNo_});
    // Must be set before tje is touched below, as the handler of tje passes schemeNo_ to
    // proposedActual.
    schemeNo_ = m.text(QStringLiteral("hh_sn"));
    hy_bh->setText(m.text(QStringLiteral("hy_bh")));
    hy_name->setText(m.text(QStringLiteral("hy_name")));
    hh_name->setText(m.text(QStringLiteral("hh_name")));
    hy_ye->setText(plain(m.number(QStringLiteral("hy_zhje"))));
    ui::setAmountEditFormat(*tje, s_);
    ui::setAmountEditFormat(*tsjje, s_);
    tje->setValue(0);
    // Comes after the reset of tje, whose handler may just have written a proposal into this box.
    tsjje->setValue(0);
    tnote->clear();
    chkXp->setChecked(false);
    tje->setFocus();
    tje->selectAll();
}

void TF_Hyxf::f4Key()
{
    chkXp->setChecked(true);
}

// Runs one top-up: check, collect the tenders, book, then message and receipt. Nothing is booked
// until the charge window has been confirmed, and topUpMember can still refuse after that, in
// which case this window stays open.
void TF_Hyxf::btnSaveClick()
{
    TopUpInput in;
    in.memberNo = memberNo_;
    in.amount = tje->value();
    in.actual = tsjje->value();
    in.note = tnote->text();
    // Said before the charge window, so nobody counts out money the booking would refuse.
    if (const QString refusal = topUpRefusal(db_, s_, in); !refusal.isEmpty()) {
        ui::refuseAt(*tje, refusal);
        return;
    }
    auto* sf = forms_.form<TF_Hygl_Sf>(QStringLiteral("TF_Hygl_Sf"));
    if (!sf) return;
    s_.formDocKind.clear();
    s_.formContext.clear();
    // Emptied so that only the charge window's own "1" can count as confirmation, and not a value
    // left from before.
    s_.formMode.clear();
    sf->setDue(in.amount);
    // Without a registration the charge window just collects tenders. A pointer left over from an
    // earlier use would make it book a member as well.
    sf->setRegistration(nullptr);
    sf->showReceiptControls(false);
    ui::execModal(*sf);
    const bool confirmed = s_.formMode == QLatin1String("1");
    // Put back on both outcomes, since formMode held the member number when this window was
    // opened.
    s_.formMode = in.memberNo;
    if (!confirmed) return;
    in.tenders = sf->tenders();
    in.change = sf->change();
    const TopUpOutcome r = topUpMember(db_, s_, in);
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // Sent only once the top-up is booked, so a refused one produces no message.
    postAutomaticSms(db_, s_, r.sms);
    s_.formCaller = QStringLiteral("ok");
    if (chkXp->isChecked()) prinXf(r.number);
    accept();
}

void TF_Hyxf::prinXf(const QString& number)
{
    printTopUpReceipt(db_, number, true, 1);
}

void TF_Hyxf::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 批量续费

namespace {

// F2 has no button either; it stands for a click on the select-all box.
const std::vector<ui::FormAction<TF_Hyxf_pl>> plActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Hyxf_pl::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hyxf_pl::btnExitClick},
    {.keys = {Qt::Key_F2}, .run = &TF_Hyxf_pl::f2Key},
};

const std::vector<ui::GridColumn> batchColumns = {
    {.field = "chk", .caption = "选择", .width = 40},
    {.field = "hy_bh", .caption = "会员卡号"},
    {.field = "hy_name", .caption = "会员姓名"},
    {.field = "hh_name", .caption = "优惠方式"},
    {.field = "hl_name", .caption = "会员等级"},
    {.field = "hy_jf", .caption = "会员积分"},
    {.field = "hy_zje", .caption = "累计消费", .kind = ui::ColumnKind::Amount},
    {.field = "hy_zhje", .caption = "卡内余额", .kind = ui::ColumnKind::Amount},
    ui::hiddenColumn("hy_sn"),
    ui::hiddenColumn("hy_chk"),
};

} // namespace

// Sets up the grid on Q_hyplxf, a query owned by this window. Two details of the wiring matter:
// tsjje is read-only and just mirrors tje, and the select-all box is connected to clicked, which
// setChecked does not emit, so resetting the box in FormActivate starts no update.
TF_Hyxf_pl::TF_Hyxf_pl(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_hyplxf(c.db, QStringLiteral("Q_hyplxf"))
{
    setObjectName(QStringLiteral("TF_Hyxf_pl"));
    setWindowTitle(QStringLiteral("批量续费"));
    resize(760, 520);
    cxGrid1View = ui::listGrid("cxGrid1View", batchColumns, {ui::GridFooter::count(QStringLiteral("hy_bh"))}, &Q_hyplxf, this);
    cxGrid1View->setKeyField(QStringLiteral("hy_sn"));
    chkAll = ui::named(new QCheckBox(QStringLiteral("全选(F2)"), this), "chkAll");
    tje = money(this, "tje", 8);
    tsjje = money(this, "tsjje", 8);
    tsjje->setReadOnly(true);
    tnote = ui::named(new QLineEdit(this), "tnote");
    tnote->setMaxLength(64);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(ESC)", this);
    auto* entry = new QHBoxLayout;
    entry->addWidget(chkAll);
    entry->addWidget(new QLabel(QStringLiteral("续费金额："), this));
    entry->addWidget(tje);
    entry->addWidget(new QLabel(QStringLiteral("实际金额："), this));
    entry->addWidget(tsjje);
    entry->addWidget(new QLabel(QStringLiteral("备注："), this));
    entry->addWidget(tnote, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1View, 1);
    layout->addLayout(entry);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(tje, &ui::CurrencyEdit::valueChanged, tsjje, &ui::CurrencyEdit::setValue);
    connect(chkAll, &QCheckBox::clicked, this, [this] { chkAllClick(); });
    // Enter or a double click ticks the row, or takes its tick away.
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { toggleRow(); });
    actions_ = new ui::FormActions(*this, plActions);
}

// Members are destroyed before the base class deletes its child widgets, so the grid would outlive
// the query it reads from. Deleting it here keeps the order right, and Qt then takes it off the
// parent's list of children.
TF_Hyxf_pl::~TF_Hyxf_pl()
{
    delete cxGrid1View;
}

// Reloads the list after a change of ticks and returns to the row the user was on, found by hy_sn.
// The inner joins leave out members without a class or scheme row.
void TF_Hyxf_pl::reopen()
{
    const QVariant key = cxGrid1View->currentKey();
    openQuery(Q_hyplxf,
              QStringLiteral("SELECT a.id, a.hy_sn, a.hy_bh, a.hy_name, a.hy_jf, a.hy_zje, a.hy_zhje, a.hy_chk,"
                             " CASE WHEN coalesce(a.hy_chk,0)<>0 THEN '√' ELSE '' END AS chk, b.hl_name, c.hh_name, a.hy_mobile, a.hy_sr,"
                             " a.hh_sn FROM qvd_hyxx a JOIN qvd_hyfl b ON a.hl_sn=b.hl_sn JOIN qvd_hyyh c ON a.hh_sn=c.hh_sn"
                             " WHERE a.hy_sn<>'100001' ORDER BY a.id DESC"));
    if (key.isValid()) cxGrid1View->locate(QStringLiteral("hy_sn"), key);
}

void TF_Hyxf_pl::FormActivate()
{
    // Ticks are stored in the table and outlast the window, so old ones are cleared before the
    // first load.
    execSql(db_, QStringLiteral("UPDATE qvd_hyxx SET hy_chk=0"));
    reopen();
    cxGrid1View->applySession(s_);
    ui::setAmountEditFormat(*tje, s_);
    ui::setAmountEditFormat(*tsjje, s_);
    tje->setValue(0);
    tsjje->setValue(0);
    tnote->clear();
    chkAll->setChecked(false);
    tje->setFocus();
}

// The update reaches every member row, also those the list leaves out. They are still not topped
// up, because btnOKClick collects its members from the loaded grid rows.
void TF_Hyxf_pl::chkAllClick()
{
    execSql(db_, QStringLiteral("UPDATE qvd_hyxx SET hy_chk=?"), {chkAll->isChecked() ? 1 : 0});
    reopen();
}

void TF_Hyxf_pl::f2Key()
{
    chkAll->setChecked(!chkAll->isChecked());
    // setChecked does not emit clicked, so the database update has to be called by hand.
    chkAllClick();
}

// Flips hy_chk in the database, with null counted as unticked: null or 0 becomes 1, anything else
// becomes 0. An empty grid has no current row to read a key from.
void TF_Hyxf_pl::toggleRow()
{
    if (cxGrid1View->rowCount() == 0) return;
    execSql(db_, QStringLiteral("UPDATE qvd_hyxx SET hy_chk=CASE WHEN coalesce(hy_chk,0)<>0 THEN 0 ELSE 1 END WHERE hy_sn=?"),
            {cxGrid1View->current().text(QStringLiteral("hy_sn"))});
    reopen();
}

// Hands the ticked member numbers and one amount to batchTopUp, which applies to them all. A
// refusal leaves the window open with its ticks; on success the messages go out before the count
// is shown.
void TF_Hyxf_pl::btnOKClick()
{
    QStringList ticked;
    for (int r = 0; r < cxGrid1View->rowCount(); ++r) {
        const ui::GridRow row = cxGrid1View->row(r);
        if (row.number(QStringLiteral("hy_chk")) != 0) ticked << row.text(QStringLiteral("hy_sn"));
    }
    const BatchTopUpOutcome r = batchTopUp(db_, s_, ticked, tje->value(), tnote->text());
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    postAutomaticSms(db_, s_, r.sms);
    ui::msg().notice(batchDoneText(r.count));
    accept();
}

void TF_Hyxf_pl::btnExitClick()
{
    reject();
}

} // namespace tarv::members
