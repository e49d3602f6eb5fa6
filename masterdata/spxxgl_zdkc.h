#pragma once
// 批量设置库存下限: one minimum stock for the goods selected in the goods list window, which opens
// it and reopens its list afterwards.

#include "foundation/db/connection.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>
#include <QVariantList>

class QLabel;
class QPushButton;
class QSpinBox;

namespace tarv::masterdata {

// g_zdkc of the goods of these ids, in one transaction; the number of goods handed.
int setMinimumStock(foundation::Db& db, const QVariantList& ids, int minimum);

class TF_Spxxgl_Zdkc : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Zdkc(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();

    QLabel* labCount = nullptr;
    QSpinBox* g_zdkc = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    QVariantList selectedIds() const;

    foundation::Db& db_;
    shell::FormRegistry& forms_;
};

} // namespace tarv::masterdata
