#include "purchasing/yfkgl_fk.h"

#include "foundation/posting/accounts.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "purchasing/docpayment.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

const std::vector<ui::FormAction<TF_Yfkgl_Fk>> paymentActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Yfkgl_Fk::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Yfkgl_Fk::btnExitClick},
};

ui::CurrencyEdit* paymentAmountBox(const char* name, bool readOnly, QWidget* parent)
{
    auto* box = new ui::CurrencyEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    box->setMaxLength(12);
    if (readOnly) box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* plainValueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void chooseText(QComboBox& box, const QString& text)
{
    const int at = box.findText(text);
    box.setCurrentIndex(at >= 0 ? at : (box.count() > 0 ? 0 : -1));
}

} // namespace

TF_Yfkgl_Fk::TF_Yfkgl_Fk(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Yfkgl_Fk"));
    setWindowTitle(QStringLiteral("单据付款"));

    tfkje = paymentAmountBox("tfkje", false, this);
    tyfje = paymentAmountBox("tyfje", true, this);
    tsfje = paymentAmountBox("tsfje", true, this);
    thkje = paymentAmountBox("thkje", true, this);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comZh = new QComboBox(this);
    comZh->setObjectName(QStringLiteral("comZh"));
    tnote = new ui::KeyBox(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    labGhs = plainValueLabel("labGhs", this);
    labGhsYf = plainValueLabel("labGhsYf", this);
    labDjh = plainValueLabel("labDjh", this);
    labDjh->setStyleSheet(QStringLiteral("color: red;"));
    dateFk = new ui::DateEdit(this);
    dateFk->setObjectName(QStringLiteral("dateFk"));
    chkQk = new QCheckBox(QStringLiteral("该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)"), this);
    chkQk->setObjectName(QStringLiteral("chkQk"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* supplier = new QGroupBox(QStringLiteral("供货商信息"), this);
    auto* supplierFields = new QGridLayout(supplier);
    supplierFields->addWidget(new QLabel(QStringLiteral("供货商名称："), supplier), 0, 0);
    supplierFields->addWidget(labGhs, 0, 1);
    supplierFields->addWidget(new QLabel(QStringLiteral("应付金额："), supplier), 1, 0);
    supplierFields->addWidget(labGhsYf, 1, 1);
    supplierFields->addWidget(new QLabel(QStringLiteral("单据编号："), supplier), 2, 0);
    supplierFields->addWidget(labDjh, 2, 1);
    supplierFields->addWidget(new QLabel(QStringLiteral("付款日期："), supplier), 3, 0);
    supplierFields->addWidget(dateFk, 3, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("付款金额："), this), 0, 0);
    fields->addWidget(tfkje, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("应付金额："), this), 1, 0);
    fields->addWidget(tyfje, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("实付金额："), this), 2, 0);
    fields->addWidget(tsfje, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("已付金额："), this), 3, 0);
    fields->addWidget(thkje, 3, 1);
    auto* note = new QLabel(QStringLiteral("注：超出本单据应付金额部分，将计入该供货商的应付账款，\n该供货商的应付款将减少。"), this);
    note->setStyleSheet(QStringLiteral("color: blue;"));
    fields->addWidget(note, 4, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("经办人："), this), 5, 0);
    fields->addWidget(comUser, 5, 1);
    fields->addWidget(new QLabel(QStringLiteral("付款账户："), this), 6, 0);
    fields->addWidget(comZh, 6, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注："), this), 7, 0);
    fields->addWidget(tnote, 7, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(supplier, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkQk);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(chkQk, &QCheckBox::clicked, this, &TF_Yfkgl_Fk::chkQkClick);
    actions_ = new ui::FormActions(*this, paymentActions);
    actions_->setEnterMovesOn(true);
}

void TF_Yfkgl_Fk::FormActivate()
{
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                           QStringLiteral("id"), QStringLiteral("where u_jy=0"), {});
    ui::fillCodeCombo(*comZh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                      QStringLiteral("id"), {});
    for (ui::CurrencyEdit* box : {tfkje, tyfje, tsfje, thkje}) ui::setAmountEditFormat(*box, s_);

    number_ = s_.formGoodsNo;
    labDjh->setText(number_);
    chkQk->setChecked(false);
    tnote->clear();
    dateFk->setDate(s_.clock.date());

    const std::optional<PaidDocument> doc = loadPaidDocument(db_, number_);
    const PaidDocument d = doc.value_or(PaidDocument{});
    labGhs->setText(d.supplierName);
    s_.formSupplierNo = d.supplierNo;
    chooseText(*comUser, d.staffName);
    chooseText(*comZh, d.account);
    tyfje->setValue(d.payable);
    tsfje->setValue(d.paid);
    thkje->setValue(d.paidLater);
    outstanding_ = proposedAmount(d);
    tfkje->setValue(outstanding_);
    labGhsYf->setText(foundation::getPartnerBalance(db_, s_, d.supplierNo, QStringLiteral("ghs")));

    tfkje->setFocus();
    dateFk->setEnabled(foundation::hasRight(db_, s_, QStringLiteral("wlzk"), 11));
}

void TF_Yfkgl_Fk::chkQkClick()
{
    tfkje->setValue(outstanding_);
}

void TF_Yfkgl_Fk::btnSaveClick()
{
    PaymentRequest r;
    r.number = number_;
    r.amount = tfkje->value();
    r.staff = comUser->currentIndex() < 0 ? QString() : ui::getComboCode(*comUser, comUser->currentIndex());
    r.account = comZh->currentText();
    r.date = dateFk->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.remark = tnote->text();
    r.clearOnly = chkQk->isChecked();

    ui::MessagePrompter ask;
    const PaymentOutcome done = payDocument(db_, s_, r, ask);
    if (!done.ok()) {
        ui::msg().notice(done.refusal);
        return;
    }
    s_.formResult = foundation::roundedText(r.amount, 6);
    // Otherwise the payment shows on the document at once but nowhere in the supplier's books.
    if (done.awaitsAudit()) ui::msg().notice(awaitingAuditNotice(done.fkNumber));
    accept();
}

void TF_Yfkgl_Fk::btnExitClick()
{
    reject();
}

} // namespace tarv::purchasing
