#pragma once
// 简码修改: the short code of one record, as the user wants it typed. The goods list stores it
// itself; the supplier list takes the code back.

#include "shell/shell.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace tarv::ui {
class KeyBox;
}

namespace tarv::masterdata {

class ShortCodeDialog : public QDialog {
    Q_OBJECT
public:
    ShortCodeDialog(const shell::FormContext& c, const char* objectName, const char* title, const char* codeCaption);

    // The code as typed, none when the dialog was left without saving.
    std::optional<QString> ask(const QString& name, const QString& shortCode);

    void btnSaveClick();
    void btnExitClick();

    QLabel* labName = nullptr;
    ui::KeyBox* tjm = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
};

class TF_Spxxgl_JmModi : public ShortCodeDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(const shell::FormContext& c);

    // True when the short code was stored.
    bool modifyShortCode(qint64 id, const QString& name, const QString& shortCode);

private:
    foundation::Db& db_;
};

} // namespace tarv::masterdata
