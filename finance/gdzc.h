#pragma once
// 固定资产台帐: the movements of the shop's fixed assets in a period, by direction and key, with
// their entry dialog 资产信息. The opener sets formMode 'add' or 'modi' before showing it.

#include "finance/fixedassets.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QAction;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::finance {

class TF_Gdzc : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc(const shell::FormContext& c);
    ~TF_Gdzc() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExportClick();
    void btn_PrinClick();
    void btnRZjClick();
    void btnRJsClick();
    void btnRAllClick();
    void btnRDybjClick();
    void btnExitClick();

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    QComboBox* comZC = nullptr;
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch1 = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    QMenu* gridMenu = nullptr;
    QAction* btnRZj = nullptr;
    QAction* btnRJs = nullptr;
    QAction* btnRAll = nullptr;
    QAction* btnRDybj = nullptr;

private:
    void showDirection(int item);
    void openEntry(const QString& mode);

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Gdzc;
};

class TF_Gdzc_Zj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc_Zj(const shell::FormContext& c);

    // The list's row 'modi' shows and rewrites.
    void setRow(qint64 id) { rowId_ = id; }
    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();
    // Leaving the number fills in the attributes of the asset it names.
    void tbhExit();
    AssetInput input() const;

    ui::KeyBox* tbh = nullptr;
    ui::KeyBox* tmc = nullptr;
    QDateEdit* dateCg = nullptr;
    ui::KeyBox* tlx = nullptr;
    ui::KeyBox* tdw = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    ui::KeyBox* tbm = nullptr;
    ui::KeyBox* tzjys = nullptr;
    ui::KeyBox* tghs = nullptr;
    ui::KeyBox* tnbfl = nullptr;
    ui::KeyBox* tggxh = nullptr;
    ui::KeyBox* tnote = nullptr;
    QComboBox* comUser = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void showAsset(const AssetInput& a);

    foundation::Db& db_;
    foundation::Session& s_;
    qint64 rowId_ = 0;
};

} // namespace tarv::finance
