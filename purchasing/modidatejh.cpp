#include "purchasing/modidatejh.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/datechange.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/rights.h"
#include "purchasing/formparts_p.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

const std::vector<ui::FormAction<TF_ModiDateJh>> modiDateActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_ModiDateJh::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_ModiDateJh::btnExitClick},
};

ui::CurrencyEdit* chargeBox(const char* name, int maxLength, QWidget* parent)
{
    auto* box = new ui::CurrencyEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

TF_ModiDateJh::TF_ModiDateJh(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_ModiDateJh"));
    setWindowTitle(QStringLiteral("修改开单日期"));

    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    dateCg = new ui::DateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    comCk2 = new QComboBox(this);
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comGhs = new QComboBox(this);
    comGhs->setObjectName(QStringLiteral("comGhs"));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    labYf = captionLabel("labYf", "运费：", this);
    tyf = chargeBox("tyf", 9, this);
    labBzf = captionLabel("labBzf", "包装费：", this);
    tbzf = chargeBox("tbzf", 9, this);
    chkYf = new QCheckBox(QStringLiteral("我方付费"), this);
    chkYf->setObjectName(QStringLiteral("chkYf"));
    labFpno = captionLabel("labFpno", "发票号码：", this);
    tfpno = new QLineEdit(this);
    tfpno->setObjectName(QStringLiteral("tfpno"));
    tfpno->setMaxLength(32);
    labFpje = captionLabel("labFpje", "发票金额：", this);
    tfpje = chargeBox("tfpje", 10, this);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    fields->addWidget(gldjh, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    fields->addWidget(dateCg, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("进货仓库："), this), 1, 2);
    fields->addWidget(comCk2, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("供货商名称："), this), 2, 0);
    fields->addWidget(comGhs, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("经办人："), this), 2, 2);
    fields->addWidget(comUser, 2, 3);
    fields->addWidget(labYf, 3, 0);
    fields->addWidget(tyf, 3, 1);
    fields->addWidget(labBzf, 3, 2);
    auto* packing = new QHBoxLayout;
    packing->addWidget(tbzf);
    packing->addWidget(chkYf);
    fields->addLayout(packing, 3, 3);
    fields->addWidget(labFpno, 4, 0);
    fields->addWidget(tfpno, 4, 1);
    fields->addWidget(labFpje, 4, 2);
    fields->addWidget(tfpje, 4, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(dateCg, &QDateEdit::dateChanged, this, &TF_ModiDateJh::dateChanged);
    actions_ = new ui::FormActions(*this, modiDateActions);
    actions_->setEnterMovesOn(true);
}

QString TF_ModiDateJh::editHeader(const QString& kindCode, const QString& number)
{
    kind_ = foundation::findKind(kindCode == QLatin1String("cgth") ? QStringLiteral("CT") : QStringLiteral("CJ"));
    saved_.clear();
    if (!kind_ || !load(number)) return {};
    ui::execModal(*this);
    return saved_;
}

bool TF_ModiDateJh::load(const QString& number)
{
    const foundation::DocumentKind& k = *kind_;
    const bool receipt = k.freight != nullptr;
    QStringList columns = {QLatin1String(k.number), QLatin1String(k.date), QLatin1String(k.party), QLatin1String(k.warehouse),
                           QLatin1String(k.staff), QLatin1String(k.invoiceNo), QLatin1String(k.invoiced)};
    if (receipt) columns << QLatin1String(k.freight) << QLatin1String(k.packing) << QLatin1String(k.freightPayer);
    for (QString& c : columns) c = foundation::plainName(c);
    const foundation::Record h = foundation::readRecord(
        db_,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY id LIMIT 1")
            .arg(columns.join(u','), foundation::plainName(QLatin1String(k.header)), foundation::plainName(QLatin1String(k.number))),
        {number});
    if (h.isEmpty()) return false;

    loading_ = true;
    gldjh->setText(h.text(QLatin1String(k.number)));
    dateCg->setDate(QDate::fromString(h.text(QLatin1String(k.date)), QString::fromLatin1(dateFormat)));
    for (ui::CurrencyEdit* box : {tyf, tbzf, tfpje}) ui::setAmountEditFormat(*box, s_);
    tfpno->setText(h.text(QLatin1String(k.invoiceNo)));
    // A return keeps its amounts negated.
    tfpje->setValue((k.negated ? -1 : 1) * h.number(QLatin1String(k.invoiced)));
    tyf->setValue(receipt ? h.number(QLatin1String(k.freight)) : 0);
    tbzf->setValue(receipt ? h.number(QLatin1String(k.packing)) : 0);
    chkYf->setChecked(receipt && h.text(QLatin1String(k.freightPayer)) == QStringLiteral("我方付运费"));
    loadedNumber_ = gldjh->text();

    if (!boundToWarehouses(s_))
        ui::fillCodeCombo(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                          QStringLiteral("id"), {});
    else
        ui::fillCodeComboWhere(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                               QStringLiteral("id"), QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")),
                               {}, {s_.operatorNo});
    chooseCode(*comCk2, h.text(QLatin1String(k.warehouse)));
    ui::fillCodeComboWhere(*comGhs, db_, QStringLiteral("qvd_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("ghs_sn"),
                           QStringLiteral("id"), QStringLiteral("where ghs_forbid=0"), {});
    chooseCode(*comGhs, h.text(QLatin1String(k.party)));
    ui::fillStaffCombo(*comUser, db_, s_, QStringLiteral("u_cg"), {});
    loadedStaff_ = h.text(QLatin1String(k.staff));
    comUser->setCurrentIndex(comUser->findData(loadedStaff_));

    loadedDate_ = dateText(dateCg->date());
    const bool waybill = receipt && foundation::isOn(s_.waybillPrintEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{labYf, tyf, labBzf, tbzf, chkYf}) w->setVisible(waybill);
    const bool invoice = foundation::isOn(s_.invoiceEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{labFpno, tfpno, labFpje, tfpje}) w->setVisible(invoice);
    loading_ = false;
    return true;
}

void TF_ModiDateJh::dateChanged(const QDate& date)
{
    if (loading_ || !kind_) return;
    ui::MessagePrompter ask;
    const foundation::DateChangeStep step = foundation::dateChangeStep(
        db_, ask,
        {.rememberedDate = loadedDate_, .rememberedNumber = loadedNumber_, .shownNumber = gldjh->text(),
         .chosenDate = dateText(date), .today = s_.clock.today()});
    if (step.restoreDate) {
        dateCg->setDate(QDate::fromString(loadedDate_, QString::fromLatin1(dateFormat)));
        return;
    }
    gldjh->setText(step.number);
}

bool TF_ModiDateJh::returnMaySave(const QString& warehouse)
{
    const foundation::DocumentKind& k = *kind_;
    const QString missing = foundation::getScalar(
        db_,
        QStringLiteral("SELECT a.g_sn FROM %1 a WHERE a.%2=? AND NOT EXISTS "
                       "(SELECT 1 FROM qvd_kcsp b WHERE b.g_sn=a.g_sn AND b.ck_sn=?) ORDER BY a.id LIMIT 1")
            .arg(foundation::plainName(QLatin1String(k.lines)), foundation::plainName(QLatin1String(k.lineNumber))),
        {loadedNumber_, warehouse});
    if (!missing.isEmpty()) {
        ui::msg().notice(QStringLiteral("当前仓库中不存在商品：“") + missing + QStringLiteral("”，不能更换仓库！"));
        return false;
    }
    const QString shortage = foundation::checkStockShortage(db_, s_, loadedNumber_, warehouse, QLatin1String(k.prefix));
    if (shortage.isEmpty()) return true;
    if (foundation::isOn(s_.allowNegativeStock)) return ui::msg().confirm(shortage);
    ui::msg().notice(shortage);
    return false;
}

void TF_ModiDateJh::btnSaveClick()
{
    foundation::PendingHeaderChange c;
    c.loadedNumber = loadedNumber_;
    c.loadedDate = loadedDate_;
    c.number = gldjh->text();
    c.date = dateText(dateCg->date());
    c.party = chosenCode(*comGhs);
    c.warehouse = chosenCode(*comCk2);
    // An employee who is no buyer (any more) is not listed: the document keeps him.
    c.staff = comUser->currentIndex() < 0 ? loadedStaff_ : chosenCode(*comUser);
    c.invoiceNo = tfpno->text();
    c.invoiced = tfpje->value();
    if (kind_->freight) {
        c.freight = tyf->value();
        c.packing = tbzf->value();
        c.freightPaidByUs = chkYf->isChecked();
    }
    if (kind_->negated && !returnMaySave(c.warehouse)) {
        reject();
        return;
    }
    saved_ = foundation::changePendingHeader(db_, s_, *kind_, c);
    if (saved_.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(foundation::changedMeanwhileText));
        reject();
        return;
    }
    gldjh->setText(saved_);
    accept();
}

void TF_ModiDateJh::btnExitClick()
{
    reject();
}

} // namespace tarv::purchasing
