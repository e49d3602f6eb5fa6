/*
 * Shows the saved header of a pending document in a modal dialog, lets the operator correct four
 * of its values and audits the document with them. A call of check() loads the header, runs the
 * dialog and returns what the audit left in audited_. The header comes from one SELECT put
 * together from the kind's column names, so the same dialog serves kinds whose tables differ. The
 * widgets are built once in the constructor and refilled by load(), which also keeps the number
 * and date that btnOKClick() works on; OK therefore needs a successful load before it.
 */
#include "ui/document/auditconfirmation.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/lookups.h"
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

namespace tarv::ui {

namespace {

// Both handlers must stay public: their addresses are taken here, outside the class.
const std::vector<FormAction<AuditConfirmation>> auditConfirmationActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &AuditConfirmation::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &AuditConfirmation::btnCancelClick},
};

QLabel* confirmationValue(const char* name, QWidget* parent)
{
    auto* label = named(new QLabel(parent), name);
    label->setMinimumWidth(140);
    return label;
}

// Columns the kind lacks read as empty; a partner, warehouse or employee row gone shows empty.
QString confirmationSelect(const foundation::DocumentKind& k)
{
    // Gives a column of the header, or for a null name a piece of SQL that stands in for it. That
    // piece is SQL text, so an amount passes 0 and a text passes two single quotes; a plain empty
    // string would leave a hole in the SELECT list.
    const auto column = [](const char* c, const char* empty) {
        return c ? QStringLiteral("a.") + QLatin1String(c) : QLatin1String(empty);
    };
    const foundation::PartyTable p = foundation::partyTable(k.side);
    // The party is joined only when the kind has a party column and its side has a table. The
    // SELECT list and the join below both test this flag, so alias b is never named without being
    // joined.
    const bool party = k.party && p.table;
    // The aliases are fixed whatever the kind calls its columns, and load() reads the record by
    // them. Table and column names come from the kind and are written into the text; the document
    // number alone is bound.
    QString sql = QStringLiteral("SELECT a.%1 AS sn, a.%2 AS rq, ").arg(QLatin1String(k.number), QLatin1String(k.date))
                  + column(k.payable, "0") + QStringLiteral(" AS yfje, ") + column(k.paid, "0") + QStringLiteral(" AS sfje, ")
                  + column(k.settlement, "0") + QStringLiteral(" AS jsfs, ") + column(k.account, "''") + QStringLiteral(" AS kmmc, ")
                  + column(k.sourceNo, "''") + QStringLiteral(" AS sn2, ") + column(k.note, "''")
                  + QStringLiteral(" AS note, a.a_name, ")
                  + (party ? QStringLiteral("b.") + QLatin1String(p.name) : QStringLiteral("''")) + QStringLiteral(" AS party_name, ")
                  + (k.warehouse ? QStringLiteral("c.ck_name") : QStringLiteral("''")) + QStringLiteral(" AS ck_name, ")
                  + (k.staff ? QStringLiteral("d.u_name") : QStringLiteral("''")) + QStringLiteral(" AS u_name FROM ")
                  + QLatin1String(k.header) + QStringLiteral(" a");
    if (party)
        sql += QStringLiteral(" LEFT JOIN %1 b ON a.%2=b.%3").arg(QLatin1String(p.table), QLatin1String(k.party), QLatin1String(p.key));
    if (k.warehouse) sql += QStringLiteral(" LEFT JOIN qvd_ckxx c ON a.%1=c.ck_sn").arg(QLatin1String(k.warehouse));
    if (k.staff) sql += QStringLiteral(" LEFT JOIN qvd_user d ON a.%1=d.u_sn").arg(QLatin1String(k.staff));
    // Should several headers carry the number, the lowest status wins and then the lowest id: of
    // (status 1, id 3) and (status 0, id 7), the row with id 7 is shown.
    return sql + QStringLiteral(" WHERE a.%1=? ORDER BY a.%2, a.id LIMIT 1").arg(QLatin1String(k.number), QLatin1String(k.status));
}

} // namespace

// Keeps references to the kind and the texts, so both must outlive the dialog.
AuditConfirmation::AuditConfirmation(foundation::Db& db, foundation::Session& s, const foundation::DocumentKind& kind,
                                     const AuditConfirmationTexts& texts, QWidget* parent)
    : QDialog(parent), db_(db), s_(s), kind_(kind), texts_(texts)
{
    setObjectName(QString::fromLatin1(texts.formName));
    setWindowTitle(QStringLiteral("单据审核确认"));

    labSn = confirmationValue("labSn", this);
    labDate = confirmationValue("labDate", this);
    labUser = confirmationValue("labUser", this);
    labYfjeCaption = named(caption(texts.payable, this), "labYfjeCaption");
    labYfje = confirmationValue("labYfje", this);
    labGhs = confirmationValue("labGhs", this);
    labCk = confirmationValue("labCk", this);
    labOperator = confirmationValue("labOperator", this);
    labSn2 = confirmationValue("labSn2", this);

    labSfjeCaption = named(caption(texts.paid, this), "labSfjeCaption");
    tsfje = named(new CurrencyEdit(this), texts.paidBox);
    tsfje->setMaxLength(9);
    labYuan = named(caption("元", this), "labYuan");
    comJsfs = named(new QComboBox(this), "comJsfs");
    labYhzh = named(caption(texts.account, this), "labYhzh");
    comYhzh = named(new QComboBox(this), "comYhzh");
    tnote = named(new QTextEdit(this), "tnote");
    // A QTextEdit otherwise takes Tab as a character of the note, and the keyboard could not leave
    // the box with it.
    tnote->setTabChangesFocus(true);
    tnote->setFixedHeight(60);

    btnOK = actionButton("btnOK", "审核通过(F5)", this);
    btnCancel = actionButton("btnCancel", "取消(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(caption("单据编号：", this), 0, 0);
    fields->addWidget(labSn, 0, 1);
    fields->addWidget(caption("开单日期：", this), 0, 2);
    fields->addWidget(labDate, 0, 3);
    fields->addWidget(caption("经  办  人：", this), 1, 0);
    fields->addWidget(labUser, 1, 1);
    fields->addWidget(labYfjeCaption, 1, 2);
    fields->addWidget(labYfje, 1, 3);
    fields->addWidget(caption(texts.party, this), 2, 0);
    fields->addWidget(labGhs, 2, 1);
    fields->addWidget(caption("仓库名称：", this), 2, 2);
    fields->addWidget(labCk, 2, 3);
    fields->addWidget(caption("操  作  员：", this), 3, 0);
    fields->addWidget(labOperator, 3, 1);
    labSn2Caption = named(caption("原始单号：", this), "labSn2Caption");
    fields->addWidget(labSn2Caption, 3, 2);
    fields->addWidget(labSn2, 3, 3);
    auto* paid = new QHBoxLayout;
    paid->addWidget(tsfje);
    paid->addWidget(labYuan);
    fields->addWidget(labSfjeCaption, 4, 0);
    fields->addLayout(paid, 4, 1);
    fields->addWidget(caption("结算方式：", this), 4, 2);
    fields->addWidget(comJsfs, 4, 3);
    labJsfs = named(caption(texts.restOwing ? texts.restOwing : "", this), "labJsfs");
    // Shares cell (4, 3) with comJsfs. The visibility set below shows exactly one of the two,
    // depending on whether the texts name a settlement kind.
    fields->addWidget(labJsfs, 4, 3);
    const bool settlementBox = texts.settlementKind != nullptr;
    comJsfs->setVisible(settlementBox);
    labJsfs->setVisible(!settlementBox);
    labSn2Caption->setVisible(kind.sourceNo != nullptr);
    labSn2->setVisible(kind.sourceNo != nullptr);
    fields->addWidget(labYhzh, 5, 0);
    fields->addWidget(comYhzh, 5, 1);
    fields->addWidget(caption("单据备注：", this), 6, 0, Qt::AlignTop);
    fields->addWidget(tnote, 6, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow({btnOK, btnCancel}));

    actions_ = new FormActions(*this, auditConfirmationActions);
    actions_->setEnterMovesOn(true);
}

// Leaves the dialog untouched when it returns false, as nothing is assigned before the header has
// been found.
bool AuditConfirmation::load(const QString& number)
{
    const foundation::Record h = foundation::readRecord(db_, confirmationSelect(kind_), {number});
    if (h.isEmpty()) return false;

    number_ = number;
    date_ = h.text(QStringLiteral("rq"));
    // Reset on each load, or a cancelled second check() would still report the audit of the first.
    audited_ = false;
    // The box is stored back as the note: it starts with what was saved, or a plain audit would
    // erase the remark.
    tnote->setPlainText(h.text(QStringLiteral("note")));
    // The combo boxes are filled before their selection is set further down; an index or a name
    // cannot be chosen in an empty list.
    if (texts_.settlementKind) fillSettlementCombo(*comJsfs, QString::fromLatin1(texts_.settlementKind));
    fillCodeCombo(*comYhzh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});

    // A kind stored negated (a return) shows its amounts as the operator entered them.
    const double sign = kind_.negated ? -1 : 1;
    labSn->setText(h.text(QStringLiteral("sn")));
    labDate->setText(date_);
    labUser->setText(h.text(QStringLiteral("u_name")));
    // The column is never shown: it only receives the session's amount pattern, so that the label
    // formats as a grid column would.
    GridColumn amount;
    setAmountColumnFormat(amount, s_);
    labYfje->setText(displayText(sign * h.number(QStringLiteral("yfje")), amount.pattern));
    labGhs->setText(h.text(QStringLiteral("party_name")));
    labCk->setText(h.text(QStringLiteral("ck_name")));
    labOperator->setText(h.text(QStringLiteral("a_name")));
    labSn2->setText(h.text(QStringLiteral("sn2")));
    setAmountEditFormat(*tsfje, s_);
    // For a negated kind a stored -120 appears as 120. btnOKClick() passes the amount on with this
    // displayed sign.
    tsfje->setValue(sign * h.number(QStringLiteral("sfje")));
    // Text that is not a number converts to 0 and so selects the first settlement.
    comJsfs->setCurrentIndex(h.text(QStringLiteral("jsfs")).toInt());
    // An account that is not in the list gives -1, which leaves the box without a selection.
    comYhzh->setCurrentIndex(comYhzh->findText(h.text(QStringLiteral("kmmc"))));

    const bool accounts = foundation::isOn(s_.cashBankEnabled);
    labYhzh->setVisible(accounts);
    comYhzh->setVisible(accounts);
    // A customer's amounts are sales prices; a supplier's are costs.
    const bool amounts = kind_.side == foundation::PartySide::Customer ? s_.canSeeSalesPrice : s_.canSeeCostPrice;
    // Hiding a box does not clear it: an operator without the price right passes the loaded paid
    // amount on unchanged when he audits.
    for (QWidget* w : std::initializer_list<QWidget*>{labYfjeCaption, labYfje, labSfjeCaption, tsfje, labYuan})
        w->setVisible(amounts);
    return true;
}

// False covers a number not found, a cancelled dialog and an audit that was refused or failed, so
// a caller cannot tell these apart by the result.
bool AuditConfirmation::check(const QString& number)
{
    if (!load(number)) return false;
    execModal(*this);
    return audited_;
}

void AuditConfirmation::btnOKClick()
{
    // A document without lines has nothing to book.
    if (foundation::getFirstIdWhere(db_, QString::fromLatin1(kind_.lines), QString::fromLatin1(kind_.lineNumber), number_).isEmpty()) {
        // Closes with audited_ still false, so check() reports no audit although OK was pressed.
        accept();
        return;
    }
    // Asked with the date as load() read it, and before any correction is handed over; a refusal
    // shows its message and closes the dialog.
    if (const foundation::PostingResult allowed = foundation::checkAuditAllowed(number_, date_); !allowed) {
        msg().notice(allowed.message);
        reject();
        return;
    }
    foundation::AuditCorrection correction;
    // Without a settlement choice 1 is passed, the case in which the rest stays owing, as labJsfs
    // tells the operator.
    correction.settlement = texts_.settlementKind ? comJsfs->currentIndex() : 1;
    correction.paid = tsfje->value();
    correction.account = comYhzh->currentText();
    correction.note = tnote->toPlainText();
    MessagePrompter prompter;
    // The dialog closes whatever the outcome is; only audited_ carries it to check().
    audited_ = static_cast<bool>(foundation::auditWithCorrection(db_, s_, number_, correction, prompter));
    accept();
}

void AuditConfirmation::btnCancelClick()
{
    reject();
}

} // namespace tarv::ui
