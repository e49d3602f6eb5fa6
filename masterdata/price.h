#pragma once
// 商品售价选择: the six sale price levels of the goods on a sales line picker; the one chosen goes
// straight into the picker's price edit.

#include "foundation/db/connection.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
}

namespace tarv::masterdata {

// g_sj, g_sj1 .. g_sj5 in that order; 0 for an empty value or a goods that is not there.
using SalePriceLevels = std::array<double, 6>;
SalePriceLevels readSalePriceLevels(foundation::Db& db, const QString& goodsNo);

// The line picker that opens the dialog, by its formContext code ("spxs", "xsth", "spdd");
// empty for any other code.
QString pricePickerForm(const QString& formContext);

class TF_Price : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Price(const shell::FormContext& c);

    void FormActivate() override;
    // Writes the level's price into the opener's tgsj and closes.
    void choose(int level);
    void btnExitClick();

    QLabel* labGsn = nullptr;
    QLabel* labGname = nullptr;
    std::array<ui::CurrencyEdit*, 6> prices{};
    std::array<QPushButton*, 6> buttons{};
    QPushButton* btnExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* opener() const;

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::masterdata
