#pragma once
// 商品辅助单位数据导入: adds auxiliary units to existing goods from a sheet whose first five
// columns are goods number, goods name, unit, conversion factor and barcode. The rows are checked
// and staged in the operator's qvd_tempspxf2 rows, listed, and the correct ones written at once.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/shell.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tarv::ui {
class FormActions;
class Grid;
}

namespace tarv::masterdata {

// A factor cell as a number: blanks around it, thousands separators ("1,234.5") and an exponent
// (as the sheet reader writes very small or large numbers) are allowed; anything else is none.
std::optional<double> parseUnitFactor(const QString& text);

struct AuxUnitStaging {
    int sheetRows = 0;
    int problemRows = 0; // rows whose check code is not '0'
};

// Replaces the operator's line buffers with the checked rows of the sheet (check code in ghs_sn,
// note in ts_note) and adds unit names not yet listed to qvd_dw.
AuxUnitStaging stageAuxUnitRows(foundation::Db& db, const foundation::Session& s, const platform::SheetTable& sheet);

struct AuxUnitImport {
    int written = 0;     // auxiliary-unit rows inserted
    QStringList goods;   // goods whose units changed, in staging order
};

// Writes the operator's staged rows of code '0' into qvd_goodsdw (a unit the goods already has
// is replaced; prices are the goods' own times the factor), refreshes the goods' first auxiliary
// unit and empties the line buffers, all in one transaction.
AuxUnitImport importStagedAuxUnits(foundation::Db& db, const foundation::Session& s);

// The closing message: all sheet rows, those without a problem as imported, the others failed.
QString auxUnitSummary(const AuxUnitStaging& staging, const AuxUnitImport& written);

class TF_Spxxgl_ImportFzdw : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_ImportFzdw(const shell::FormContext& c);

    void btnOpenClick();
    void btnNextClick();
    void btnBackClick();
    void btnImportClick();
    void btnCancelClick();
    void openTemplate();

    bool onFirstPanel() const;
    bool onCheckList() const;
    bool canGoOn() const;

    QStackedWidget* pages = nullptr;
    QLabel* lblTemplate = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnBack = nullptr;
    ui::Grid* cxGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFirstPanel();

    foundation::Db& db_;
    foundation::Session& s_;
    const foundation::ProgramFolder& folder_;
    foundation::NamedQuery query_;
    ui::FormActions* actions_ = nullptr;
    std::optional<AuxUnitStaging> staging_; // the file last read
};

} // namespace tarv::masterdata
