/*
 * Shows the scope of a balance recomputation, asks for confirmation and runs the work behind a
 * progress dialog. The scope has to be set with setScope before FormActivate, which fills the
 * labels from it; btnSaveClick reads the same scope again when the work starts. The two classes at
 * the end only pass a ledger side and its texts to the shared dialog.
 */
#include "finance/yskgl_js.h"

#include "finance/partnerledger.h"
#include "ui/formactions.h"
#include "ui/messages.h"
#include "ui/progresswork.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::finance {

namespace {

// The control names are the ones the constructor gives its two buttons, so a rename has to be made
// in both places.
const std::vector<ui::FormAction<PartnerRecomputeDialog>> recomputeActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &PartnerRecomputeDialog::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &PartnerRecomputeDialog::btnExitClick},
};

} // namespace

// The side is kept by reference and the question as a bare pointer, so both must outlive the
// dialog; string literals do. The other texts are converted here.
PartnerRecomputeDialog::PartnerRecomputeDialog(const shell::FormContext& c, const LedgerSide& side, const char* formClass, const char* caption,
                                               const char* explanation, const char* question)
    : ui::FormDialog(c.parent), side_(side), db_(c.db), s_(c.session), question_(question)
{
    setObjectName(QString::fromLatin1(formClass));
    setWindowTitle(QString::fromUtf8(caption));
    ghsname = ui::named(new QLabel(this), "ghsname");
    ksrq = ui::named(new QLabel(this), "ksrq");
    btnSave = ui::actionButton("btnSave", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QString::fromUtf8(side.partnerLabel), this), 0, 0);
    fields->addWidget(ghsname, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("开始计算日期："), this), 1, 0);
    fields->addWidget(ksrq, 1, 1);
    auto* about = new QGroupBox(QString::fromUtf8(caption) + QStringLiteral("说明"), this);
    auto* aboutText = new QLabel(QString::fromUtf8(explanation), about);
    // The explanation is one long line that would not fit the width of 420 without wrapping.
    aboutText->setWordWrap(true);
    (new QVBoxLayout(about))->addWidget(aboutText);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(about);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(420, 260);
    actions_ = new ui::FormActions(*this, recomputeActions, db_, s_);
}

void PartnerRecomputeDialog::FormActivate()
{
    ghsname->setText(scope_.partnerName.isEmpty() ? QString::fromUtf8(side_.allCaption) : scope_.partnerName);
    ksrq->setText(scope_.fromDate);
}

void PartnerRecomputeDialog::btnSaveClick()
{
    if (ui::msg().confirm(QString::fromUtf8(question_))) {
        // The name decides, not the number: with an empty name, a number still in the scope, say
        // 17, is dropped and every partner is recomputed.
        const QString partner = scope_.partnerName.isEmpty() ? QString() : scope_.partner;
        const bool done = ui::runWithProgress(this, QStringLiteral("正在重新计算，请稍候……"), [&](const ui::WorkProgress& p) {
            recomputeLedger(db_, side_, partner, scope_.fromDate, p);
        });
        // Unless the run reports success, formMode keeps its earlier value.
        if (done) {
            s_.formMode = QStringLiteral("1");
            ui::msg().notice(QStringLiteral("重新计算完成！"));
        }
    }
    // Reached after a declined question or an incomplete run as well.
    close();
}

void PartnerRecomputeDialog::btnExitClick()
{
    close();
}

TF_Yskgl_Js::TF_Yskgl_Js(const shell::FormContext& c)
    : PartnerRecomputeDialog(c, customerLedger(), "TF_Yskgl_Js", "重新计算应收款",
                             "从开始计算日期起，按日期顺序重新计算所选客户（未选客户时为所有客户）每笔应收款的期末应收，并更新客户的往来金额。",
                             "重新计算可能会修改期末应收金额，\r\n\r\n并且不可恢复。现在是否重新计算？")
{
}

TF_Yfkgl_Js::TF_Yfkgl_Js(const shell::FormContext& c)
    : PartnerRecomputeDialog(c, supplierLedger(), "TF_Yfkgl_Js", "重新计算应付款",
                             "从开始计算日期起，按日期顺序重新计算所选供货商（未选供货商时为所有供货商）每笔应付款的期末应付，并更新供货商的往来金额。",
                             "重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？")
{
}

} // namespace tarv::finance
