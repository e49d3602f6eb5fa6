#include "purchasing/cgjh_check.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/lookups.h"
#include "purchasing/formparts_p.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

const std::vector<ui::FormAction<AuditConfirmation>> checkActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &AuditConfirmation::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &AuditConfirmation::btnCancelClick},
};

} // namespace

const AuditConfirmationKind& receiptConfirmation()
{
    // A partner or employee row gone shows empty.
    static const AuditConfirmationKind kind{
        .formName = "TF_Cgjh_Check",
        .headerSelect = "SELECT a.j_sn AS sn, a.j_jhrq AS rq, a.j_yfje AS yfje, a.j_sfje AS sfje, a.j_jsfs AS jsfs, a.j_kmmc AS kmmc,"
                        " a.j_sn2 AS sn2, a.j_note AS note, a.a_name, b.ghs_name, c.ck_name, d.u_name FROM qvd_jhd a"
                        " LEFT JOIN qvd_ghsxx b ON a.ghs_sn=b.ghs_sn LEFT JOIN qvd_ckxx c ON a.ck_sn=c.ck_sn"
                        " LEFT JOIN qvd_user d ON a.u_sn=d.u_sn WHERE a.j_sn=? ORDER BY a.j_status, a.id LIMIT 1",
        .lines = "qvd_jhsp",
        .lineNumber = "j_sn",
        .payableCaption = "应付金额：",
        .paidCaption = "实付金额：",
        .accountCaption = "付款账户：",
        .settlementBox = true,
        .sourceNo = true,
        .sign = 1,
    };
    return kind;
}

const AuditConfirmationKind& returnConfirmation()
{
    static const AuditConfirmationKind kind{
        .formName = "TF_Cgth_Check",
        .headerSelect = "SELECT a.gl_djh AS sn, a.th_thrq AS rq, a.th_yfje AS yfje, a.th_sfje AS sfje, a.th_jsfs AS jsfs,"
                        " a.th_kmmc AS kmmc, '' AS sn2, a.th_note AS note, a.a_name, b.ghs_name, c.ck_name, d.u_name FROM qvd_thd a"
                        " LEFT JOIN qvd_ghsxx b ON a.ghs_sn=b.ghs_sn LEFT JOIN qvd_ckxx c ON a.ck_sn=c.ck_sn"
                        " LEFT JOIN qvd_user d ON a.u_sn=d.u_sn WHERE a.gl_djh=? ORDER BY a.th_status, a.id LIMIT 1",
        .lines = "qvd_thsp",
        .lineNumber = "gl_djh",
        .payableCaption = "应收金额：",
        .paidCaption = "实收金额：",
        .accountCaption = "收款账户：",
        .settlementBox = false,
        .sourceNo = false,
        .sign = -1,
    };
    return kind;
}

AuditConfirmation::AuditConfirmation(const shell::FormContext& c, const AuditConfirmationKind& kind)
    : QDialog(c.parent), db_(c.db), s_(c.session), kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.formName));
    setWindowTitle(QStringLiteral("单据审核确认"));

    labSn = valueLabel("labSn", this);
    labDate = valueLabel("labDate", this);
    labUser = valueLabel("labUser", this);
    labYfjeCaption = captionLabel("labYfjeCaption", kind.payableCaption, this);
    labYfje = valueLabel("labYfje", this);
    labGhs = valueLabel("labGhs", this);
    labCk = valueLabel("labCk", this);
    labOperator = valueLabel("labOperator", this);
    labSn2 = valueLabel("labSn2", this);

    labSfjeCaption = captionLabel("labSfjeCaption", kind.paidCaption, this);
    tsfje = new ui::CurrencyEdit(this);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    tsfje->setMaxLength(9);
    labYuan = captionLabel("labYuan", "元", this);
    comJsfs = new QComboBox(this);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    labYhzh = captionLabel("labYhzh", kind.accountCaption, this);
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    tnote = new QTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setTabChangesFocus(true);
    tnote->setFixedHeight(60);

    btnOK = ui::actionButton("btnOK", "审核通过(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(ui::caption("单据编号：", this), 0, 0);
    fields->addWidget(labSn, 0, 1);
    fields->addWidget(ui::caption("开单日期：", this), 0, 2);
    fields->addWidget(labDate, 0, 3);
    fields->addWidget(ui::caption("经  办  人：", this), 1, 0);
    fields->addWidget(labUser, 1, 1);
    fields->addWidget(labYfjeCaption, 1, 2);
    fields->addWidget(labYfje, 1, 3);
    fields->addWidget(ui::caption("供  货  商：", this), 2, 0);
    fields->addWidget(labGhs, 2, 1);
    fields->addWidget(ui::caption("仓库名称：", this), 2, 2);
    fields->addWidget(labCk, 2, 3);
    fields->addWidget(ui::caption("操  作  员：", this), 3, 0);
    fields->addWidget(labOperator, 3, 1);
    labSn2Caption = captionLabel("labSn2Caption", "原始单号：", this);
    fields->addWidget(labSn2Caption, 3, 2);
    fields->addWidget(labSn2, 3, 3);
    auto* paid = new QHBoxLayout;
    paid->addWidget(tsfje);
    paid->addWidget(labYuan);
    fields->addWidget(labSfjeCaption, 4, 0);
    fields->addLayout(paid, 4, 1);
    fields->addWidget(ui::caption("结算方式：", this), 4, 2);
    fields->addWidget(comJsfs, 4, 3);
    labJsfs = captionLabel("labJsfs", "余款记入应付帐款", this);
    fields->addWidget(labJsfs, 4, 3);
    comJsfs->setVisible(kind.settlementBox);
    labJsfs->setVisible(!kind.settlementBox);
    labSn2Caption->setVisible(kind.sourceNo);
    labSn2->setVisible(kind.sourceNo);
    fields->addWidget(labYhzh, 5, 0);
    fields->addWidget(comYhzh, 5, 1);
    fields->addWidget(ui::caption("单据备注：", this), 6, 0, Qt::AlignTop);
    fields->addWidget(tnote, 6, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));

    actions_ = new ui::FormActions(*this, checkActions);
    actions_->setEnterMovesOn(true);
}

bool AuditConfirmation::load(const QString& number)
{
    const foundation::Record h = foundation::readRecord(db_, QString::fromUtf8(kind_.headerSelect), {number});
    if (h.isEmpty()) return false;

    number_ = number;
    date_ = h.text(QStringLiteral("rq"));
    audited_ = false;
    // The box is stored back as the note: it starts with what was saved, or a plain audit would
    // erase the remark.
    tnote->setPlainText(h.text(QStringLiteral("note")));
    ui::fillSettlementCombo(*comJsfs, QStringLiteral("cg"));
    ui::fillCodeCombo(*comYhzh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                      QStringLiteral("id"), {});

    labSn->setText(h.text(QStringLiteral("sn")));
    labDate->setText(date_);
    labUser->setText(h.text(QStringLiteral("u_name")));
    ui::GridColumn amount;
    ui::setAmountColumnFormat(amount, s_);
    labYfje->setText(ui::displayText(kind_.sign * h.number(QStringLiteral("yfje")), amount.pattern));
    labGhs->setText(h.text(QStringLiteral("ghs_name")));
    labCk->setText(h.text(QStringLiteral("ck_name")));
    labOperator->setText(h.text(QStringLiteral("a_name")));
    labSn2->setText(h.text(QStringLiteral("sn2")));
    ui::setAmountEditFormat(*tsfje, s_);
    tsfje->setValue(kind_.sign * h.number(QStringLiteral("sfje")));
    comJsfs->setCurrentIndex(h.text(QStringLiteral("jsfs")).toInt());
    comYhzh->setCurrentIndex(comYhzh->findText(h.text(QStringLiteral("kmmc"))));

    const bool accounts = foundation::isOn(s_.cashBankEnabled);
    labYhzh->setVisible(accounts);
    comYhzh->setVisible(accounts);
    for (QWidget* w : std::initializer_list<QWidget*>{labYfjeCaption, labYfje, labSfjeCaption, tsfje, labYuan})
        w->setVisible(s_.canSeeCostPrice);
    return true;
}

bool AuditConfirmation::check(const QString& number)
{
    if (!load(number)) return false;
    ui::execModal(*this);
    return audited_;
}

void AuditConfirmation::btnOKClick()
{
    // A document without lines has nothing to book.
    if (foundation::getFirstIdWhere(db_, QString::fromLatin1(kind_.lines), QString::fromLatin1(kind_.lineNumber), number_).isEmpty()) {
        accept();
        return;
    }
    const QString allowed = foundation::checkAuditAllowed(number_, date_);
    if (allowed != QLatin1String("ok")) {
        ui::msg().notice(allowed);
        reject();
        return;
    }
    foundation::AuditCorrection correction;
    correction.settlement = kind_.settlementBox ? comJsfs->currentIndex() : 1;
    correction.paid = tsfje->value();
    correction.account = comYhzh->currentText();
    correction.note = tnote->toPlainText();
    ui::MessagePrompter prompter;
    audited_ = static_cast<bool>(foundation::auditWithCorrection(db_, s_, number_, correction, prompter));
    accept();
}

void AuditConfirmation::btnCancelClick()
{
    reject();
}

} // namespace tarv::purchasing
