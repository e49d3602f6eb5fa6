#pragma once
// 辅助单位设置: one auxiliary unit of a goods, a second unit with its conversion factor, its own
// barcode and prices. The goods editors open it with formMode set:
//
//     s.formMode = QStringLiteral("spxxgl_add2");
//     if (c.forms.form<TF_Spxxgl_Dw>("TF_Spxxgl_Dw")->edit(goodsNo, 0)) reloadUnits();
//     s.formMode.clear();
//     s.formCaller = QStringLiteral("spxxgl_modi");

#include "masterdata/units.h"
#include "shell/shell.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
}

namespace tarv::masterdata {

class TF_Spxxgl_Dw : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dw(const shell::FormContext& c);

    // goodsNo: the goods of modes spxxgl_add2 / spxxgl_modi2; rowId: the row modified in the
    // modify modes (a staged row in spxxgl_modi), else 0. Shows the dialog modally; true when
    // it saved a row.
    bool edit(const QString& goodsNo, qint64 rowId);

    void btnSaveClick();
    void btnExitClick();

    QComboBox* ComDw = nullptr;
    ui::CurrencyEdit* g_zhxs = nullptr;
    QLineEdit* g_sptm = nullptr;
    ui::CurrencyEdit* g_jj = nullptr;
    ui::CurrencyEdit* g_sj = nullptr;
    ui::CurrencyEdit* g_sj1 = nullptr;
    ui::CurrencyEdit* g_sj2 = nullptr;
    ui::CurrencyEdit* g_sj3 = nullptr;
    ui::CurrencyEdit* g_sj4 = nullptr;
    ui::CurrencyEdit* g_sj5 = nullptr;
    ui::CurrencyEdit* g_lsj = nullptr;
    QLabel* labLsj = nullptr;
    QLabel* labSj[5] = {};
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    // The opening set-up, once per edit: choosing a unit in the unit list must not reset the entries.
    bool FormActivate();
    void ComDwChange(int index);
    void g_zhxsPropertiesChange();
    ui::CurrencyEdit* priceEdit(std::size_t i) const;
    QWidget* goodsForm(const char* formClass) const;

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    ui::FormActions* actions_ = nullptr;
    UnitMode mode_ = UnitMode::Add;
    QString goodsNo_;
    qint64 rowId_ = 0;
    bool loading_ = false;
    bool saved_ = false;
};

} // namespace tarv::masterdata
