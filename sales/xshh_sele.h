#pragma once
// The line editor of the goods exchange: one goods with what is given out and what is taken back,
// each with its own price and quantity, into a staging row of the picker, a line of the new
// exchange or a line of a pending one. The net amount and cost are given minus taken back.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "shell/shell.h"
#include "ui/document/target.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
} // namespace tarv::ui

namespace tarv::sales {

// What the editor's boxes hold.
struct ExchangeLineInput {
    double priceOut = 0;     // tgsj, 换出单价
    double quantityOut = 1;  // tsl, 换出数量
    double priceBack = 0;    // tgsj2, 退回单价
    double quantityBack = 1; // tsl2, 退回数量
    QString note{};
};

// What a line stores of it.
struct ExchangeLineValues {
    double priceOut = 0, priceBack = 0; // rounded to the amount decimals
    double quantityOut = 0, quantityBack = 0;
    double cost = 0;      // getExchangeCostPrice of the goods in the warehouse
    double amount = 0;    // net: given minus taken back
    double costTotal = 0; // net quantity × cost
    QString note{};
};

// The boxes as the editor opens them: the customer's grade price for both prices (a new staging
// row takes the customer's price proposal first), one given and one taken back, or the values of
// the row or line `id` being modified.
ExchangeLineInput exchangeLineDefaults(foundation::Db& db, const foundation::Session& s, ui::LineMode mode, const QString& goods, qint64 id,
                                       const ui::LineTarget& target);
// The first refusal of the quantities and prices; empty when they may be stored. The stock is
// asked about apart, as it may be answered.
QString exchangeLineRefusal(const ExchangeLineInput& in);
ExchangeLineValues exchangeLineValues(foundation::Db& db, const foundation::SystemParameters& s, const QString& goods,
                                      const QString& warehouse, const ExchangeLineInput& in);
// Writes by mode: a new staging row of the operator (AddStaged), the staging row `id`
// (ModifyStaged), the line `id` of the new exchange (ModifyLine) or of a pending one, which then
// becomes the operator's (ModifyPending). A modified line keeps its ls_je and ls_zhje.
void writeExchangeLine(foundation::Db& db, const foundation::Session& s, ui::LineMode mode, qint64 id, const QString& goods,
                       const ExchangeLineValues& v);

class TF_Xshh_Sele : public QDialog, public ui::LineEditor {
    Q_OBJECT
public:
    explicit TF_Xshh_Sele(const shell::FormContext& c);
    ~TF_Xshh_Sele() override;

    // Loads the boxes for the mode and runs modally; true when it wrote.
    bool edit(ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target) override;

    void btnOKClick();
    void btnCancelClick();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gbz = nullptr;
    QLabel* gkc = nullptr; // 当前库存：
    ui::CurrencyEdit* tgsj = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tgsj2 = nullptr;
    ui::CurrencyEdit* tsl2 = nullptr;
    QLineEdit* tbz = nullptr;
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    ui::Grid* cxGridView = nullptr; // Q_XsLs
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openGoods();
    void openHistory();
    void historyChosen(int row);
    bool stockRefused();

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_XsLs;
    ui::FormActions* actions_ = nullptr;
    ui::LineMode mode_ = ui::LineMode::AddStaged;
    QString goods_;
    qint64 id_ = 0;
    ui::LineTarget target_;
    bool wrote_ = false;
};

} // namespace tarv::sales
