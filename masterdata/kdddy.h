#pragma once
// 快递单打印 (the waybill list) and 快递单信息设置 (one waybill: sender, receiver, carrier,
// number, weight and freight, printed on the carrier's form).
//
// The dialog reads its hand-over on opening: formMode "kdddy_add" or "kdddy_modi", formGoodsNo
// the id of the waybill to modify, formKey the sales document it is for (empty from the list):
//
//     s.formKey = salesDocNo;
//     s.formMode = QStringLiteral("kdddy_add");
//     c.forms.exec("TF_Kdddy_Sele");
//     s.formKey.clear();
//     s.formMode.clear();

#include "masterdata/waybills.h"
#include "shell/shell.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
}

namespace tarv::masterdata {

class TF_Kdddy_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kdddy_Sele(const shell::FormContext& c);

    // How the dialog prints a report; by default on the printer (with its dialog first when asked).
    using PrintRunner = std::function<bool(platform::report::Report& report, bool withDialog)>;
    void setPrintRunner(PrintRunner runner) { printRunner_ = std::move(runner); }
    void setPrintOffset(PrintOffset offset) { offset_ = offset; }

    // Refills the carrier box (every carrier by id, then the item that adds one) and chooses
    // the carrier `kg_sn` (none when empty or gone).
    void fillCarriers(const QString& kg_sn);

    // The values on screen.
    Waybill values() const;
    void showValues(const Waybill& w);
    bool isModifying() const { return modify_; }
    qint64 waybillId() const { return id_; }

    void btnSaveClick();
    void btnPrintClick();
    void btnExitClick();
    void btnRecentClick();
    void btnRecentOKClick();
    void btnRecentExitClick();
    void btnCustomerClick();
    void btnCustomerOKClick();
    void btnCustomerExitClick();
    void focusCustomerSearch();
    bool recentShown() const;
    bool customerShown() const;

    QComboBox* comKdgs = nullptr;
    QDateEdit* kd_rq = nullptr;
    QLineEdit* kd_dh = nullptr;
    ui::CurrencyEdit* kd_zl = nullptr;
    ui::CurrencyEdit* kd_je = nullptr;
    QLineEdit *kd_dwmc = nullptr, *kd_address = nullptr, *kd_zip = nullptr, *kd_mobile = nullptr, *kd_tele = nullptr,
              *kd_jjr = nullptr, *kd_src = nullptr;
    QLineEdit *kd_dwmc2 = nullptr, *kd_address2 = nullptr, *kd_zip2 = nullptr, *kd_mobile2 = nullptr, *kd_tele2 = nullptr,
              *kd_sjr = nullptr, *kd_dest = nullptr;
    QLineEdit* kd_note = nullptr;
    QCheckBox* chkPrnSet = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnRecent = nullptr;
    QPushButton* btnCustomer = nullptr;

    // Recent receivers.
    QFrame* pnlRecent = nullptr;
    ui::Grid* gridRecent = nullptr;
    QPushButton* btnRecentOK = nullptr;
    QPushButton* btnRecentExit = nullptr;

    // Customer picker.
    QFrame* pnlCustomer = nullptr;
    ui::KeyBox* tkh = nullptr;
    ui::Grid* gridCustomer = nullptr;
    QPushButton* btnCustomerOK = nullptr;
    QPushButton* btnCustomerExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUp();
    void carrierChosen(int index);
    // Saves as 保存 does; the id written, 0 when refused.
    qint64 save();
    void copyReceiver(const Receiver& r);

    foundation::TF_DataModule& dm_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Khsj;
    foundation::NamedQuery Q_Zmhz;
    PrintRunner printRunner_;
    PrintOffset offset_;
    bool modify_ = false;
    qint64 id_ = 0;
    QString salesDocNo_;
    bool printing_ = false;
    bool initializing_ = false;
};

class TF_Kdddy : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kdddy(const shell::FormContext& c);

    // 查询: the visible view for the key, the period and the carrier.
    void search();
    WaybillSearch criteria() const;

    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnViewClick();
    void btnExportClick();
    void btnDesignClick();
    void btnExitClick();
    bool onWaybills() const;
    bool hasWaybill() const;
    bool hasVisibleRows() const;

    QRadioButton* rDjb = nullptr;
    QRadioButton* rHzb = nullptr;
    QComboBox* comKdgs = nullptr;
    ui::PeriodBox* period = nullptr;
    ui::KeyBox* tkey = nullptr;
    QStackedWidget* views = nullptr;
    ui::Grid* cxGrid1 = nullptr; // 单据表
    ui::Grid* cxGrid2 = nullptr; // 汇总表
    QPushButton *btnSearch = nullptr, *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr, *btnView = nullptr,
                *btnExport = nullptr, *btnDesign = nullptr, *btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openWaybill(const char* mode, qint64 id);

    foundation::TF_DataModule& dm_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Khzw;
    foundation::NamedQuery Q_GhsQk;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::masterdata
