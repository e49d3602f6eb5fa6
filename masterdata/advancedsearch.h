#pragma once
// 高级查询 of a query centre: partner text, period, warehouse, operator and goods class in one
// dialog, and the supplier or customer chooser beside its partner box. The dialog writes
// nothing; a confirmed search leaves formContext "1" and the class code in formGoodsNo.
//
//     class TF_X_Search : public masterdata::AdvancedSearch {
//         TF_X_Search(const shell::FormContext& c)
//             : AdvancedSearch(c, foundation::PartySide::Customer, "TF_X_Search", "TF_X_Search_KhSele") {}
//     };

#include "shell/shell.h"
#include "ui/document/queryfilter.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QToolButton;

namespace tarv::foundation {
enum class PartySide;
}

namespace tarv::ui {
class GoodsClassTree;
class KeyBox;
class PartnerChooser;
} // namespace tarv::ui

namespace tarv::masterdata {

class AdvancedSearch : public QDialog {
    Q_OBJECT
public:
    // `pickerForm`: the registered chooser that btnGhs opens.
    AdvancedSearch(const shell::FormContext& c, foundation::PartySide side, const char* formName, const char* pickerForm);

    ui::AdvancedFilters filters() const;

    void btnOKClick();
    void btnCancelClick();
    void btnGhsClick();
    void tsplbClick();
    void btnOk2Click();
    void btnExit2Click();

    ui::KeyBox* partyBox = nullptr; // tghs or tkh
    QToolButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comAdmin = nullptr;
    ui::KeyBox* tsplb = nullptr;
    QFrame* classPanel = nullptr; // drops down under tsplb
    ui::GoodsClassTree* DBTreeView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    QString pickerForm_;
    QString classCode_;
};

// The partner list beside the search dialog's partner box: 确定(F5) hands back the name.
class AdvancedSearchPartyPicker : public QDialog {
    Q_OBJECT
public:
    AdvancedSearchPartyPicker(const shell::FormContext& c, foundation::PartySide side, const char* formName);

    // The name 确定 chose at the last showing, empty when it was left.
    QString chosenName() const { return chosen_; }
    ui::PartnerChooser* panel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void filterList(const QString& text);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::PartySide side_;
    QString chosen_;
};

} // namespace tarv::masterdata
