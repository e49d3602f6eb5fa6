/*
 * Runs the modal dialogs that change one member's account, and the member list handlers that open
 * them. accountDialog hands the selected member's number to a dialog; on activation the dialog
 * reads the member's row again, fills its labels and resets its own inputs through clearInput. The
 * OK handlers pass the typed values to the account functions, and where those answer with a
 * refusal text the dialog reports it and stays open. Accepting makes the list reload and return to
 * the same member. The password step and the transfer step are separate dialogs linked by formMode
 * in the session.
 */
#include "members/hygl_account.h"

#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "members/hygl.h"
#include "members/memberaccount.h"
#include "members/memberlist.h"
#include "members/sms_send.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/listform.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarv::members {

using foundation::Record;
using foundation::readRecord;
using ui::GridColumn;

namespace {

// The control names are those the base constructor gives its two buttons. btnOKClick is virtual,
// so calling it through this pointer reaches the derived dialog's override and one table serves
// every account dialog.
const std::vector<ui::FormAction<AccountDialog>> accountActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &AccountDialog::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &AccountDialog::btnExitClick},
};

// Masks the typed text and caps it at 16 characters, the same cap the member form sets on its
// password boxes.
QLineEdit* passwordLine(QWidget* parent, const char* name, int maxLength = 16)
{
    auto* e = ui::named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// LEFT JOIN keeps the member's row even when its class or scheme code matches nothing; only the
// joined name is then missing, while card number, points and amounts still show.
Record shownMember(foundation::Db& db, const QString& memberNo)
{
    return readRecord(db,
                      QStringLiteral("SELECT a.*, b.hl_name, c.hh_name FROM qvd_hyxx a LEFT JOIN qvd_hyfl b ON a.hl_sn=b.hl_sn"
                                     " LEFT JOIN qvd_hyyh c ON a.hh_sn=c.hh_sn WHERE a.hy_sn=?"),
                      {memberNo});
}

// For labels only. The 'f' format keeps large amounts out of exponent notation and pads the cents:
// 12.5 becomes 12.50.
QString money(double x)
{
    return QString::number(x, 'f', 2);
}

} // namespace

// Creates all seven labels whichever ones the dialog will show, so FormActivate can fill them
// without null checks. Rows, own inputs and key handling come later, from layOut and finishActions
// in the derived constructor.
AccountDialog::AccountDialog(const shell::FormContext& c, const char* objectName, const char* title)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(title));
    for (QLabel** l : {&lblBh, &lblName, &lblYh, &lblFl, &lblJf, &lblYe, &lblXf}) *l = new QLabel(this);
    lblBh->setObjectName(QStringLiteral("lblBh"));
    lblName->setObjectName(QStringLiteral("lblName"));
    lblJf->setObjectName(QStringLiteral("lblJf"));
    lblYe->setObjectName(QStringLiteral("lblYe"));
    lblXf->setObjectName(QStringLiteral("lblXf"));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
}

// Card number and name get a row in every dialog; shown picks the optional rows by key. Their
// order comes from the table below, not from the list, so {"xf", "ye"} would still put the balance
// above the consumption. It installs the dialog's main layout, so it runs once, after the derived
// constructor has made its own inputs.
void AccountDialog::layOut(std::initializer_list<const char*> shown, QLayout* own)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号："), lblBh);
    form->addRow(QStringLiteral("会员姓名："), lblName);
    const struct { const char* key; const char* caption; QLabel* label; } rows[] = {
        {"yh", "优惠类型：", lblYh}, {"fl", "会员等级：", lblFl}, {"jf", "会员积分：", lblJf}, {"ye", "卡内余额：", lblYe}, {"xf", "累计消费：", lblXf}};
    for (const auto& r : rows) {
        // Compares the characters, because two equal literals need not share one address.
        const bool wanted = std::any_of(shown.begin(), shown.end(), [&](const char* k) { return qstrcmp(k, r.key) == 0; });
        if (wanted) form->addRow(QString::fromUtf8(r.caption), r.label);
        else r.label->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (own) layout->addLayout(own);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
}

// Derived constructors call this after layOut, when the inputs and both buttons exist. The dialogs
// with several text boxes in a row pass true; the password step and the transfer leave it off
// because they give Enter a meaning of their own.
void AccountDialog::finishActions(bool enterMovesOn)
{
    actions_ = new ui::FormActions(*this, accountActions);
    actions_->setEnterMovesOn(enterMovesOn);
}

// Reads the row at each activation, so the labels follow changes made since the last time. Hidden
// labels are filled as well. memberNo_ has to be set before, and clearInput comes last so that the
// focus it sets stays.
void AccountDialog::FormActivate()
{
    const Record m = shownMember(db_, memberNo_);
    lblBh->setText(m.text(QStringLiteral("hy_bh")));
    lblName->setText(m.text(QStringLiteral("hy_name")));
    lblYh->setText(m.text(QStringLiteral("hh_name")));
    lblFl->setText(m.text(QStringLiteral("hl_name")));
    lblJf->setText(smsNumber(m.number(QStringLiteral("hy_jf"))));
    lblYe->setText(money(m.number(QStringLiteral("hy_zhje"))));
    lblXf->setText(money(m.number(QStringLiteral("hy_zje"))));
    clearInput();
}

void AccountDialog::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 会员换卡

TF_Hygl_Hk::TF_Hygl_Hk(const shell::FormContext& c) : AccountDialog(c, "TF_Hygl_Hk", "会员换卡")
{
    tbh = ui::named(new QLineEdit(this), "tbh");
    // The same limit as the card number box in the member form, so a number accepted there can be
    // typed here.
    tbh->setMaxLength(32);
    toldmm = passwordLine(this, "toldmm");
    tmm = passwordLine(this, "tmm");
    tmm1 = passwordLine(this, "tmm1");
    auto* own = new QFormLayout;
    own->addRow(QStringLiteral("新的卡号："), tbh);
    own->addRow(QStringLiteral("旧卡密码："), toldmm);
    own->addRow(QStringLiteral("新卡密码："), tmm);
    own->addRow(QStringLiteral("确认密码："), tmm1);
    layOut({"yh", "fl"}, own);
    finishActions(true);
}

void TF_Hygl_Hk::clearInput()
{
    for (QLineEdit* e : {tbh, toldmm, tmm, tmm1}) e->clear();
    tbh->setFocus();
}

// changeCard answers with an empty string on success and with the text to show otherwise. The four
// values are passed by position: new card number, old password, new password, repeat.
void TF_Hygl_Hk::btnOKClick()
{
    const QString refusal = changeCard(db_, memberNo_, {tbh->text(), toldmm->text(), tmm->text(), tmm1->text()});
    if (!refusal.isEmpty()) {
        const CardBox box = refusedCardBox(refusal);
        // A refusal that belongs to neither password box goes to the card number box, the default
        // of this chain.
        ui::refuseAt(box == CardBox::OldPassword ? *toldmm : box == CardBox::NewPassword ? *tmm : *tbh, refusal);
        return;
    }
    ui::msg().notice(QStringLiteral("换卡成功！"));
    accept();
}

// ---------------------------------------------------------------- 输入密码

TF_Hygl_Zz::TF_Hygl_Zz(const shell::FormContext& c) : AccountDialog(c, "TF_Hygl_Zz", "输入密码")
{
    tmm = passwordLine(this, "tmm");
    auto* own = new QFormLayout;
    own->addRow(QStringLiteral("输入密码："), tmm);
    layOut({}, own);
    finishActions();
    // One box: Enter in it confirms, as F5 does.
    connect(tmm, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
}

void TF_Hygl_Zz::clearInput()
{
    tmm->clear();
    tmm->setFocus();
}

// A wrong password leaves the dialog open for another try. Only a match sets formMode, and it does
// so before accept, because btnRHyzzClick tests both the accepted result and the "1".
void TF_Hygl_Zz::btnOKClick()
{
    if (!checkMemberPassword(db_, memberNo_, tmm->text())) {
        ui::refuseAt(*tmm, QStringLiteral("密码不正确，请重新输入！"));
        return;
    }
    s_.formMode = QStringLiteral("1");
    accept();
}

// ---------------------------------------------------------------- 会员转账

namespace {

// The field names are looked up in the rows of the picker query. btnHyOkClick also reads hy_sn
// from the current row, which has no column here.
const std::vector<GridColumn> pickerColumns = {
    {.field = "hy_bh", .caption = "会员卡号", .width = 90},
    {.field = "hy_name", .caption = "会员姓名", .width = 90},
    {.field = "hh_name", .caption = "优惠方式", .width = 90},
    {.field = "hl_name", .caption = "会员等级", .width = 80},
    {.field = "hy_jf", .caption = "会员积分", .width = 70},
    {.field = "hy_zje", .caption = "累计消费", .pattern = "0.00", .width = 80},
    {.field = "hy_zhje", .caption = "卡内余额", .pattern = "0.00", .width = 80, .fills = true},
};

} // namespace

// Q_hyplxf is built in the initializer list because the grid is bound to its address below. It has
// no rows yet; clearInput opens it for the current giver and hideEvent closes it.
TF_Hygl_Zz2::TF_Hygl_Zz2(const shell::FormContext& c) : AccountDialog(c, "TF_Hygl_Zz2", "会员转账"), Q_hyplxf(c.db, QStringLiteral("Q_hyplxf"))
{
    resize(620, 460);
    rAll = ui::named(new QRadioButton(QStringLiteral("全部金额"), this), "rAll");
    rPart = ui::named(new QRadioButton(QStringLiteral("部分金额"), this), "rPart");
    tje = ui::named(new ui::CurrencyEdit(this), "tje");
    tje->setDecimals(2);
    tbh = ui::named(new ui::KeyBox(this), "tbh");
    btnQuery = ui::actionButton("btnQuery", "查询", this);
    inGroup = new QGroupBox(QStringLiteral("转入卡信息"), this);
    for (QLabel** l : {&lblInBh, &lblInName, &lblInYe, &lblInXf}) *l = new QLabel(inGroup);
    auto* in = new QFormLayout(inGroup);
    in->addRow(QStringLiteral("会员卡号："), lblInBh);
    in->addRow(QStringLiteral("会员姓名："), lblInName);
    in->addRow(QStringLiteral("卡内余额："), lblInYe);
    in->addRow(QStringLiteral("累计消费："), lblInXf);

    RzPanel_Hy = ui::named(new QWidget(this), "RzPanel_Hy");
    cxGridHy = ui::listGrid("cxGridHy", pickerColumns, {}, &Q_hyplxf, RzPanel_Hy);
    cxGridHy->setKeyField(QStringLiteral("hy_sn"));
    btnHyOk = ui::actionButton("btnHyOk", "确定", RzPanel_Hy);
    btnHyExit = ui::actionButton("btnHyExit", "退出", RzPanel_Hy);
    auto* panel = new QVBoxLayout(RzPanel_Hy);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(cxGridHy);
    panel->addLayout(ui::buttonRow({btnHyOk, btnHyExit}));

    auto* amount = new QHBoxLayout;
    amount->addWidget(rAll);
    amount->addWidget(rPart);
    amount->addWidget(new QLabel(QStringLiteral("转账金额："), this));
    amount->addWidget(tje);
    auto* card = new QHBoxLayout;
    card->addWidget(new QLabel(QStringLiteral("转入会员卡号："), this));
    card->addWidget(tbh, 1);
    card->addWidget(btnQuery);
    auto* own = new QVBoxLayout;
    own->addLayout(amount);
    own->addLayout(card);
    own->addWidget(RzPanel_Hy, 1);
    own->addWidget(inGroup);
    layOut({"ye", "xf"}, own);
    setWindowTitle(QStringLiteral("会员转账"));

    // One handler covers both radio buttons, as checking rPart unchecks rAll. With a balance of
    // 80, choosing the partial amount unlocks the box with 80 still in it; after typing 30, going
    // back to the whole amount restores 80 and locks it.
    connect(rAll, &QRadioButton::toggled, this, [this](bool on) {
        tje->setEnabled(!on);
        if (on) tje->setValue(balance_);
    });
    // textEdited fires for the user's typing but not for setText, so btnHyOkClick can write the
    // picked card number without opening the picker again.
    connect(tbh, &QLineEdit::textEdited, this, [this] { typed(); });
    // Enter takes the grid's current row as the receiver; it does not start the transfer, which is
    // left to btnOK and F5.
    connect(tbh, &QLineEdit::returnPressed, this, [this] { btnHyOkClick(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
    connect(btnHyOk, &QPushButton::clicked, this, [this] { btnHyOkClick(); });
    connect(btnHyExit, &QPushButton::clicked, this, [this] { btnHyExitClick(); });
    connect(cxGridHy, &ui::Grid::activated, this, [this] { btnHyOkClick(); });
    finishActions();
}

TF_Hygl_Zz2::~TF_Hygl_Zz2()
{
    // The grid draws on Q_hyplxf, a member that is destroyed before the base class deletes the
    // child widgets. Deleting the grid here ends it while the query still exists; Qt takes it off
    // its parent's child list, so it is not deleted twice.
    delete cxGridHy;
}

void TF_Hygl_Zz2::clearInput()
{
    // The whole stored value as kept, not as the label rounds it.
    balance_ = foundation::getScalar(db_, QStringLiteral("SELECT coalesce(hy_zhje,0) FROM qvd_hyxx WHERE hy_sn=?"), {memberNo_}).toDouble();
    // toggled fires only on a change. If rAll is still checked from an earlier use its handler
    // does not run, so the amount and its lock are set directly below. balance_ must be loaded by
    // now, because the handler reads it.
    rAll->setChecked(true);
    tje->setValue(balance_);
    tje->setEnabled(false);
    tbh->clear();
    receiverNo_.clear();
    showReceiver({}, {}, 0, 0);
    // The query depends on the giver, so it is built and opened anew for each activation. The
    // filter left from earlier typing is dropped too, or the picker would start with a narrowed
    // list.
    const ListQuery q = transferPickerQuery(memberNo_);
    foundation::openQuery(Q_hyplxf, q.sql, q.params);
    cxGridHy->clearFilter();
    RzPanel_Hy->hide();
    tbh->setFocus();
}

// An empty card number means no receiver is chosen, and the amounts stay blank. A chosen receiver
// with nothing on the card shows 0.00, so the two cases can be told apart.
void TF_Hygl_Zz2::showReceiver(const QString& card, const QString& name, double balance, double consumption)
{
    lblInBh->setText(card);
    lblInName->setText(name);
    lblInYe->setText(card.isEmpty() ? QString() : money(balance));
    lblInXf->setText(card.isEmpty() ? QString() : money(consumption));
}

// Narrows the picker by card number, name or hy_sn and brings it up. Typing does not choose a
// receiver: receiverNo_ changes only in btnHyOkClick and clearInput.
void TF_Hygl_Zz2::typed()
{
    cxGridHy->setFilter(foundation::memberFieldText(tbh->text()),
                        {QStringLiteral("hy_bh"), QStringLiteral("hy_name"), QStringLiteral("hy_sn")});
    RzPanel_Hy->show();
}

void TF_Hygl_Zz2::btnQueryClick()
{
    RzPanel_Hy->show();
    cxGridHy->setFocus();
}

// Reached from the button, from Enter in the card box and from activating a grid row. When the
// filter leaves no rows it returns at once, keeping the earlier receiver and the open panel.
void TF_Hygl_Zz2::btnHyOkClick()
{
    if (cxGridHy->rowCount() == 0) return;
    const ui::GridRow r = cxGridHy->current();
    receiverNo_ = r.text(QStringLiteral("hy_sn"));
    tbh->setText(r.text(QStringLiteral("hy_bh")));
    showReceiver(r.text(QStringLiteral("hy_bh")), r.text(QStringLiteral("hy_name")), r.number(QStringLiteral("hy_zhje")), r.number(QStringLiteral("hy_zje")));
    RzPanel_Hy->hide();
}

void TF_Hygl_Zz2::btnHyExitClick()
{
    RzPanel_Hy->hide();
}

// Passes both the typed text and the number of the picked member, so transferStoredValue has the
// two to work with. When the whole amount is chosen, tje holds balance_. The message is posted
// only after the transfer went through.
void TF_Hygl_Zz2::btnOKClick()
{
    const TransferOutcome r = transferStoredValue(db_, s_, {.giverNo = memberNo_, .typedCard = tbh->text(), .receiverNo = receiverNo_, .amount = tje->value()});
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    postAutomaticSms(db_, s_, r.sms);
    ui::msg().notice(QStringLiteral("转账成功"));
    accept();
}

// A spontaneous hide comes from the window system, for instance on minimizing, and the grid needs
// its rows again afterwards. Only a hide made by the program closes the query; the next clearInput
// reopens it.
void TF_Hygl_Zz2::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) Q_hyplxf.close();
    AccountDialog::hideEvent(event);
}

// ---------------------------------------------------------------- 修改会员密码

TF_Hygl_Pwd::TF_Hygl_Pwd(const shell::FormContext& c) : AccountDialog(c, "TF_Hygl_Pwd", "修改会员密码")
{
    hy_mm = passwordLine(this, "hy_mm");
    hy_mm1 = passwordLine(this, "hy_mm1");
    auto* own = new QFormLayout;
    own->addRow(QStringLiteral("新  密  码："), hy_mm);
    own->addRow(QStringLiteral("确认密码："), hy_mm1);
    layOut({}, own);
    finishActions(true);
}

void TF_Hygl_Pwd::clearInput()
{
    hy_mm->clear();
    hy_mm1->clear();
    hy_mm->setFocus();
}

// Does not ask for the old password, unlike the card change. Both entries go to
// changeMemberPassword, and a refusal of either kind returns to the first box.
void TF_Hygl_Pwd::btnOKClick()
{
    const QString refusal = changeMemberPassword(db_, memberNo_, hy_mm->text(), hy_mm1->text());
    if (!refusal.isEmpty()) {
        ui::refuseAt(*hy_mm, refusal);
        return;
    }
    ui::msg().notice(QStringLiteral("密码修改成功"));
    accept();
}

// ---------------------------------------------------------------- 修改会员积分

TF_Hygl_Jf::TF_Hygl_Jf(const shell::FormContext& c) : AccountDialog(c, "TF_Hygl_Jf", "修改会员积分")
{
    tjf = ui::named(new QSpinBox(this), "tjf");
    // A spin box starts with the range 0 to 99, so the range must be widened, and a negative lower
    // bound is what lets points be taken away.
    tjf->setRange(-9999999, 99999999);
    tjf->setToolTip(QStringLiteral("正数增加积分，负数减少积分。"));
    auto* own = new QFormLayout;
    own->addRow(QStringLiteral("增加积分："), tjf);
    layOut({"yh", "fl", "jf"}, own);
    finishActions();
}

void TF_Hygl_Jf::clearInput()
{
    tjf->setValue(0);
    tjf->setFocus();
    // Selects the zero so that the first typed digit replaces it.
    tjf->selectAll();
}

// The box holds a signed change, not a new total: for a member with 100 points, -30 asks for 30
// fewer.
void TF_Hygl_Jf::btnOKClick()
{
    adjustPoints(db_, s_, memberNo_, tjf->value());
    accept();
}

TF_Hygl_Je::TF_Hygl_Je(const shell::FormContext& c) : AccountDialog(c, "TF_Hygl_Je", "修改会员积分")
{
    tjf = ui::named(new QDoubleSpinBox(this), "tjf");
    // The limits are rounded to the decimals in force, so the precision is set before the range.
    tjf->setDecimals(2);
    tjf->setRange(-999999.99, 9999999.99);
    tjf->setToolTip(QStringLiteral("正数增加金额，负数减少金额。"));
    auto* own = new QFormLayout;
    own->addRow(QStringLiteral("增加金额："), tjf);
    layOut({"yh", "fl", "xf"}, own);
    finishActions();
}

void TF_Hygl_Je::clearInput()
{
    tjf->setValue(0);
    tjf->setFocus();
    tjf->selectAll();
}

// As with the points, the value is a signed change, here to the accumulated consumption that the
// xf row shows.
void TF_Hygl_Je::btnOKClick()
{
    adjustConsumption(db_, s_, memberNo_, tjf->value());
    accept();
}

} // namespace tarv::members

// ---------------------------------------------------------------- the member list's menu

namespace tarv::members {

// Returns true only if the dialog was accepted; no selected member, no such form and a cancelled
// dialog all give false. The number is copied first because reopenMembers reloads the list, and
// locate then uses it to put the cursor back on that member.
bool TF_Hygl::accountDialog(const char* formClass)
{
    const QString member = currentMember();
    auto* dialog = member.isEmpty() ? nullptr : forms_.form<AccountDialog>(QString::fromLatin1(formClass));
    if (!dialog) return false;
    dialog->setMember(member);
    if (ui::execModal(*dialog) != QDialog::Accepted) return false;
    reopenMembers();
    cxGrid1View->locate(QStringLiteral("hy_sn"), member);
    return true;
}

// These four drop the result, since accountDialog has already refreshed the list when something
// was accepted.
void TF_Hygl::btnRHyhkClick() { accountDialog("TF_Hygl_Hk"); }
void TF_Hygl::btnRPwdClick() { accountDialog("TF_Hygl_Pwd"); }
void TF_Hygl::btnRCurrJfClick() { accountDialog("TF_Hygl_Jf"); }
void TF_Hygl::btnRCurrJeClick() { accountDialog("TF_Hygl_Je"); }

// formMode is cleared first so that a "1" left by another form cannot pass for a typed password,
// and exchange clears it again as it is read. The second dialog asks for the current member anew,
// so it relies on the first call having returned the list to the same row.
void TF_Hygl::btnRHyzzClick()
{
    s_.formMode.clear();
    const bool passed = accountDialog("TF_Hygl_Zz") && std::exchange(s_.formMode, QString()) == QLatin1String("1");
    if (passed) accountDialog("TF_Hygl_Zz2");
}

} // namespace tarv::members
