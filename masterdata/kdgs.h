#pragma once
// 快递公司管理 and 快递公司设置: the carriers with their print templates. Opened from the
// waybill list (表单设计) and from the waybill dialog's carrier box; 确定 refills that box and
// chooses the carrier of the current row in it.

#include "shell/shell.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarv::ui {
class FormActions;
class Grid;
}

namespace tarv::masterdata {

// The name editor; the list sets formMode ("add" or "modi") before it opens it.
class TF_Kdgs_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kdgs_Add(const shell::FormContext& c);

    // Shows the dialog modally for the mode in formMode ("modi": the carrier of row `id`, shown
    // as `name`); true when it saved.
    bool edit(qint64 id, const QString& name);

    void btnSaveClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    qint64 id_ = 0;
    bool saved_ = false;
};

class TF_Kdgs : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kdgs(const shell::FormContext& c);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnDesignClick();
    void btnOKClick();
    void btnExitClick();
    bool hasRows() const;

    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnDesign = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openList(const QString& locateSn = {});
    void editCarrier(const char* mode);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Khhk;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::masterdata
