/*
 * Declares three dialogs around the member list: a four-tab main form, a dialog that collects
 * extra search conditions, and one that exports mobile numbers. The main form keeps a separate
 * query and grid for each tab. Conditions reach it as an AdvancedQuery value through
 * setAdvancedQuery(), which only stores them until a member search uses them. The dialogs are
 * built from a FormContext and keep references to the database and the session, so both must
 * outlive them.
 */
#pragma once
// 会员管理: the members with their commands (tab 会员基本信息), their till purchases (会员消费情况),
// their stored-value movements (会员续费情况) and the coming birthdays (会员生日提醒); the advanced
// query 高级查询 and the export of mobile numbers 导出手机号 that serve the list.

#include "foundation/db/dbo.h"
#include "members/memberlist.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

// Forward declarations are enough because the widgets appear below only as pointers; a source file
// that calls into one must include its header itself.
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
}

namespace tarv::members {

class TF_Hygl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hygl(const shell::FormContext& c);
    ~TF_Hygl() override;

    void FormActivate() override;
    void btnSearch2Click();
    void btnSearch3Click();
    void btnSearch4Click();
    void btnSearch5Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_InClick();
    void btn_HyszClick();
    void btn_CzClick();
    void btn_GjcxClick();
    void btn_OutClick();
    void btnDhzpClick();
    void btnSmsClick();
    void btn_PrinClick();
    void btnRZtClick();
    // The account dialogs (hygl_account.cpp).
    void btnRHyhkClick();
    void btnRHyzzClick();
    void btnRPwdClick();
    void btnRCurrJfClick();
    void btnRCurrJeClick();
    void btnRPlClick();
    void btnRAlljfClick();
    void btnRAllJeClick();
    void btnRMobileClick();
    void btnRPicClick();
    void btnRDybjClick();
    void btnRDybj2Click();
    // Takes no argument, so the tab to export has to come from the form's own state. The export
    // buttons btn_Export, btnExport3 and btnExport5 have no click methods of their own names.
    void exportShownTab();
    void btn_Chakan3Click();
    void f3Key();
    void btnExitClick();

    // These checks are const and return a plain bool, so they can be asked repeatedly and must not
    // be made to change the form.
    bool hasMembers() const;
    bool smsAllowed() const;
    bool importReady() const;
    bool settingsReady() const;
    bool exchangeReady() const;
    bool cardChangeReady() const;
    bool transferReady() const;
    bool passwordReady() const;
    bool pointsReady() const;
    bool amountReady() const;

    // The advanced query's conditions for the next member search only.
    void setAdvancedQuery(const AdvancedQuery& q) { advanced_ = q; }

    // The widget pointers start out null, so nothing may dereference them before the tabs and
    // menus are built.
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QWidget* cxTab3 = nullptr;
    QWidget* cxTab4 = nullptr;

    // Digits in the names do not line up across a tab: btnSearch2 goes with tKey and cxGrid1View,
    // while btnSearch3 goes with period2, tKey2 and cxGrid21View. Match widgets by their group
    // here, not by number.
    ui::KeyBox* tKey = nullptr;
    QComboBox* comHyfl = nullptr;
    QComboBox* comStatus = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_In = nullptr;
    QPushButton* btn_Hysz = nullptr;
    QPushButton* btn_Cz = nullptr;
    QPushButton* btn_Gjcx = nullptr;
    QPushButton* btn_Out = nullptr;
    QPushButton* btnDhzp = nullptr;
    QPushButton* btnSms = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;
    ui::Grid* cxGrid1View = nullptr;

    ui::PeriodBox* period2 = nullptr; // tdate21, tdate22, btnMenu2 (btnMenu)
    ui::KeyBox* tKey2 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* cxButton3 = nullptr;
    ui::Grid* cxGrid21View = nullptr;

    ui::PeriodBox* period3 = nullptr; // tdate31, tdate32, btnMenu3
    ui::KeyBox* tKey3 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    QPushButton* btnPrin3 = nullptr;
    QPushButton* btnExport3 = nullptr;
    QPushButton* btn_Chakan3 = nullptr;
    QPushButton* btnExit3 = nullptr;
    ui::Grid* cxGrid3View = nullptr;

    // This tab is narrowed by a whole number, not by a PeriodBox as in the two groups above.
    QSpinBox* tts = nullptr;
    QPushButton* btnSearch5 = nullptr;
    QPushButton* btnPrin5 = nullptr;
    QPushButton* btnExport5 = nullptr;
    QPushButton* btnExit5 = nullptr;
    ui::Grid* cxGrid5View = nullptr;

    // btnRCz, btnRModi and btnRDel have no click method of the same name in this class, unlike the
    // other actions.
    QMenu* barPopupMenu = nullptr;
    QAction* btnRHyhk = nullptr;
    QAction* btnRHyzz = nullptr;
    QAction* btnRZt = nullptr;
    QAction* btnRPwd = nullptr;
    QAction* btnRCz = nullptr;
    QAction* btnRPl = nullptr;
    QAction* btnRCurrJf = nullptr;
    QAction* btnRAlljf = nullptr;
    QAction* btnRCurrJe = nullptr;
    QAction* btnRAllJe = nullptr;
    QAction* btnRModi = nullptr;
    QAction* btnRDel = nullptr;
    QAction* btnRMobile = nullptr;
    QAction* btnRPic = nullptr;
    QAction* btnRDybj = nullptr;
    QMenu* barPopupMenu1 = nullptr;
    QAction* btnRDybj2 = nullptr;

protected:
    // Qt may also send this event when the window system minimises the window, so the handler must
    // tolerate running more than once while the form lives on.
    void hideEvent(QHideEvent* event) override;

private:
    void buildMemberTab();
    void buildConsumptionTab();
    void buildTopUpTab();
    void buildBirthdayTab();
    void buildMenus();
    void cxPageChange();
    void reopenMembers();
    QString currentMember() const;
    QStringList listedMembers() const;
    ClearLogTexts clearTexts() const;
    // Shows the account dialog on the current member and, once it changed something, the list
    // again on that member; false when there is none or it was left.
    bool accountDialog(const char* formClass);
    // The period is a pointer because only two tabs have a PeriodBox; the member and birthday
    // lists have none to pass.
    void printList(const char* templ, const char* dataset, foundation::NamedQuery& query, const ui::PeriodBox* period);

    // Members are initialised in declaration order, so these references are bound before the
    // queries below are constructed. Keep them first, or a query built from db_ would use an
    // unbound reference.
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Hyxx;
    foundation::NamedQuery Q_Hyxs;
    foundation::NamedQuery Q_Hyxf;
    foundation::NamedQuery Q_Hysr;
    // Empty means no advanced conditions are waiting. Setting them twice before a search keeps
    // only the later set.
    std::optional<AdvancedQuery> advanced_;
    ui::FormActions* actions_ = nullptr;
};

// 高级查询: formMode "1" once confirmed; conditions() holds the ticked options.
class TF_Hygl_Gjcx : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Gjcx(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();
    // The class stores no AdvancedQuery, so the result is put together from the widgets at the
    // time of the call. Call it while the dialog still exists; the returned value is then
    // independent of it.
    AdvancedQuery conditions() const;

    // Each check box is followed by the inputs of its condition, for example chkJf by comJf and
    // tjf. The tick is needed because a spin box or date edit always holds some value: 0 in tjf
    // could be a real limit, not a blank.
    QCheckBox* chkHyyh = nullptr;
    QComboBox* comHyyh = nullptr;
    QCheckBox* chkJf = nullptr;
    QComboBox* comJf = nullptr;
    QDoubleSpinBox* tjf = nullptr;
    QCheckBox* chkXf = nullptr;
    QComboBox* comXf = nullptr;
    QDoubleSpinBox* txf = nullptr;
    QCheckBox* chkJe = nullptr;
    QComboBox* comJe = nullptr;
    QDoubleSpinBox* tje = nullptr;
    QCheckBox* chkSr = nullptr;
    QDateEdit* tSr1 = nullptr;
    QDateEdit* tSr2 = nullptr;
    QCheckBox* chkJr = nullptr;
    QDateEdit* tJr1 = nullptr;
    QDateEdit* tJr2 = nullptr;
    QCheckBox* chkSx = nullptr;
    QDateEdit* tSx1 = nullptr;
    QDateEdit* tSx2 = nullptr;
    QCheckBox* chkZjhm = nullptr;
    ui::KeyBox* tZjhm = nullptr;
    QCheckBox* chkAddress = nullptr;
    ui::KeyBox* tAddress = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
};

// The hint of a greyed 发送短信: where automatic SMS is switched on.
inline constexpr auto smsSwitchedOffText = "请先在 其它操作 → 系统设置 → 系统参数 中勾选“会员充值、消费时自动发短信”。";

// 导出手机号.
class TF_Hygl_Mobile : public ui::FormDialog {
    Q_OBJECT
public:
    // A test has to replace chooseFile after construction and before the export asks for a file.
    // It must stay callable, since invoking an empty std::function throws std::bad_function_call.
    explicit TF_Hygl_Mobile(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();
    // The file dialog's answer; tests replace it.
    std::function<QString()> chooseFile;

    // Radio buttons exclude each other by default only under the same parent widget; spread over
    // several parents they would need a QButtonGroup to remain a single choice.
    QRadioButton* rAll = nullptr;
    QRadioButton* rJf = nullptr;
    QRadioButton* rWjf = nullptr;
    QRadioButton* rSr = nullptr;
    QDoubleSpinBox* tjf = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
