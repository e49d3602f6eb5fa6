#pragma once
// The partner windows, written once for customers and suppliers: the list window with its key
// search, search dialog, disable switch, short code, print and export; the add and modify editor
// with its zone picker panel and (customers) salesman tree; the search and short-code dialogs.
// The forms with the system's names (khgl.h, ghsgl.h) only choose the PartnerKind.

#include "foundation/db/dbo.h"
#include "masterdata/partners.h"
#include "masterdata/spxxgl_jmmodi.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::masterdata {

class PartnerListWindow : public ui::FormDialog {
    Q_OBJECT
public:
    PartnerListWindow(const shell::FormContext& c, const PartnerKind& kind);

    void FormActivate() override;
    // Reads the list again and finds the partner `number` (none: the current row's) again.
    void reload(const QString& number = {});

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnPrintClick();
    void btnImportClick();
    void btnFindClick();
    void btnCopyClick();
    void btnExportClick();
    void btnExitClick();
    void searchByKey(); // 查询(F2)
    void showAll();     // 全部(&Y)
    void forbidPartner();
    void modifyShortCode();
    // The six values of the search dialog, in its order; all empty: the key search.
    void applySearch(const QStringList& values);

    bool hasRows() const;
    const PartnerKind& kind() const { return kind_; }

    QLabel* labKey = nullptr;
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnCopy = nullptr; // suppliers only
    QPushButton* btnExport = nullptr;
    ui::Grid* cxGrid = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildMenu();
    QString currentNumber() const;

    const PartnerKind& kind_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery query_;
    ui::FormActions* actions_ = nullptr;
    QAction* actForbid_ = nullptr;
};

class PartnerEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };
    PartnerEditor(const shell::FormContext& c, const PartnerKind& kind, Mode mode);

    // Shows the add editor; the new partner's number, empty when nothing was saved.
    QString addPartner();
    // Shows the modify editor on the partner `number`; true when it was saved.
    bool modifyPartner(const QString& number);

    void btnOKClick();
    void btnExitClick();
    void btnTypeClick();
    void showZonePanel();
    void btnZoneAddClick();
    void btnZoneOKClick();
    void btnZoneExitClick();
    bool zonePanelKeys() const; // customer editors: F8, F5, Esc work the visible panel

    // What the fields hold, as the save reads them.
    PartnerInput input() const;
    const PartnerKind& kind() const { return kind_; }

    QLineEdit* tname = nullptr; // objectName ghs_name / kh_name
    QComboBox* comType = nullptr;
    QPushButton* btnType = nullptr;
    ui::KeyBox* tZone = nullptr;
    QPushButton* btnZone = nullptr;
    QFrame* pnlZone = nullptr;
    ui::Grid* gridZone = nullptr;
    QPushButton* btnZoneAdd = nullptr;
    QPushButton* btnZoneOK = nullptr;
    QPushButton* btnZoneExit = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* ttele = nullptr;
    ui::CurrencyEdit* tlwje = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkForbid = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* labCk = nullptr;
    QComboBox* comCk = nullptr;
    QTreeWidget* tvUser = nullptr; // customers only
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void prepare();
    void fillTypes();
    void fillWarehouses();
    void fillSalesmen(const QString& checkedNames);
    void loadPartner();
    void openZones();
    void filterZones();

    const PartnerKind& kind_;
    const Mode mode_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery zones_;
    bool prepared_ = false;
    QString number_;
    QString loadedWarehouseNo_, loadedWarehouseName_; // as stored, for a warehouse the box lacks
    qint64 id_ = 0;
    QString saved_;
};

class PartnerSearchDialog : public QDialog {
    Q_OBJECT
public:
    PartnerSearchDialog(const shell::FormContext& c, const PartnerKind& kind);

    // The six trimmed values (name, contact, telephone, address, type, zone); none when cancelled.
    std::optional<QStringList> ask();

    void btnOKClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QComboBox* comType = nullptr;
    QComboBox* comZone = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    const PartnerKind& kind_;
    foundation::Db& db_;
};

// 修改简码 of a customer or supplier. The opener clears formGoodsNo; a save sets it to "1".
class PartnerShortCodeDialog : public ShortCodeDialog {
    Q_OBJECT
public:
    explicit PartnerShortCodeDialog(const shell::FormContext& c);

    // The code as typed (formGoodsNo "1" says it was saved), none when left without saving.
    std::optional<QString> ask(const QString& name, const QString& shortCode);

private:
    foundation::Session& s_;
};

} // namespace tarv::masterdata
