#pragma once
// 简码修改: the short code of one goods, as the user wants it typed.

#include "shell/formregistry.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarv::ui {
class KeyBox;
}

namespace tarv::masterdata {

class TF_Spxxgl_JmModi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(const shell::FormContext& c);

    // True when the short code was stored.
    bool modifyShortCode(qint64 id, const QString& name, const QString& shortCode);

    void btnSaveClick();
    void btnExitClick();

    QLabel* labName = nullptr;
    ui::KeyBox* tjm = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    qint64 id_ = 0;
};

} // namespace tarv::masterdata
