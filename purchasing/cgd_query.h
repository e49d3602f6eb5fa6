#pragma once
// The order window's third tab: audited purchase orders of a period, per document with its lines
// or per line, with the quantities received so far, and the cancel of an order's audit.

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::purchasing {

inline constexpr auto orderCancelQuestion = "您的操作将取消审核当前的单据，确认吗？";
inline constexpr auto orderCancelOnlyDocumentsText = "取消审核操作只能在“单据表”进行。";

class OrderQueryTab : public QWidget {
    Q_OBJECT
public:
    OrderQueryTab(foundation::Db& db, foundation::Session& s, QWidget* parent = nullptr);
    ~OrderQueryTab() override;

    // The preview of one saved order.
    void setViewer(std::function<void(const QString& number)> view);

    // What each activation of the window resets: this month, no key, the documents view, the
    // warehouses.
    void reset();
    // Reruns the list of the chosen view.
    void search();
    bool hasRows() const;
    // The order of the current document or line.
    QString currentNumber() const;

    void btn_Chakan3Click();
    void btn_Export3Click();
    void btn_UnChkClick();
    void btn_Exit3Click();

    ui::PeriodBox* period = nullptr; // tdate31, tdate32, btnMenu
    QComboBox* comCk3 = nullptr;
    ui::KeyBox* tKey3 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rMxb = nullptr;
    QWidget* RzPanel_Djb = nullptr;
    ui::Grid* cxGrid31View = nullptr; // Q_Cgd
    QLabel* LMsg = nullptr;
    ui::Grid* cxGrid32View = nullptr; // Q_Cgsp
    QWidget* RzPanel_Mxb = nullptr;
    ui::Grid* cxGrid33View = nullptr; // Q_Cgsp2
    QPushButton* btn_Chakan3 = nullptr;
    QPushButton* btn_Export3 = nullptr;
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_Exit3 = nullptr;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setCgsp();
    void viewChanged();
    ui::Grid* visibleGrid() const;

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Cgd;
    foundation::NamedQuery Q_Cgsp;
    foundation::NamedQuery Q_Cgsp2;
    std::function<void(const QString&)> view_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::purchasing
