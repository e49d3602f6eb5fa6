#pragma once
// 客户类型, 供货商类型 and 所属地区: the three small lists partners are classified by, with their
// dialogs. The three are one list over another table (a descriptor each); the customer types are
// a fixed list of six whose names alone change.
//
// Partners store a type or a zone by its name (customers also the type number), so a rename is
// carried into every stored copy of the old name, and a name still stored on a partner cannot be
// deleted. Every place that stores such a name is listed once, in partnerNameHolders.
//
// Hand-over from the partner editors:
//
//     s.formCaller = QStringLiteral("khgl_modi");   // khgl_add, khgl_modi, ghsgl_add, ghsgl_modi
//     s.formKey = customerNo;                       // khgl_modi only: the customer being modified
//     c.forms.exec("TF_Khgl_Type");                 // or "TF_Ghsgl_Type", "TF_Zone"
//     s.formCaller.clear();
//
// The type lists refill the QComboBox `comType` of the editor formCaller names ("TF_Khgl_Add",
// "TF_Khgl_Modi", "TF_Ghsgl_Add", "TF_Ghsgl_Modi") and choose the list's current type in it:
// the customer types on "确定" (for khgl_modi not while the customer's stored type is 1000),
// the supplier types on "退出" (Esc hands nothing back). The zone list hands nothing back; the
// editor reopens its zone list afterwards. The editors' zone picker filters with listQuery(zoneList, typed).

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "shell/shell.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::masterdata {

enum class PartnerList { CustomerType, SupplierType, Zone };

// Where a list's names are stored on partners. `keyColumn`: the partner also stores the list's
// key there, which tells two rows of the same name apart.
struct NameHolder {
    PartnerList list;
    const char* table;
    const char* column;
    const char* keyColumn;
};

inline constexpr NameHolder partnerNameHolders[] = {
    {PartnerList::CustomerType, "qvd_khxx", "kt_name", "kt_sn"},
    {PartnerList::SupplierType, "qvd_ghsxx", "gt_name", nullptr},
    {PartnerList::Zone, "qvd_khxx", "z_name", nullptr},
    {PartnerList::Zone, "qvd_ghsxx", "z_name", nullptr},
};

// Which button hands the list's current row back to the editor that opened it.
enum class HandBack { None, OnOK, OnExit };

struct PartnerListKind {
    PartnerList list;
    const char* formClass;   // "TF_Zone"
    const char* caption;     // the window's
    const char* tabCaption;  // the one tab's; empty: no tab
    const char* queryName;   // "Q_Zone"
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    const char* shortCodeColumn; // pinyin initials of the name; nullptr: none
    const char* defaultColumn;   // "默认选择"; nullptr: not shown
    const char* keyCaption;      // grid columns
    const char* nameCaption;
    const char* editCaption;     // the name edit's label
    int nameLength;              // as typed
    bool fixedRows;              // rows are never added or deleted; 修改 opens TF_Khgl_Type_Sele
    bool fullSanitize;           // sanitizeText, else sanitizeTextLight
    const char* filterCaption;   // the filter edit tKey's label; nullptr: no filter
    const char* emptyNameText;
    const char* inUseText;       // delete refused
    const char* deleteQuestion;
    const char* callerPrefix;    // formCaller of its editors: "khgl" ("khgl_add", "khgl_modi"); nullptr: none
    bool blankFirstItem;         // the editor's comType begins with an empty item
    bool boxKeyed;               // the editor's comType keeps the type number on its items
    HandBack handBack;
};

extern const PartnerListKind customerTypeList;
extern const PartnerListKind supplierTypeList;
extern const PartnerListKind zoneList;

struct ListRow {
    QString key;
    QString name;
    bool isDefault = false;
};

std::optional<ListRow> loadListRow(foundation::Db& db, const PartnerListKind& kind, const QString& key);

struct ListQuery {
    QString sql;
    foundation::SqlParams params;
};
// The list by id; for a filtered list the rows whose number, name or short code contains the typed
// text (trimmed, sanitizeText, upper-cased; letter case ignored; the text bound, its % and _ plain).
ListQuery listQuery(const PartnerListKind& kind, const QString& typed = {});

struct ListSaved {
    QString refusal;  // the message shown; empty when saved
    QString key = {};
    QString name = {}; // as stored
    int carried = 0;   // partner rows that took the new name
    bool ok() const { return refusal.isEmpty(); }
};

// Adds a row (key empty) or changes one. A ticked default clears every other row's first; a
// changed name is carried into partnerNameHolders, all in one transaction. A name another row of
// the list still carries stays on the partners (they may mean that row). A row to change that is
// gone saves nothing, without a refusal.
ListSaved saveListRow(foundation::Db& db, const PartnerListKind& kind, const QString& key, const QString& typedName,
                      bool isDefault = false);

// Whether any partner stores the name, as a whole value.
bool nameInUse(foundation::Db& db, const PartnerListKind& kind, const QString& name);

struct ListDeleted {
    QString refusal;
    bool deleted = false;
    bool ok() const { return refusal.isEmpty(); }
};
// The refusal a delete meets now, checked before the question is asked; empty when none.
QString deleteRefusal(foundation::Db& db, const PartnerListKind& kind, const QString& key);
// Checks again and deletes, in one transaction.
ListDeleted deleteListRow(foundation::Db& db, const PartnerListKind& kind, const QString& key);

// The registry name of the editor formCaller names for the kind; nullptr when it names none.
const char* typeCallerForm(const PartnerListKind& kind, const QString& formCaller);

// The list dialog of a kind: a grid with the buttons of the kind and, for the lists that add
// rows, an edit panel.
class PartnerListDialog : public QDialog {
    Q_OBJECT
public:
    PartnerListDialog(const shell::FormContext& c, const PartnerListKind& kind);
    ~PartnerListDialog() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnOKClick();
    void btnExitClick();
    void btnPanelOKClick();
    void btnPanelExitClick();
    void escape();
    bool hasRows() const;
    bool canAdd() const;
    bool canModify() const;
    // Refills the caller's comType and chooses the current row's name in it.
    void handBackCurrent();

    QTabWidget* cxPageControl1 = nullptr;
    ui::KeyBox* tKey = nullptr; // filtered lists only
    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    QWidget* Panel1 = nullptr; // the edit panel
    ui::KeyBox* tname = nullptr;
    QCheckBox* cbDefault = nullptr;
    QPushButton* btnPanelOK = nullptr;
    QPushButton* btnPanelExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openList(const QString& locateKey = {});
    void showPanel(bool on);

    const PartnerListKind& kind_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery query_;
    ui::FormActions* actions_ = nullptr;
    bool modifying_ = false;
};

class TF_Khgl_Type : public PartnerListDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(const shell::FormContext& c) : PartnerListDialog(c, customerTypeList) {}
};

class TF_Ghsgl_Type : public PartnerListDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Type(const shell::FormContext& c) : PartnerListDialog(c, supplierTypeList) {}
};

class TF_Zone : public PartnerListDialog {
    Q_OBJECT
public:
    explicit TF_Zone(const shell::FormContext& c) : PartnerListDialog(c, zoneList) {}
};

// 客户类型修改: the new name of one customer type.
class TF_Khgl_Type_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type_Sele(const shell::FormContext& c);

    // Shows the dialog for the type number; true when a name was stored.
    bool rename(const QString& typeNo);

    void btnSaveClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    QString typeNo_;
    bool saved_ = false;
};

} // namespace tarv::masterdata
