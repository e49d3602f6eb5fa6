/*
 * Builds a modal form for correcting the header of a stored document and passes the result to
 * changePendingHeader. The shape decides which boxes exist, while the document kind decides which
 * header columns are read. edit() loads one header into the snapshot loaded_, runs the form and
 * returns saved_, which stays empty unless a save goes through. On save, a copy of that snapshot
 * is overlaid with what the boxes hold, so fields without a box keep their loaded values. The
 * remembered date and number are the starting point against which each date change is judged, and
 * loading_ keeps dates set by code out of that judgement.
 */
#include "ui/document/headereditor.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/datechange.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/rights.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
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

namespace tarv::ui {

namespace {

// The control strings match the names given to actionButton in the constructor, so a renamed
// button has to be changed in both places.
const std::vector<FormAction<HeaderEditor>> headerEditorActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &HeaderEditor::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &HeaderEditor::btnExitClick},
};

// One format serves both reading and writing, so the remembered and the chosen date reach
// dateChangeStep in the same form. Its ten characters are also what showDocument cuts from a
// stored date.
constexpr auto headerDateFormat = "yyyy-MM-dd";

QString headerDateText(const QDate& date)
{
    return date.toString(QString::fromLatin1(headerDateFormat));
}

CurrencyEdit* headerAmountBox(const char* name, int maxLength, QWidget* parent)
{
    auto* box = named(new CurrencyEdit(parent), name);
    box->setMaxLength(maxLength);
    return box;
}

// The item of that key; the first when none has it.
void chooseHeaderBoxCode(QComboBox& box, const QString& code)
{
    // findData gives -1 for a code that is not listed. A box of three items then shows item 0, and
    // an empty box stays without a selection.
    const int at = box.findData(code);
    box.setCurrentIndex(at >= 0 ? at : (box.count() > 0 ? 0 : -1));
}

} // namespace

HeaderEditor::HeaderEditor(foundation::Db& db, foundation::Session& s, const HeaderEditorShape& shape, QWidget* parent)
    : FormDialog(parent), db_(db), s_(s), shape_(shape)
{
    setObjectName(QString::fromLatin1(shape.formName));
    setWindowTitle(QStringLiteral("修改开单日期"));

    gldjh = named(new QLabel(this), "gldjh");
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    dateCg = named(new DateEdit(this), "dateCg");
    btnSave = actionButton("btnSave", "保存(F5)", this);
    btnExit = actionButton("btnExit", "退出(Esc)", this);

    // Any optional box brings in the right-hand pair of columns, and the number then spans three
    // columns; with the date alone it takes one.
    const bool boxes = shape.warehouse || shape.party || shape.staff || shape.invoice || shape.charges;
    auto* fields = new QGridLayout;
    fields->addWidget(caption("单号：", this), 0, 0);
    fields->addWidget(gldjh, 0, 1, 1, boxes ? 3 : 1);
    fields->addWidget(caption("开单日期：", this), 1, 0);
    fields->addWidget(dateCg, 1, 1);
    // The box is created only when the shape has a caption for it. Later code tests the pointer,
    // not the shape, before touching the warehouse, party or staff box.
    if (shape.warehouse) {
        comCk2 = named(new QComboBox(this), "comCk2");
        fields->addWidget(caption(shape.warehouse, this), 1, 2);
        fields->addWidget(comCk2, 1, 3);
    }
    if (shape.party) {
        comGhs = named(new QComboBox(this), shape.partyBox);
        fields->addWidget(caption(shape.party, this), 2, 0);
        fields->addWidget(comGhs, 2, 1);
    }
    if (shape.staff) {
        comUser = named(new QComboBox(this), "comUser");
        fields->addWidget(caption(shape.staff, this), 2, 2);
        fields->addWidget(comUser, 2, 3);
    }
    if (shape.charges) {
        labYf = named(caption("运费：", this), "labYf");
        tyf = headerAmountBox("tyf", 9, this);
        labBzf = named(caption("包装费：", this), "labBzf");
        tbzf = headerAmountBox("tbzf", 9, this);
        chkYf = named(new QCheckBox(QStringLiteral("我方付费"), this), "chkYf");
        fields->addWidget(labYf, 3, 0);
        fields->addWidget(tyf, 3, 1);
        fields->addWidget(labBzf, 3, 2);
        auto* packing = new QHBoxLayout;
        packing->addWidget(tbzf);
        packing->addWidget(chkYf);
        fields->addLayout(packing, 3, 3);
    }
    if (shape.invoice) {
        labFpno = named(caption("发票号码：", this), "labFpno");
        tfpno = named(new QLineEdit(this), "tfpno");
        tfpno->setMaxLength(32);
        labFpje = named(caption("发票金额：", this), "labFpje");
        tfpje = headerAmountBox("tfpje", 10, this);
        fields->addWidget(labFpno, 4, 0);
        fields->addWidget(tfpno, 4, 1);
        fields->addWidget(labFpje, 4, 2);
        fields->addWidget(tfpje, 4, 3);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow({btnSave, btnExit}));

    connect(dateCg, &QDateEdit::dateChanged, this, &HeaderEditor::dateCgChange);
    actions_ = new FormActions(*this, headerEditorActions);
    actions_->setEnterMovesOn(shape.enterMovesOn);
}

HeaderEditor::~HeaderEditor() = default;

// Keeps the address of the kind, so the kind must outlive the form's use of it. An empty result
// means that the header was not found or nothing was saved; the modal result itself is not looked
// at, because saved_ carries the outcome.
QString HeaderEditor::edit(const foundation::DocumentKind& kind, const QString& number)
{
    kind_ = &kind;
    saved_.clear();
    if (!load(number)) return {};
    execModal(*this);
    return saved_;
}

void HeaderEditor::showDocument(const QString& number, const QString& date)
{
    // load() calls this with loading_ already set, so the earlier value is put back instead of
    // false. Without the flag, setDate would run dateCgChange against the previous document's
    // remembered date and number.
    const bool wasLoading = loading_;
    loading_ = true;
    gldjh->setText(number);
    // A date with its time still shows its day; no date at all shows today rather than the last
    // document's.
    const QDate day = QDate::fromString(date.left(10), QString::fromLatin1(headerDateFormat));
    dateCg->setDate(day.isValid() ? day : s_.clock.date());
    loading_ = wasLoading;
    FormActivate();
}

bool HeaderEditor::load(const QString& number)
{
    const foundation::DocumentKind& k = *kind_;
    // Every header column the kind has, boxed or not: what the form has no box for is saved as it was.
    QStringList columns;
    for (const char* c : {k.number, k.date, k.party, k.warehouse, k.staff, k.invoiceNo, k.invoiced, k.freight, k.packing,
                          k.freightPayer})
        if (c) columns << foundation::plainName(QLatin1String(c));
    // Table and column names come from the kind and are put into the text, while the number is
    // bound. Should several rows carry the number, the one with the lowest id is taken.
    const foundation::Record h = foundation::readRecord(
        db_,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY id LIMIT 1")
            .arg(columns.join(u','), foundation::plainName(QLatin1String(k.header)), foundation::plainName(QLatin1String(k.number))),
        {number});
    if (h.isEmpty()) return false;
    const auto text = [&h](const char* column) { return column ? h.text(QLatin1String(column)) : QString(); };
    const auto amount = [&h](const char* column) { return column ? h.number(QLatin1String(column)) : 0.0; };

    loading_ = true;
    showDocument(text(k.number), text(k.date));
    loaded_ = std::make_unique<foundation::PendingHeaderChange>();
    foundation::PendingHeaderChange& was = *loaded_;
    // Needs showDocument to have run, since its FormActivate call sets the remembered pair. The
    // date kept here is therefore the one shown: "2024-03-05 14:20:00" becomes "2024-03-05", and a
    // header without a date gets today's.
    was.loadedNumber = was.number = rememberedNumber_;
    was.loadedDate = was.date = rememberedDate_;
    was.party = text(k.party);
    was.warehouse = text(k.warehouse);
    was.staff = text(k.staff);
    was.invoiceNo = text(k.invoiceNo);
    // A kind stored negated (a return) shows its amounts as the operator entered them.
    was.invoiced = (k.negated ? -1 : 1) * amount(k.invoiced);
    was.freight = amount(k.freight);
    was.packing = amount(k.packing);
    // The payer is stored as text, and only this exact wording ticks the box; another text or a
    // kind without the column leaves it clear.
    was.freightPaidByUs = text(k.freightPayer) == QStringLiteral("我方付运费");

    if (comCk2) {
        // An operator bound to warehouses, unless an administrator, is offered only those whose
        // ck_asn list holds the operator's number.
        if (s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(foundation::administratorRole))
            fillCodeComboWhere(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                               QStringLiteral("id"), QStringLiteral("where ") + listHoldsCondition(QStringLiteral("ck_asn")), {},
                               {s_.operatorNo});
        else
            fillCodeCombo(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                          QStringLiteral("id"), {});
        chooseHeaderBoxCode(*comCk2, was.warehouse);
    }
    if (comGhs) {
        const foundation::PartyTable p = foundation::partyTable(k.side);
        // Both partner tables flag a partner no longer dealt with in <kind>_forbid.
        if (p.table)
            fillCodeComboWhere(*comGhs, db_, QLatin1String(p.table), QLatin1String(p.name), QLatin1String(p.key), QStringLiteral("id"),
                               QStringLiteral("where %1_forbid=0").arg(QLatin1String(p.kind)), {});
        chooseHeaderBoxCode(*comGhs, was.party);
    }
    if (comUser) {
        fillStaffCombo(*comUser, db_, s_, QString::fromLatin1(shape_.staffFlag), {});
        // No fallback to the first item here: an employee who is not listed leaves the index at
        // -1, which btnSaveClick reads as keeping the loaded one.
        comUser->setCurrentIndex(comUser->findData(was.staff));
    }
    if (shape_.charges) {
        for (CurrencyEdit* box : {tyf, tbzf}) setAmountEditFormat(*box, s_);
        tyf->setValue(was.freight);
        tbzf->setValue(was.packing);
        chkYf->setChecked(k.freight && was.freightPaidByUs);
        // The charges show only when the kind has a freight column and waybill printing is on.
        // Hidden boxes are still filled, because save reads them whenever the kind has freight,
        // visible or not.
        const bool waybill = k.freight && foundation::isOn(s_.waybillPrintEnabled);
        for (QWidget* w : std::initializer_list<QWidget*>{labYf, tyf, labBzf, tbzf, chkYf}) w->setVisible(waybill);
    }
    if (shape_.invoice) {
        setAmountEditFormat(*tfpje, s_);
        tfpno->setText(was.invoiceNo);
        tfpje->setValue(was.invoiced);
        const bool invoice = k.invoiceNo && foundation::isOn(s_.invoiceEnabled);
        for (QWidget* w : std::initializer_list<QWidget*>{labFpno, tfpno, labFpje, tfpje}) w->setVisible(invoice);
    }
    loading_ = false;
    return true;
}

// Takes the date and number now shown as the starting point for later date changes. It must run
// after both are set, as showDocument does.
void HeaderEditor::FormActivate()
{
    rememberedDate_ = headerDateText(dateCg->date());
    rememberedNumber_ = gldjh->text();
}

void HeaderEditor::dateCgChange(const QDate& date)
{
    if (loading_) return;
    MessagePrompter ask;
    const foundation::DateChangeStep step = foundation::dateChangeStep(
        db_, ask,
        {.rememberedDate = rememberedDate_, .rememberedNumber = rememberedNumber_, .shownNumber = gldjh->text(),
         .chosenDate = headerDateText(date), .today = s_.clock.today(), .kind = kind_});
    // loading_ is not set here on purpose of the flow: setDate fires dateChanged, and the nested
    // call then settles the number for the restored date. This outer call must return without
    // writing step.number over it.
    if (step.restoreDate) {
        // Back on the remembered date the next change shows the remembered number again.
        dateCg->setDate(QDate::fromString(rememberedDate_, QString::fromLatin1(headerDateFormat)));
        return;
    }
    gldjh->setText(step.number);
}

// Decides whether the document may be saved with this warehouse, telling or asking the operator
// itself. The lines are looked up by the loaded number, because the label may already show a new
// one that no stored line carries yet.
bool HeaderEditor::warehouseKeepsTheGoods(const QString& warehouse)
{
    const foundation::DocumentKind& k = *kind_;
    // The line that balances a settlement by the amount paid is of no goods any warehouse holds.
    const QString missing = foundation::getScalar(
        db_,
        QStringLiteral("SELECT a.g_sn FROM %1 a WHERE a.%2=? AND NOT EXISTS "
                       "(SELECT 1 FROM qvd_kcsp b WHERE b.g_sn=a.g_sn AND b.ck_sn=?)%3 ORDER BY a.id LIMIT 1")
            .arg(foundation::plainName(QLatin1String(k.lines)), foundation::plainName(QLatin1String(k.lineNumber)),
                 k.balanceByPaid ? QStringLiteral(" AND a.g_sn<>'00000000'") : QString()),
        {loaded_->loadedNumber, warehouse});
    if (!missing.isEmpty()) {
        msg().notice(QStringLiteral("当前仓库中不存在商品：“") + missing + QStringLiteral("”，不能更换仓库！"));
        return false;
    }
    // Kinds that do not check stock on audit need only the stock rows. For the others a shortage
    // is a question while negative stock is allowed, and a refusal otherwise.
    if (!k.stockCheck.onAudit) return true;
    const QString shortage = foundation::checkStockShortage(db_, s_, loaded_->loadedNumber, warehouse, QLatin1String(k.prefix));
    if (shortage.isEmpty()) return true;
    if (foundation::isOn(s_.allowNegativeStock)) return msg().confirm(shortage);
    msg().notice(shortage);
    return false;
}

void HeaderEditor::btnSaveClick()
{
    // Without a loaded header, or with a shape that does not write, nothing is stored here:
    // handOver takes over and the form closes as accepted.
    if (!shape_.writes || !kind_ || !loaded_) {
        handOver();
        accept();
        return;
    }
    const foundation::DocumentKind& k = *kind_;
    // Working on a copy leaves loaded_ as it was read, and warehouseKeepsTheGoods still needs its
    // loaded number further down.
    foundation::PendingHeaderChange c = *loaded_;
    c.number = gldjh->text();
    c.date = headerDateText(dateCg->date());
    if (comGhs) c.party = chosenComboCode(*comGhs);
    if (comCk2) c.warehouse = chosenComboCode(*comCk2);
    // An employee the list leaves out (no longer of its kind) stays the document's.
    if (comUser && comUser->currentIndex() >= 0) c.staff = chosenComboCode(*comUser);
    if (shape_.invoice) {
        c.invoiceNo = tfpno->text();
        c.invoiced = tfpje->value();
    }
    if (shape_.charges && k.freight) {
        c.freight = tyf->value();
        c.packing = tbzf->value();
        c.freightPaidByUs = chkYf->isChecked();
    }
    // The check runs even when the warehouse was not changed. A refusal closes the form with
    // saved_ still empty, so edit() reports that nothing was saved.
    if (comCk2 && (shape_.stockRowsOfEveryKind || (k.stockCheck.stock && k.stockCheck.onAudit)) && !warehouseKeepsTheGoods(c.warehouse)) {
        reject();
        return;
    }
    // The returned number is the one shown and handed back by edit(), not the one proposed in the
    // label. An empty one is reported as a document changed in the meantime, and the form closes
    // without a result.
    saved_ = foundation::changePendingHeader(db_, s_, k, c);
    if (saved_.isEmpty()) {
        msg().notice(QString::fromUtf8(foundation::changedMeanwhileText));
        reject();
        return;
    }
    gldjh->setText(saved_);
    accept();
}

void HeaderEditor::btnExitClick()
{
    reject();
}

} // namespace tarv::ui
