#pragma once
// The expense and income types (类型) with their editor (类型设置). formCaller 'add1' (the
// income dialog) shows and adds income types, anything else expense types.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QLineEdit;
class QPushButton;

namespace tarv::ui {
class Grid;
}

namespace tarv::finance {

class TF_Fylx : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Fylx(const shell::FormContext& c);
    ~TF_Fylx() override;

    void FormActivate() override;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExitClick();

    ui::Grid* cxGrid1View = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;

private:
    void openEditor(const QString& mode);
    int direction() const;

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Fylx;
};

class TF_Fylx_Sele : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Fylx_Sele(const shell::FormContext& c);

    // The type 'modi' shows and renames.
    void setType(qint64 id) { typeId_ = id; }
    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    qint64 typeId_ = 0;
};

} // namespace tarv::finance
