#pragma once
// 会员消费统计: what members bought at the till, their receipts with the goods of the current
// one, and their ledger rows with the margin.

#include "members/tillreport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace tarv::ui {
class FormActions;
}

namespace tarv::members {

class TF_Posxs_Hy : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Hy(const shell::FormContext& c);
    ~TF_Posxs_Hy() override;

    void FormActivate() override;
    void btnSearch1Click();
    void setHyxfsp();
    void btnAllDJClick();
    void btnJbdClick();
    void btnFldClick();
    void btn_ChaKanClick();
    void btn_ExportClick();
    void btn_ExitClick();
    // The bottom panel's height for the window's.
    static int bottomPanelHeight(int windowHeight);

    ui::PeriodBox* period = nullptr;
    QLineEdit* tchkKey = nullptr;
    QComboBox* comLb = nullptr;
    QMenu* PopupMenu_Filter = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::Grid* cxGridView = nullptr;
    QWidget* RzPanel_Bott = nullptr;
    QLabel* lMsg = nullptr;
    ui::Grid* cxGrid12View = nullptr;
    ui::Grid* cxGrid2View = nullptr;
    foundation::NamedQuery Q_Hyxftj;
    foundation::NamedQuery Q_Hyxftj1;
    foundation::NamedQuery Q_Hyxftj2;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseKind(const char* kind);
    ui::FormActions* actions_ = nullptr;
    QString kind_; // "XS", "XT" or every kind; kept from one showing to the next
    bool activating_ = false;
};

} // namespace tarv::members
