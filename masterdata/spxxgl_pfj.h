#pragma once
// 批量定义批发价: one price column of the current row's class, or of every goods, set to another
// price column times a factor. The goods list window opens it and reopens its list afterwards.

#include "foundation/db/connection.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
}

namespace tarv::masterdata {

struct PriceColumn {
    const char* caption;
    const char* column;
};
// The boxes' items in order: the price set, the price it is taken from.
extern const std::vector<PriceColumn> wholesaleTargets;
extern const std::vector<PriceColumn> wholesaleSources;

struct WholesaleDefinition {
    int target = 0; // index into wholesaleTargets
    int source = 0; // index into wholesaleSources
    double factor = 1;
    bool allGoods = false; // else the goods filed exactly under classCode
    QString classCode = {};
};

// target := source × factor, unrounded, in one transaction; the number of goods changed.
// std::out_of_range for an index outside the lists.
int defineWholesalePrices(foundation::Db& db, const WholesaleDefinition& d);

class TF_Spxxgl_Pfj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(const shell::FormContext& c);

    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QComboBox* comJb = nullptr;     // 批发价级别
    QComboBox* comSource = nullptr; // after "批发价="
    ui::CurrencyEdit* txs = nullptr;
    QComboBox* comFw = nullptr;     // 批发价定义范围
    QLabel* labClass = nullptr;     // 当前类别
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    shell::FormRegistry& forms_;
    QString classCode_;
};

} // namespace tarv::masterdata
