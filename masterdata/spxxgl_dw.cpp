/*
 * Edits one auxiliary unit of a goods: its name, barcode, conversion factor and eight prices.
 * edit() takes the mode from the session, has FormActivate() fill the fields from the stored row
 * or with defaults, and runs the dialog modally. While it is open, the unit box can lead to the
 * unit list, and in Add mode a changed factor proposes prices from the open new-goods dialog.
 * btnSaveClick() gathers the fields together with details of the goods dialog behind and leaves
 * the checks and the write to saveAuxUnit().
 */
#include "masterdata/spxxgl_dw.h"

#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Dw>> dwActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Dw::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Dw::btnExitClick},
};

// One fixed order: entries 2 to 6 are the grade prices, entry 7 the retail price. The
// constructor's prices[], priceEdit(), unitPriceColumns and unitPrices are read with the same
// index, so an entry moved in one must move in all, or a price is shown or saved under another
// caption.
const char* const priceCaptions[] = {"预设进价：", "预设售价：", "一级批发价：", "二级批发价：", "三级批发价：",
                                     "四级批发价：", "五级批发价：", "零售价："};

ui::CurrencyEdit* namedEdit(const char* name, QWidget* parent)
{
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(12);
    return edit;
}

} // namespace

TF_Spxxgl_Dw::TF_Spxxgl_Dw(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Dw"));
    setWindowTitle(QStringLiteral("辅助单位设置"));

    ComDw = new QComboBox(this);
    ComDw->setObjectName(QStringLiteral("ComDw"));
    g_zhxs = namedEdit("g_zhxs", this);
    g_zhxs->setDecimals(4);
    g_sptm = new QLineEdit(this);
    g_sptm->setObjectName(QStringLiteral("g_sptm"));
    g_sptm->setMaxLength(64);
    ui::CurrencyEdit** prices[] = {&g_jj, &g_sj, &g_sj1, &g_sj2, &g_sj3, &g_sj4, &g_sj5, &g_lsj};
    for (std::size_t i = 0; i < std::size(prices); ++i) *prices[i] = namedEdit(unitPriceColumns[i], this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("单位名称："), this), 0, 0);
    fields->addWidget(ComDw, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("转换系数："), this), 0, 2);
    fields->addWidget(g_zhxs, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("商品条码："), this), 1, 0);
    fields->addWidget(g_sptm, 1, 1, 1, 3);
    for (std::size_t i = 0; i < std::size(prices); ++i) {
        auto* label = new QLabel(QString::fromUtf8(priceCaptions[i]), this);
        // Entry 2 becomes labSj1 at labSj[0], entry 6 labSj5 at labSj[4]; FormActivate() shows or
        // hides them by that position.
        if (i >= 2 && i <= 6) {
            label->setObjectName(QStringLiteral("labSj%1").arg(i - 1));
            labSj[i - 2] = label;
        } else if (i == 7) {
            label->setObjectName(QStringLiteral("labLsj"));
            labLsj = label;
        }
        // Two captioned prices to a row, below the two rows of fields: i = 5 gives row 4, label in
        // column 2, edit in column 3. The last, i = 7, lands in row 5 and leaves row 6 to the
        // hint.
        const int row = 2 + int(i) / 2, column = int(i) % 2 * 2;
        fields->addWidget(label, row, column);
        fields->addWidget(*prices[i], row, column + 1);
    }
    fields->addWidget(new QLabel(QStringLiteral("转换系数：1个辅助单位等于多少个主单位。"), this), 6, 0, 1, 4);

    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(ComDw, &QComboBox::currentIndexChanged, this, &TF_Spxxgl_Dw::ComDwChange);
    connect(g_zhxs, &ui::CurrencyEdit::valueChanged, this, &TF_Spxxgl_Dw::g_zhxsPropertiesChange);
    actions_ = new ui::FormActions(*this, dwActions);
    actions_->setEnterMovesOn(true);
}

bool TF_Spxxgl_Dw::edit(const QString& goodsNo, qint64 rowId)
{
    // The caller sets formMode first; a value that unitModeOf() does not map ends here without a
    // dialog.
    const std::optional<UnitMode> mode = unitModeOf(s_.formMode);
    if (!mode) return false;
    mode_ = *mode;
    goodsNo_ = goodsNo;
    // Outside the modify modes there is no stored row, so a row id passed in is dropped.
    rowId_ = isModifyMode(mode_) ? rowId : 0;
    saved_ = false;
    if (!FormActivate()) return false;
    ui::execModal(*this);
    return saved_;
}

QWidget* TF_Spxxgl_Dw::goodsForm(const char* formClass) const
{
    return forms_.existing(QString::fromLatin1(formClass));
}

ui::CurrencyEdit* TF_Spxxgl_Dw::priceEdit(std::size_t i) const
{
    ui::CurrencyEdit* const edits[] = {g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj};
    return edits[i];
}

bool TF_Spxxgl_Dw::FormActivate()
{
    std::optional<AuxUnitValues> v = AuxUnitValues{};
    if (isModifyMode(mode_)) {
        v = loadAuxUnit(db_, mode_, rowId_);
        if (!v) return false;
    }
    s_.formCaller = QStringLiteral("spxxgl_dw");
    // Silences both change handlers during the fill. Otherwise the first item put into the empty
    // box would become current and could open the unit list, and in Add mode setting the factor
    // would overwrite the prices just loaded.
    loading_ = true;
    ui::fillTextCombo(*ComDw, db_, QStringLiteral("qvd_dw"), QStringLiteral("dw_name"), QStringLiteral("id desc"), false,
                      QString::fromUtf8(newUnitItem));
    // A unit since taken off the unit list still names this row: it stays choosable.
    if (isModifyMode(mode_) && !v->unit.isEmpty() && ComDw->findText(v->unit) < 0) ComDw->addItem(v->unit);
    ComDw->setCurrentIndex(isModifyMode(mode_) ? ComDw->findText(v->unit) : -1);
    g_sptm->setText(v->barcode);
    for (std::size_t i = 0; i < std::size(unitPrices); ++i) {
        ui::setAmountEditFormat(*priceEdit(i), s_);
        priceEdit(i)->setValue((*v).*unitPrices[i]);
    }
    g_zhxs->setValue(v->factor);
    loading_ = false;

    // Hiding a price does not clear it: btnSaveClick() reads hidden edits too, so a stored price
    // survives while its option is off.
    const bool retail = foundation::isOn(s_.retailPriceEnabled);
    labLsj->setVisible(retail);
    g_lsj->setVisible(retail);
    const bool grades = foundation::isOn(s_.gradePricesEnabled);
    for (int i = 0; i < 5; ++i) {
        labSj[i]->setVisible(grades);
        priceEdit(std::size_t(i) + 2)->setVisible(grades);
    }
    ComDw->setFocus();
    return true;
}

void TF_Spxxgl_Dw::ComDwChange(int index)
{
    // Goes on just for the new-unit entry at position 0; an ordinary unit that stands first is
    // told apart by its text.
    if (loading_ || index != 0 || ComDw->itemText(0) != QString::fromUtf8(newUnitItem)) return;
    {
        // The block ends with this scope, so the box signals again by the time the unit list
        // opens.
        const QSignalBlocker quiet(ComDw);
        ComDw->clear();
    }
    // The unit list refills this box and chooses the unit added or confirmed there; left with
    // 退出 it leaves the box empty.
    s_.formCaller = QStringLiteral("spxxgl_dw");
    forms_.exec(QString::fromLatin1(unitList.formClass));
    if (ComDw->count() == 0) ui::msg().notice(QStringLiteral("请添加商品单位！"));
}

void TF_Spxxgl_Dw::g_zhxsPropertiesChange()
{
    // In the other modes the stored prices stand when the factor changes.
    if (loading_ || mode_ != UnitMode::Add) return;
    // The new goods' prices are per main unit; the unit's proposal is as many of them as it holds.
    QWidget* goods = goodsForm("TF_Spxxgl_Add");
    if (!goods) return;
    // With a factor of 12, a main-unit price of 2.50 proposes 30.00. Each change of the factor
    // replaces prices typed before it; a price without a matching edit in the goods dialog stays
    // as it is.
    for (std::size_t i = 0; i < std::size(unitPriceColumns); ++i)
        if (auto* own = goods->findChild<ui::CurrencyEdit*>(QLatin1String(unitPriceColumns[i])))
            priceEdit(i)->setValue(g_zhxs->value() * own->value());
}

void TF_Spxxgl_Dw::btnSaveClick()
{
    UnitTarget t;
    t.mode = mode_;
    t.operatorName = s_.operatorName;
    t.goodsNo = goodsNo_;
    t.rowId = rowId_;
    // The main unit and barcode are read from the open dialog, not the database, so edits not yet
    // saved there count. Without such a dialog both keep their defaults.
    const char* opener = mode_ == UnitMode::Add ? "TF_Spxxgl_Add" : isSavedGoodsMode(mode_) ? "TF_Spxxgl_Modi" : nullptr;
    if (QWidget* goods = opener ? goodsForm(opener) : nullptr) {
        if (auto* unit = goods->findChild<QComboBox*>(QStringLiteral("ComDw"))) t.mainUnit = unit->currentText();
        if (isSavedGoodsMode(mode_))
            if (auto* barcode = goods->findChild<QLineEdit*>(QStringLiteral("g_sptm"))) t.mainBarcode = barcode->text();
    }

    AuxUnitValues v;
    v.unit = ComDw->currentText();
    v.barcode = g_sptm->text();
    v.factor = g_zhxs->value();
    for (std::size_t i = 0; i < std::size(unitPrices); ++i) v.*unitPrices[i] = priceEdit(i)->value();

    const SaveOutcome out = saveAuxUnit(db_, t, v);
    // A refusal leaves the dialog open with the input intact.
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    // No refusal does not yet mean a write: with out.saved false the dialog closes as rejected and
    // edit() returns false.
    saved_ = out.saved;
    if (saved_) accept();
    else reject();
}

void TF_Spxxgl_Dw::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
