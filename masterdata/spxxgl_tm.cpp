/*
 * Adds or changes one extra barcode and its note in a small modal dialog. edit() reads the mode
 * from the session, fills the boxes and waits; btnSaveClick() passes the boxes to
 * saveExtraBarcode() and keeps the outcome in saved_, which edit() returns. The save relies on the
 * mode, goods number and row id that edit() stored, so edit() has to run first.
 */
#include "masterdata/spxxgl_tm.h"

#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Tm>> tmActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Tm::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Tm::btnExitClick},
};

} // namespace

TF_Spxxgl_Tm::TF_Spxxgl_Tm(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Tm"));
    setWindowTitle(QStringLiteral("一品多码设置"));

    g_sptm = new QLineEdit(this);
    g_sptm->setObjectName(QStringLiteral("g_sptm"));
    g_sptm->setMaxLength(60);
    g_tmbz = new QLineEdit(this);
    g_tmbz->setObjectName(QStringLiteral("g_tmbz"));
    g_tmbz->setMaxLength(16);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("商品条码："), this), 0, 0);
    fields->addWidget(g_sptm, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("条码备注："), this), 1, 0);
    fields->addWidget(g_tmbz, 1, 1);

    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(320, 120);

    actions_ = new ui::FormActions(*this, tmActions);
    actions_->setEnterMovesOn(true);
}

bool TF_Spxxgl_Tm::edit(const QString& goodsNo, qint64 rowId)
{
    const std::optional<UnitMode> mode = unitModeOf(s_.formMode);
    // Without a usable mode the dialog is not shown, and the caller gets the same false as after a
    // cancel.
    if (!mode) return false;
    mode_ = *mode;
    goodsNo_ = goodsNo;
    // Outside the modify modes a passed id is dropped, so the save cannot refer to an old row.
    rowId_ = isModifyMode(mode_) ? rowId : 0;
    // The instance is reused: a true left from the last opening would otherwise survive a cancel.
    saved_ = false;
    ExtraBarcodeValues v;
    if (isModifyMode(mode_)) {
        const std::optional<ExtraBarcodeValues> row = loadExtraBarcode(db_, mode_, rowId_);
        if (!row) return false;
        v = *row;
    }
    g_sptm->setText(v.barcode);
    g_tmbz->setText(v.note);
    g_sptm->setFocus();
    ui::execModal(*this);
    return saved_;
}

void TF_Spxxgl_Tm::btnSaveClick()
{
    UnitTarget t;
    t.mode = mode_;
    t.operatorName = s_.operatorName;
    t.goodsNo = goodsNo_;
    t.rowId = rowId_;
    // In these modes the main barcode is the text now in the goods window's box, not a stored
    // value.
    if (isSavedGoodsMode(mode_))
        if (QWidget* goods = forms_.existing(QStringLiteral("TF_Spxxgl_Modi")))
            if (auto* barcode = goods->findChild<QLineEdit*>(QStringLiteral("g_sptm"))) t.mainBarcode = barcode->text();

    const SaveOutcome out = saveExtraBarcode(db_, t, {g_sptm->text(), g_tmbz->text()});
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    // A check can pass with saved false; the dialog then closes as rejected.
    saved_ = out.saved;
    if (saved_) accept();
    else reject();
}

void TF_Spxxgl_Tm::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
