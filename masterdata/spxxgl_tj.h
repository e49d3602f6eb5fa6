#pragma once
// 调价管理: one goods' sale price, discount, in-use flag and special offer; every change is one
// line of text in the price-change log qvd_sptjb. The opener puts the goods number into
// formGoodsNo:
//
//     s.formGoodsNo = goodsNo;
//     c.forms.form<TF_Spxxgl_Tj>("TF_Spxxgl_Tj")->setGoodsBoxesEnabled(false); // optional
//     c.forms.exec("TF_Spxxgl_Tj");

#include "foundation/db/connection.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
}

namespace tarv::masterdata {

// The price part of one goods row, as stored or as the dialog would store it.
struct PriceValues {
    double purchasePrice = 0; // g_jj (g_scjj and g_pjjj follow it on save)
    double salePrice = 0;     // g_sj
    double discount = 1;      // g_dzll
    bool outOfUse = false;    // g_jy
    bool special = false;     // g_tjsp
    double specialPrice = 0;  // g_tj
    double memberPrice = 0;   // g_hyj
    bool period = false;      // g_tjqx
    QString start, end;       // g_ks, g_js: "yyyy-MM-dd HH:mm:ss"; empty without a period
};

// The goods' values; nullopt when there is no such goods.
std::optional<PriceValues> readPriceValues(foundation::Db& db, const QString& goodsNo);

// Why the values may not be saved; empty when they may.
QString priceChangeRefusal(const PriceValues& v);

// The log text of going from `before` to `after`; `singleDiscount` is the single-item discount
// set meanwhile (empty: none). Empty when nothing changed.
QString priceChangeText(const PriceValues& before, const PriceValues& after, const QString& singleDiscount);

struct PriceSaveResult {
    QString refusal; // non-empty: nothing was written
    QString text;    // the log line written; empty when nothing changed
    bool ok() const { return refusal.isEmpty(); }
};

// Checks, writes the goods row and its log line (none when nothing changed) in one transaction.
// A log text longer than the column's 255 characters is stored whole.
PriceSaveResult savePriceChange(foundation::Db& db, const QString& goodsNo, const PriceValues& after,
                                const QString& singleDiscount, const QString& operatorName, const QDate& today);

class TF_Spxxgl_Tj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tj(const shell::FormContext& c);

    // The goods number and name boxes for the next opening only; they are enabled again when
    // the dialog closes.
    void setGoodsBoxesEnabled(bool on);

    void FormActivate() override;
    void btnDxdzClick();
    void btnSaveClick();
    void btnExitClick();

    QLineEdit* g_sn = nullptr;
    QLineEdit* g_name = nullptr;
    ui::CurrencyEdit* g_jj = nullptr;
    ui::CurrencyEdit* g_sj = nullptr;
    ui::CurrencyEdit* g_dzll = nullptr;
    QCheckBox* chkJy = nullptr;
    QCheckBox* chkTj = nullptr;
    ui::CurrencyEdit* g_tj = nullptr;
    ui::CurrencyEdit* g_hyj = nullptr;
    QCheckBox* chkTjqx = nullptr;
    QDateEdit* dateKs = nullptr;
    QTimeEdit* timeKs = nullptr;
    QDateEdit* dateJs = nullptr;
    QTimeEdit* timeJs = nullptr;
    QPushButton* btnDxdz = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void done(int r) override;

private:
    void specialToggled(bool on);
    void periodToggled(bool on);
    PriceValues shownValues() const;

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    ui::FormActions* actions_ = nullptr;
    QString goodsNo_;
    // The stored prices and what their boxes showed of them: a box left as it was keeps the
    // stored value, not the one its decimals rounded it to.
    struct Kept {
        double stored = 0;
        double shown = 0;
    } sale_, special_, member_;
    double storedPurchasePrice_ = 0;
};

} // namespace tarv::masterdata
