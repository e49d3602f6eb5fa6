/*
 * Opens the goods editor for a new goods and returns the number saved last. addGoods() resets the
 * saved state, lets FormActivate() prepare the fields and shows the dialog when that succeeds. The
 * session's formDocKind and formContext must be set beforehand: they decide whether opening stock
 * is offered and which goods is copied.
 */
#include "masterdata/spxxgl_add.h"

#include "foundation/db/dbo.h"
#include "foundation/services/defaults.h"
#include "ui/currencyedit.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace tarv::masterdata {

TF_Spxxgl_Add::TF_Spxxgl_Add(const shell::FormContext& c)
    : GoodsEditor(c, Kind::NewGoods)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Add"));
    setWindowTitle(QStringLiteral("增加商品"));
}

bool TF_Spxxgl_Add::FormActivate()
{
    const QString copySource = s_.formContext;
    const bool opening = s_.formDocKind != QLatin1String("cgjh");
    labKc->setVisible(opening);
    g_kc->setVisible(opening);
    // The warehouse panel comes and goes with the opening-stock field; its room stays, so that a
    // click aimed at the fields below never lands on it.
    QSizePolicy room = panCk->sizePolicy();
    room.setRetainSizeWhenHidden(opening);
    panCk->setSizePolicy(room);
    s_.formGoodsNo.clear();
    if (!prepareForm()) return false;

    ui::fillCodeCombo(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                      QStringLiteral("id"), {});
    if (comCk->count() == 0) {
        ui::msg().notice(QString::fromUtf8(noWarehousesText));
        return false;
    }
    // A default name missing from the list gives -1 and falls back to the first warehouse; the
    // count check above makes index 0 valid.
    const int preset = comCk->findText(foundation::getDefaultWarehouseName(db_));
    comCk->setCurrentIndex(preset >= 0 ? preset : 0);
    // Entry 0 is passed over: with two or more entries the second is chosen, otherwise none.
    ComDw->setCurrentIndex(ComDw->count() > 1 ? 1 : -1);
    initForm();

    bool numeric = false;
    const qint64 id = copySource.toLongLong(&numeric);
    // The copy goes in after initForm(), so its values lie over the initial ones. Empty or
    // non-numeric text copies nothing.
    if (numeric && s_.formDocKind == QLatin1String("spxxgl")) {
        if (const auto copy = goodsCopySource(db_, id)) {
            showInput(*copy);
            const QString key = foundation::getScalar(
                db_, QStringLiteral("SELECT gc_key FROM qvd_goodsclass WHERE gc_sn=? ORDER BY id LIMIT 1"), {copy->classCode});
            if (!key.isEmpty()) tvClass->selectKey(key.toInt());
        }
    }
    g_name->setFocus();
    return true;
}

QString TF_Spxxgl_Add::addGoods()
{
    lastSaved_.clear();
    saved_ = false;
    if (!FormActivate()) return {};
    ui::execModal(*this);
    return lastSaved_;
}

} // namespace tarv::masterdata
