/*
 * Runs a modal dialog whose boxes become a StockQueryFilters value. The buttons answer through the
 * session's runMode: ask() clears it, shows the dialog and reads the boxes only if the confirm
 * handler left "1" there. FormActivate refills the combo boxes and puts them on their first item,
 * but does not touch the check box.
 */
#include "ui/document/stocksearch.h"

#include "ui/formactions.h"
#include "ui/listkit/combos.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::ui {

namespace {

const std::vector<FormAction<StockSearch>> stockSearchActions = {
    {.control = "btnOk", .keys = {Qt::Key_F5}, .run = &StockSearch::btnOkClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &StockSearch::btnExitClick},
};

// An all-entries item chosen filters nothing.
QString chosenFilter(const QComboBox& box)
{
    const QString code = chosenComboCode(box);
    return code == QLatin1String(allItemKey) ? QString() : code;
}

} // namespace

// The kind is kept as a pointer and read again in FormActivate, so it must outlive its use here.
// It also decides which boxes exist; a later kind changes captions but adds no row.
StockSearch::StockSearch(foundation::Db& db, foundation::Session& s, const StockSearchKind& kind, QWidget* parent)
    : FormDialog(parent), db_(db), s_(s), kind_(&kind)
{
    setObjectName(QLatin1String(kind.formName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* boxes = new QGridLayout;
    int row = 0;
    QLabel* label = nullptr;
    const auto box = [&](const char* caption, const char* name) {
        auto* b = named(new QComboBox(this), name);
        b->setMinimumWidth(200);
        label = new QLabel(QString::fromUtf8(caption), this);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(b, row++, 1);
        return b;
    };
    comCk = box(kind.warehouseCaption, "comCk");
    // Must directly follow the first box() call, because the next call overwrites `label`.
    ckname = named(label, "ckname");
    if (kind.warehouseInCaption) comCk2 = box(kind.warehouseInCaption, "comCk2");
    comUser = box("经 办 人：", "comUser");
    if (kind.stocktakeCaption) {
        chkPd = named(new QCheckBox(QString::fromUtf8(kind.stocktakeCaption), this), "chkPd");
        boxes->addWidget(chkPd, row++, 1);
    }
    btnOk = actionButton("btnOk", "确定(F5)", this);
    btnExit = actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addStretch(1);
    layout->addLayout(buttonRow({btnOk, btnExit}));
    // Finds both buttons by object name and throws if one is missing, so they have to exist by
    // now.
    actions_ = new FormActions(*this, stockSearchActions);
}

std::optional<StockQueryFilters> StockSearch::ask()
{
    // A "1" left over from elsewhere would otherwise turn an exit into a confirmation.
    s_.runMode.clear();
    execModal(*this);
    if (s_.runMode != QLatin1String("1")) return std::nullopt;
    s_.runMode.clear();
    // Positional, in the order of StockQueryFilters: warehouse, warehouseIn, staff, stocktake.
    return StockQueryFilters{chosenFilter(*comCk), comCk2 ? chosenFilter(*comCk2) : QString(), chosenFilter(*comUser),
                             chkPd && chkPd->isChecked()};
}

std::optional<StockQueryFilters> StockSearch::ask(const StockSearchKind& kind)
{
    // Set before ask(), since FormActivate selects the staff by this kind's flag.
    kind_ = &kind;
    setWindowTitle(QString::fromUtf8(kind.caption));
    ckname->setText(QString::fromUtf8(kind.warehouseCaption));
    if (chkPd && kind.stocktakeCaption) chkPd->setText(QString::fromUtf8(kind.stocktakeCaption));
    return ask();
}

void StockSearch::FormActivate()
{
    for (QComboBox* b : {comCk, comCk2}) {
        if (!b) continue;
        fillOperatorWarehouseCombo(*b, db_, s_, QString::fromUtf8(allWarehousesCaption));
        if (b->count() > 0) b->setCurrentIndex(0);
    }
    fillStaffCombo(*comUser, db_, s_, QLatin1String(kind_->staffFlag), QStringLiteral("所有经办人"));
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    comCk->setFocus();
}

void StockSearch::btnOkClick()
{
    s_.runMode = QStringLiteral("1");
    accept();
}

void StockSearch::btnExitClick()
{
    reject();
}

} // namespace tarv::ui
