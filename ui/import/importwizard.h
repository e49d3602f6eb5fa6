#pragma once
// The wizard every Excel import of captions shows: a field step (open the workbook, correct the
// mapping of its captions), a row step (the rows offered, ticked or not, each with its status)
// and the run with its progress and closing summary. A form adds its own pages in front and says
// what a row writes.

#include "foundation/db/connection.h"
#include "foundation/db/programfolder.h"
#include "foundation/imports/imports.h"
#include "foundation/services/session.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace tarv::ui {

class FormActions;
class ImportMappingModel;
class ImportRowsModel;

struct ImportWizardKind {
    const char* table;            // the catalogue's i_tablename
    const char* fieldsTitle;      // the field step's group
    const char* nameField;        // the field a row needs to be listed
    const char* rowsTitle;        // the row step's group before the list is built
    const char* rowsCountCaption; // "选择要导入的 商品资料（共" … "条记录）"
    const char* labelCaption;     // the label column of the row list
    const char* rowsNote;         // under the row list; may be empty
    const char* templateFile;     // below the program folder
    bool untickClearsField;       // unticking a column forgets its field
    bool unlistedCountFailed;     // sheet rows without a name count among the failed
    std::array<const char*, 2> codeFields = {}; // fields whose every digit counts (numbers, barcodes)
};

class ImportWizard : public QDialog {
    Q_OBJECT
public:
    ImportWizard(foundation::Db& db, foundation::Session& s, const foundation::ProgramFolder& folder,
                 const ImportWizardKind& kind, QWidget* parent);
    ~ImportWizard() override;

    // The field step's and the row step's controls, by their names for the forms and the tests.
    QStackedWidget* pnlSteps = nullptr;
    QGroupBox* grpFields = nullptr;
    QTableView* gridFields = nullptr;
    QGroupBox* grpRows = nullptr;
    QTableView* gridRows = nullptr;
    QCheckBox* chkAll = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnCancel = nullptr;

    // The state of the work tables as shown.
    const std::vector<foundation::MappingRow>& mapping() const { return mapping_; }
    const std::vector<foundation::ImportListRow>& rows() const { return rows_; }
    // Ticks or unticks one column of the mapping and sets its field ("" for none), as the grid does.
    void setMapping(int row, bool selected, const QString& field);
    void setRowSelected(int row, bool selected);

    // Every step as its button runs it.
    void openFile();
    void next();
    void prior();
    void importRows();
    void cancel();
    // Not while rows are being written: the window's close button waits for the run.
    void reject() override;

protected:
    // Pages put in front of the field step, in order; call from the constructor.
    void addLeadingPage(QWidget* page);
    // The field step anew: its mapping emptied, 下一步 off until a workbook was read.
    void startFieldStep();
    void showPage(int index);
    int currentPage() const;
    int fieldPage() const;

    // A leading page's 下一步 and whether it can go on; the caption of its button.
    virtual void leadingNext(int /*page*/) {}
    virtual bool leadingNextAllowed(int /*page*/) const { return true; }
    virtual QString nextCaption(int /*page*/) const { return QStringLiteral("下一步"); }
    // The row's label in the row list; by default the name cell as read.
    virtual QString rowLabel(const foundation::ImportCells& cells, int listRow);
    // Called before the labels are built.
    virtual void rowsStarting() {}
    // The writer of one row, made when 导入 starts (from the mapping then); throws
    // ImportRefusal to refuse a row.
    virtual foundation::ImportRowWriter rowWriter(const QHash<QString, int>& columns) = 0;
    // The remark of the row the writer wrote last; none by default.
    virtual QString rowNote() const { return {}; }
    // After the summary.
    virtual void importFinished() {}

    // The sheet's caption of each field, for the refusal texts.
    QHash<QString, QString> fieldCaptions() const;
    void showEvent(QShowEvent* event) override;

    foundation::Db& db_;
    foundation::Session& s_;
    const foundation::ProgramFolder& folder_;
    const ImportWizardKind& kind_;
    QString path_;
    std::optional<platform::SheetTable> sheet_;

private:
    bool priorAllowed() const;
    bool nextAllowed() const;
    bool openAllowed() const;
    bool importAllowed() const;
    void buildRows();
    void openTemplate();
    void updateButtons();

    std::vector<foundation::ImportField> catalogue_;
    std::vector<foundation::MappingRow> mapping_;
    std::vector<foundation::ImportListRow> rows_;
    bool running_ = false; // the progress dialog lets events through: no step may start meanwhile
    bool ran_ = false; // the rows were imported: another run waits for the list to be built again
    ImportMappingModel* mappingModel_ = nullptr;
    ImportRowsModel* rowsModel_ = nullptr;
    QWidget* fieldsPage_ = nullptr;
    QWidget* rowsPage_ = nullptr;
    QLabel* labFieldCount_ = nullptr;
    FormActions* actions_ = nullptr;
};

} // namespace tarv::ui
