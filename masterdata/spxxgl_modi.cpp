/*
 * Opens the goods editor on an existing goods and reports whether it was saved. modifyGoods runs
 * the set-up in FormActivate first and shows the dialog only if that succeeds; the fields and the
 * saving come from GoodsEditor.
 */
#include "masterdata/spxxgl_modi.h"

#include "masterdata/spxxgl_pic.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

namespace tarv::masterdata {

TF_Spxxgl_Modi::TF_Spxxgl_Modi(const shell::FormContext& c)
    : GoodsEditor(c, Kind::Modification)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Modi"));
    setWindowTitle(QStringLiteral("修改商品"));
}

bool TF_Spxxgl_Modi::FormActivate(const QString& goodsNo)
{
    loaded_ = loadGoods(db_, goodsNo);
    if (!loaded_ || !prepareForm()) return false;
    initForm();
    showInput(loaded_->input);
    chkSameTc->setChecked(false);
    tPicPath->clear();
    // The picture is looked up under the number the goods was loaded with, and shown only if the
    // file exists.
    if (const auto file = goodsPictureFile(folder_, loaded_->oldNo); file && QFileInfo::exists(*file)) showPictureFile(*file);
    s_.formGoodsNo = QString::number(loaded_->input.classCid);
    g_sn->setEnabled(!goodsNumberLocked(db_, loaded_->oldNo));
    reloadUnits();
    reloadBarcodes();
    g_name->setFocus();
    return true;
}

bool TF_Spxxgl_Modi::modifyGoods(const QString& goodsNo)
{
    // Cleared first, so leaving the dialog cannot return the result of an earlier call.
    saved_ = false;
    if (!FormActivate(goodsNo)) return false;
    ui::execModal(*this);
    // FormActivate put the class's cid here for the time the dialog is open.
    s_.formGoodsNo.clear();
    return saved_;
}

} // namespace tarv::masterdata
