/*
 * Shows one goods' prices, discount and special offer in a dialog and saves the changes with a log
 * line describing them. FormActivate takes the goods number from the session and remembers, for
 * three price boxes, both the stored value and the one shown. Saving collects the boxes in
 * shownValues and passes them to savePriceChange, which checks them, reads the row again, clears
 * what does not apply, then updates the goods and logs the change in one transaction. The
 * session's formCallerKind supplies the single-discount text, so it is cleared on activation and
 * after a successful save.
 */
#include "masterdata/spxxgl_tj.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/services/rounding.h"
#include "masterdata/fields_p.h"
#include "masterdata/goodseditor.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/messages.h"
#include "ui/formkit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tarv::masterdata {

using foundation::Db;

namespace {

// Rows name the buttons by the strings the constructor gives actionButton, so renaming one means
// changing both places.
const std::vector<ui::FormAction<TF_Spxxgl_Tj>> tjActions = {
    {.control = "btnDxdz", .keys = {Qt::Key_F3}, .run = &TF_Spxxgl_Tj::btnDxdzClick},
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Tj::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Tj::btnExitClick},
};


// Prices are stored to 6 places; two values that agree there are the same price.
bool samePrice(double a, double b)
{
    // Both sides are rounded before comparing, so noise from floating point is not logged as a
    // change: 10.0000001 and 10 are the same price, 10.00001 and 10 are not.
    return foundation::roundTo(a, 6) == foundation::roundTo(b, 6);
}

// Uses the same 6 places as samePrice, so two prices judged different also read differently in the
// log.
QString numberText(double x)
{
    return foundation::roundedText(x, 6);
}

QString fromTo(const char* caption, double before, double after)
{
    // The piece ends with its own semicolon, so priceChangeText can append several without adding
    // separators.
    return QStringLiteral("\"") + QString::fromUtf8(caption) + QStringLiteral("\"由\"") + numberText(before) +
           QStringLiteral("\"调为\"") + numberText(after) + QStringLiteral("\";");
}

using ui::named;

} // namespace

// Used both to fill the dialog and to get the old values for the log; nullopt means there is no
// goods with this number.
std::optional<PriceValues> readPriceValues(Db& db, const QString& goodsNo)
{
    const foundation::Record r = foundation::readRecord(
        db, QStringLiteral("SELECT g_jj, g_sj, g_dzll, g_jy, g_tjsp, g_tj, g_hyj, g_tjqx, g_ks, g_js FROM qvd_goods WHERE g_sn=?"),
        {goodsNo});
    if (r.isEmpty()) return std::nullopt;
    PriceValues v;
    v.purchasePrice = r.number(QStringLiteral("g_jj"));
    v.salePrice = r.number(QStringLiteral("g_sj"));
    v.discount = r.number(QStringLiteral("g_dzll"));
    v.outOfUse = r.integer(QStringLiteral("g_jy")) != 0;
    v.special = r.integer(QStringLiteral("g_tjsp")) != 0;
    v.specialPrice = r.number(QStringLiteral("g_tj"));
    v.memberPrice = r.number(QStringLiteral("g_hyj"));
    v.period = r.integer(QStringLiteral("g_tjqx")) != 0;
    v.start = r.text(QStringLiteral("g_ks"));
    v.end = r.text(QStringLiteral("g_js"));
    return v;
}

// An empty string means the values may be saved. For a special offer one positive price is enough:
// special price 0 with member price 5 passes, 0 with 0 is refused. Without an offer the two prices
// are not looked at.
QString priceChangeRefusal(const PriceValues& v)
{
    if (v.discount <= 0) return QStringLiteral("商品折扣必须大于0！");
    if (v.special && v.specialPrice <= 0 && v.memberPrice <= 0) return QStringLiteral("商品特价不能为0或负数！");
    return {};
}

// Builds the log text by comparing field by field; an empty result tells savePriceChange to write
// no log row. Expects `after` with the fields that do not apply already cleared.
QString priceChangeText(const PriceValues& before, const PriceValues& after, const QString& singleDiscount)
{
    QString text;
    // Put in whenever given, whether or not a price differs, so a single discount alone is enough
    // to produce a log row.
    if (!singleDiscount.isEmpty()) text += QStringLiteral("商品单项打折，单项折扣调整为：") + singleDiscount;
    if (!samePrice(before.purchasePrice, after.purchasePrice)) text += fromTo("预设进价", before.purchasePrice, after.purchasePrice);
    if (!samePrice(before.salePrice, after.salePrice)) text += fromTo("预设售价", before.salePrice, after.salePrice);
    if (!samePrice(before.discount, after.discount)) text += fromTo("折扣率", before.discount, after.discount);
    if (before.outOfUse != after.outOfUse)
        text += after.outOfUse ? QStringLiteral("由\"使用\"调为\"停止使用\";") : QStringLiteral("由\"停止使用\"调为\"使用\";");
    // Ending an offer that had a period gives two pieces, one here for the offer and one below for
    // the period, because savePriceChange clears the period together with the offer.
    if (before.special != after.special) {
        if (after.special) {
            text += QStringLiteral("调为\"特价商品\";");
            if (!samePrice(before.specialPrice, after.specialPrice)) text += fromTo("商品特价", before.specialPrice, after.specialPrice);
            if (!samePrice(before.memberPrice, after.memberPrice)) text += fromTo("会员价", before.memberPrice, after.memberPrice);
        } else {
            text += QStringLiteral("调为\"非特价商品\";");
        }
    }
    if (before.period != after.period) {
        if (after.period)
            text += QStringLiteral("调为\"有特价期限\";期限从\"") + after.start + QStringLiteral("\"至\"") + after.end + QStringLiteral("\".");
        else
            text += QStringLiteral("调为\"无特价期限\";");
    }
    return text;
}

// Checks, normalises, updates and logs. A refusal comes back in the result with nothing written;
// otherwise the result holds the log text, which may be empty.
PriceSaveResult savePriceChange(Db& db, const QString& goodsNo, const PriceValues& after, const QString& singleDiscount,
                                const QString& operatorName, const QDate& today)
{
    PriceSaveResult out;
    // Judged on the values as entered, before offer prices are cleared, and before a transaction
    // is opened.
    out.refusal = priceChangeRefusal(after);
    if (!out.ok()) return out;
    foundation::Transaction t(db);
    // Read in the same transaction as the update, so the log gives the values actually replaced,
    // which may differ from those the dialog loaded earlier.
    const std::optional<PriceValues> before = readPriceValues(db, goodsNo);
    if (!before) {
        out.refusal = QStringLiteral("商品不存在！");
        return out;
    }
    // A period belongs to a special offer only.
    PriceValues v = after;
    // Has to come before the start and end are cleared below, which depends on it. With the offer
    // unticked but the period still ticked, period becomes false, both prices 0 and both times
    // empty.
    v.period = v.special && v.period;
    if (!v.special) v.specialPrice = v.memberPrice = 0;
    if (!v.period) v.start.clear(), v.end.clear();
    // Compares with the normalised v, not with `after`, so the log describes what is stored.
    out.text = priceChangeText(*before, v, singleDiscount);
    // The purchase price fills g_jj, g_scjj and g_pjjj alike. Without a period the start and end
    // are written as NULL rather than as empty text.
    foundation::execSql(db,
                        QStringLiteral("UPDATE qvd_goods SET g_jj=?, g_scjj=?, g_pjjj=?, g_sj=?, g_dzll=?, g_jy=?, g_tjsp=?, g_tj=?, "
                                       "g_hyj=?, g_tjqx=?, g_ks=?, g_js=? WHERE g_sn=?"),
                        {v.purchasePrice, v.purchasePrice, v.purchasePrice, v.salePrice, v.discount, v.outOfUse ? 1 : 0,
                         v.special ? 1 : 0, v.specialPrice, v.memberPrice, v.period ? 1 : 0,
                         v.period ? QVariant(v.start) : QVariant(), v.period ? QVariant(v.end) : QVariant(), goodsNo});
    // The goods row is updated in any case, but a save that yields no text leaves no log row.
    if (!out.text.isEmpty())
        foundation::execSql(db, QStringLiteral("INSERT INTO qvd_sptjb (g_sn, tj_rq, tj_nr, a_name) VALUES (?, ?, ?, ?)"),
                            {goodsNo, today.toString(QStringLiteral("yyyy-MM-dd")), out.text, operatorName});
    // Makes the update and its log row permanent together; neither is kept without the other.
    t.commit();
    return out;
}

// ---- the dialog ----------------------------------------------------------------------------

TF_Spxxgl_Tj::TF_Spxxgl_Tj(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Tj"));
    setWindowTitle(QStringLiteral("调价管理"));

    g_sn = named(new QLineEdit(this), "g_sn");
    g_name = named(new QLineEdit(this), "g_name");
    for (QLineEdit* e : {g_sn, g_name}) e->setReadOnly(true);
    g_jj = moneyBox("g_jj", this);
    // Shown for information; shownValues takes the purchase price from storedPurchasePrice_, not
    // from this box.
    g_jj->setReadOnly(true);
    g_sj = moneyBox("g_sj", this);
    g_dzll = moneyBox("g_dzll", this);
    // Set here for good, since FormActivate applies the session's amount format to the price boxes
    // but not to the discount.
    g_dzll->setDecimals(4);
    chkJy = named(new QCheckBox(QStringLiteral("该商品停止使用"), this), "chkJy");
    chkTj = named(new QCheckBox(QStringLiteral("该商品是特价商品"), this), "chkTj");
    g_tj = moneyBox("g_tj", this);
    g_hyj = moneyBox("g_hyj", this);
    chkTjqx = named(new QCheckBox(QStringLiteral("该商品有特价期限"), this), "chkTjqx");
    dateKs = named(new ui::DateEdit(this), "dateKs");
    timeKs = named(new ui::TimeEdit(this), "timeKs");
    dateJs = named(new ui::DateEdit(this), "dateJs");
    timeJs = named(new ui::TimeEdit(this), "timeJs");
    for (QTimeEdit* t : {timeKs, timeJs}) t->setDisplayFormat(QStringLiteral("HH:mm"));
    btnDxdz = ui::actionButton("btnDxdz", "单项打折(F3)", this);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    // Grid row counter: the last widget of each row advances it, so a widget added at the end of a
    // row must take over the r++.
    int r = 0;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    fields->addWidget(label("商品编号："), r, 0);
    fields->addWidget(g_sn, r++, 1, 1, 3);
    fields->addWidget(label("商品名称："), r, 0);
    fields->addWidget(g_name, r++, 1, 1, 3);
    fields->addWidget(label("预设进价："), r, 0);
    fields->addWidget(g_jj, r, 1);
    fields->addWidget(label("预设售价："), r, 2);
    fields->addWidget(g_sj, r++, 3);
    fields->addWidget(label("折扣率："), r, 0);
    fields->addWidget(g_dzll, r, 1);
    fields->addWidget(chkJy, r++, 2, 1, 2);
    fields->addWidget(chkTj, r, 0, 1, 2);
    fields->addWidget(chkTjqx, r++, 2, 1, 2);
    fields->addWidget(label("商品特价："), r, 0);
    fields->addWidget(g_tj, r, 1);
    fields->addWidget(label("会员价："), r, 2);
    fields->addWidget(g_hyj, r++, 3);
    fields->addWidget(label("开始时间："), r, 0);
    fields->addWidget(dateKs, r, 1);
    fields->addWidget(timeKs, r++, 2);
    fields->addWidget(label("结束时间："), r, 0);
    fields->addWidget(dateJs, r, 1);
    fields->addWidget(timeJs, r++, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDxdz);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Only the user's clicks propose prices; loading a goods sets the boxes without that.
    connect(chkTj, &QCheckBox::clicked, this, &TF_Spxxgl_Tj::specialToggled);
    // Being tied to clicked, this slot does not run on setChecked; code that ticks the box itself
    // has to call periodToggled.
    connect(chkTjqx, &QCheckBox::clicked, this, &TF_Spxxgl_Tj::periodToggled);
    actions_ = new ui::FormActions(*this, tjActions);
    actions_->setEnterMovesOn(true);
}

void TF_Spxxgl_Tj::setGoodsBoxesEnabled(bool on)
{
    g_sn->setEnabled(on);
    g_name->setEnabled(on);
}

// accept and reject both end here, so the two goods boxes are enabled again however the dialog
// closes.
void TF_Spxxgl_Tj::done(int r)
{
    setGoodsBoxesEnabled(true);
    QDialog::done(r);
}

// Reloads everything from the goods row. The caller must have put the goods number into
// formGoodsNo before showing the dialog.
void TF_Spxxgl_Tj::FormActivate()
{
    // Drops text left by an earlier use, which btnSaveClick would otherwise log as this goods'
    // single discount.
    s_.formCallerKind.clear();
    goodsNo_ = s_.formGoodsNo;
    // Must come before the values are set: the values read back below have to be rounded as the
    // boxes will show them.
    for (ui::CurrencyEdit* e : {g_jj, g_sj, g_tj, g_hyj}) ui::setAmountEditFormat(*e, s_);
    // A goods that no longer exists shows default values; savePriceChange looks for the row again
    // and does not save without it.
    const PriceValues v = readPriceValues(db_, goodsNo_).value_or(PriceValues{});
    g_sn->setText(goodsNo_);
    g_name->setText(foundation::getScalar(db_, QStringLiteral("SELECT g_name FROM qvd_goods WHERE g_sn=?"), {goodsNo_}));
    // The purchase price is shown only: saving keeps it as stored, not as the box rounds it.
    storedPurchasePrice_ = v.purchasePrice;
    g_jj->setValue(v.purchasePrice);
    g_sj->setValue(v.salePrice);
    g_dzll->setValue(v.discount);
    chkJy->setChecked(v.outOfUse);

    const QDate today = s_.clock.date();
    chkTj->setChecked(v.special);
    // Prices stored on a goods without an offer are shown as 0, and the remembered pairs below use
    // the same 0.
    g_tj->setValue(v.special ? v.specialPrice : 0);
    g_hyj->setValue(v.special ? v.memberPrice : 0);
    // Pairs the stored price with what the box made of it; shownValues compares the two to tell an
    // untouched box from an edited one.
    sale_ = {v.salePrice, g_sj->value()};
    special_ = {v.special ? v.specialPrice : 0, g_tj->value()};
    member_ = {v.special ? v.memberPrice : 0, g_hyj->value()};
    chkTjqx->setChecked(v.special && v.period);
    // Without a stored period the boxes propose today from 00:00 to 23:59; a stored one replaces
    // this below.
    dateKs->setDate(today);
    dateJs->setDate(today);
    timeKs->setTime(QTime(0, 0));
    timeJs->setTime(QTime(23, 59));
    if (v.special && v.period) {
        showStamp(v.start, *dateKs, *timeKs);
        showStamp(v.end, *dateJs, *timeJs);
    }
    // Called directly because setChecked does not emit clicked.
    periodToggled(chkTjqx->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{g_tj, g_hyj, chkTjqx}) w->setEnabled(v.special);
    g_sj->setFocus();
    g_sj->selectAll();
}

// Ticking the offer proposes the current sale price for both offer prices: with 12.5 in the sale
// box both become 12.5. Unticking sets both to 0. Either way the period starts out unticked.
void TF_Spxxgl_Tj::specialToggled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{g_tj, g_hyj, chkTjqx}) w->setEnabled(on);
    chkTjqx->setChecked(false);
    // Needed besides setChecked, which does not trigger this slot; otherwise the date and time
    // boxes would stay enabled.
    periodToggled(false);
    const double proposed = on ? g_sj->value() : 0;
    g_tj->setValue(proposed);
    g_hyj->setValue(proposed);
}

void TF_Spxxgl_Tj::periodToggled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{dateKs, timeKs, dateJs, timeJs}) w->setEnabled(on);
}

// Collects the boxes as they stand, including times whose boxes are disabled; savePriceChange
// clears what does not apply.
PriceValues TF_Spxxgl_Tj::shownValues() const
{
    PriceValues v;
    v.purchasePrice = storedPurchasePrice_;
    // Keeps precision the box cannot show. If 3.456 is stored and the box shows 3.46, an untouched
    // box gives back 3.456 and no change is logged, while typing 3.5 gives 3.5.
    const auto kept = [](const ui::CurrencyEdit& box, const Kept& k) { return box.value() == k.shown ? k.stored : box.value(); };
    v.salePrice = kept(*g_sj, sale_);
    v.discount = g_dzll->value();
    v.outOfUse = chkJy->isChecked();
    v.special = chkTj->isChecked();
    v.specialPrice = kept(*g_tj, special_);
    v.memberPrice = kept(*g_hyj, member_);
    v.period = chkTjqx->isChecked();
    v.start = stamp(*dateKs, *timeKs);
    v.end = stamp(*dateJs, *timeJs);
    return v;
}

// Hands the goods number over in formSupplierNo and clears it afterwards, so that it is not left
// for other forms to find.
void TF_Spxxgl_Tj::btnDxdzClick()
{
    s_.formSupplierNo = goodsNo_;
    // Emptied before the call, so text from an earlier run cannot be taken for this one. What the
    // field holds afterwards is used at the next save.
    s_.formCallerKind.clear();
    forms_.exec(QStringLiteral("TF_Spxxgl_Dxdz"));
    s_.formSupplierNo.clear();
}

// On a refusal the dialog stays open with the entries intact, and formCallerKind is kept so that
// the single discount is not lost for the next try.
void TF_Spxxgl_Tj::btnSaveClick()
{
    const PriceSaveResult out = savePriceChange(db_, goodsNo_, shownValues(), s_.formCallerKind, s_.operatorName, s_.clock.date());
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    s_.formCallerKind.clear();
    accept();
}

void TF_Spxxgl_Tj::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
