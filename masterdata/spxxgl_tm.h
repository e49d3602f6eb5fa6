#pragma once
// 一品多码设置: one extra barcode of a goods with a short note. Opened like the unit dialog:
// formMode set, then edit(goodsNo, rowId) on the kept instance.

#include "masterdata/units.h"
#include "shell/shell.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::masterdata {

class TF_Spxxgl_Tm : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tm(const shell::FormContext& c);

    // goodsNo: the goods of modes spxxgl_add2 / spxxgl_modi2; rowId: the barcode row modified
    // in the modify modes, else 0. Shows the dialog modally; true when it saved a row.
    bool edit(const QString& goodsNo, qint64 rowId);

    void btnSaveClick();
    void btnExitClick();

    QLineEdit* g_sptm = nullptr;
    QLineEdit* g_tmbz = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    ui::FormActions* actions_ = nullptr;
    UnitMode mode_ = UnitMode::Add;
    QString goodsNo_;
    qint64 rowId_ = 0;
    bool saved_ = false;
};

} // namespace tarv::masterdata
