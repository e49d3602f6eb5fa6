#pragma once
// 打印设置: how the till prints its receipts, the one row of qvd_posprint.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace tarv::ui {
class FormActions;
}

namespace tarv::members {

struct ReceiptSettings {
    bool found = false; // a row was there
    bool zjdy = false, dkqx = false, zdqz = false, xfjf = false, fkfs = false, jedx = false, bzxx = false;
    int dyfs = 0, dyj = 0, kd = 0; // positions in their boxes; a missing width reads as 58mm (0)
    QString bt1, bt2, jz1, jz2, khs, fs;
};

ReceiptSettings loadReceiptSettings(foundation::Db& db);
// Every row replaced by this one in one transaction; the lines trimmed, an empty blank-line
// count "5".
void saveReceiptSettings(foundation::Db& db, const ReceiptSettings& r);

class TF_PosPrinSet : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_PosPrinSet(const shell::FormContext& c);
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QCheckBox* pp_zjdy = nullptr;
    QSpinBox* pp_fs = nullptr;
    QComboBox* comKd = nullptr;
    QLineEdit* pp_bt1 = nullptr;
    QLineEdit* pp_bt2 = nullptr;
    QLineEdit* pp_jz1 = nullptr;
    QLineEdit* pp_jz2 = nullptr;
    QCheckBox* pp_bzxx = nullptr;
    // Kept and written back; nothing else acts on them.
    QComboBox* comDyfs = nullptr;
    QComboBox* comDyj = nullptr;
    QLineEdit* pp_khs = nullptr;
    QCheckBox* pp_zdqz = nullptr;
    QCheckBox* pp_dkqx = nullptr;
    QGroupBox* contentGroup = nullptr;
    QCheckBox* pp_xfjf = nullptr;
    QCheckBox* pp_fkfs = nullptr;
    QCheckBox* pp_jedx = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
